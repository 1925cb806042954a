#include "Matrix4.h"

#include <cstring>

#include "Degrees.h"
#include "SineAndCosine.h"

void Matrix4::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

Matrix4& Matrix4::MultiplyBy(const Matrix4& other)
{
    // Each product is formed in double precision and added to the running sum
    // in double precision; the running sum is rounded to single precision
    // after every term. The result is built aside, so other may be this.
    float r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum = static_cast<float>(static_cast<double>(sum) +
                                         static_cast<double>(m[4 * i + k]) * static_cast<double>(other.m[4 * k + j]));
            r[4 * i + j] = sum;
        }
    }
    std::memcpy(m, r, sizeof(m));
    return *this;
}

void Matrix4::SetTranslation(const Vector3& v)
{
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
}

Matrix4 Matrix4::Translation(const Vector3& v)
{
    Matrix4 t;
    t.SetTranslation(v);
    return t;
}

Matrix4 Matrix4::Scale(const Vector3& v)
{
    Matrix4 s;
    s.m[0] = v.x;
    s.m[5] = v.y;
    s.m[10] = v.z;
    return s;
}

Matrix4 Matrix4::RotationX(float degrees)
{
    // The angle is rounded to single precision before the cosine and sine are
    // taken, so a quarter turn keeps a tiny cosine (-4.3711388e-8), not 0.
    const float radians = static_cast<float>(DegreesToRadians(degrees));
    double sine;
    double cosine;
    SineAndCosine(static_cast<double>(radians), &sine, &cosine);
    const float c = static_cast<float>(cosine);
    const float s = static_cast<float>(sine);
    Matrix4 r;
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}
