#include "Matrix4.h"

#include <emmintrin.h>

#include "Degrees.h"
#include "SineAndCosine.h"

namespace {

// Two sums rounded to single precision, as a float variable would hold them,
// and widened back to double: exactly, since every float is a double.
inline __m128d RoundedToSingle(__m128d sums)
{
    return _mm_cvtps_pd(_mm_cvtpd_ps(sums));
}

}  // namespace

void Matrix4::SetIdentity()
{
    SetRows(_mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f), _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f),
            _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f), _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f));
}

void Matrix4::SetRows(__m128 row0, __m128 row1, __m128 row2, __m128 row3)
{
    _mm_storeu_ps(&m[0], row0);
    _mm_storeu_ps(&m[4], row1);
    _mm_storeu_ps(&m[8], row2);
    _mm_storeu_ps(&m[12], row3);
}

Matrix4& Matrix4::MultiplyBy(const Matrix4& other)
{
    // R[i][j] = sum over k = 0..3 of this[i][k] x other[k][j], in that order:
    // each product is formed in double precision and added to the running sum
    // in double precision, and the running sum is rounded to single precision
    // after every term. Two columns share a register of two doubles: the low
    // half holds columns 0 and 1, the high half columns 2 and 3. The result is
    // built aside, so other may be this.
    __m128d otherLow[4];
    __m128d otherHigh[4];
    for (int k = 0; k < 4; ++k) {
        const __m128 row = _mm_loadu_ps(&other.m[4 * k]);
        otherLow[k] = _mm_cvtps_pd(row);
        otherHigh[k] = _mm_cvtps_pd(_mm_movehl_ps(row, row));
    }
    __m128 r[4];
    for (int i = 0; i < 4; ++i) {
        const __m128 row = _mm_loadu_ps(&m[4 * i]);
        const __m128d first = _mm_cvtps_pd(row);                       // this[i][0], this[i][1]
        const __m128d second = _mm_cvtps_pd(_mm_movehl_ps(row, row));  // this[i][2], this[i][3]
        const __m128d factors[4] = {_mm_unpacklo_pd(first, first), _mm_unpackhi_pd(first, first),
                                    _mm_unpacklo_pd(second, second), _mm_unpackhi_pd(second, second)};
        __m128d sumLow = _mm_setzero_pd();
        __m128d sumHigh = _mm_setzero_pd();
        for (int k = 0; k < 4; ++k) {
            sumLow = _mm_add_pd(sumLow, _mm_mul_pd(factors[k], otherLow[k]));
            sumHigh = _mm_add_pd(sumHigh, _mm_mul_pd(factors[k], otherHigh[k]));
            if (k < 3) {
                sumLow = RoundedToSingle(sumLow);
                sumHigh = RoundedToSingle(sumHigh);
            }
        }
        r[i] = _mm_movelh_ps(_mm_cvtpd_ps(sumLow), _mm_cvtpd_ps(sumHigh));
    }
    SetRows(r[0], r[1], r[2], r[3]);
    return *this;
}

void Matrix4::SetTranslation(const Vector3& v)
{
    // The whole row is written at once (element 15 as it was), so that a
    // product that reads the row next gets it straight from the store.
    _mm_storeu_ps(&m[12], _mm_setr_ps(v.x, v.y, v.z, m[15]));
}

Matrix4 Matrix4::Translation(const Vector3& v)
{
    Matrix4 t;
    t.SetRows(_mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f), _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f),
              _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f), _mm_setr_ps(v.x, v.y, v.z, 1.0f));
    return t;
}

Matrix4 Matrix4::Scale(const Vector3& v)
{
    Matrix4 s;
    s.SetRows(_mm_setr_ps(v.x, 0.0f, 0.0f, 0.0f), _mm_setr_ps(0.0f, v.y, 0.0f, 0.0f),
              _mm_setr_ps(0.0f, 0.0f, v.z, 0.0f), _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f));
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
