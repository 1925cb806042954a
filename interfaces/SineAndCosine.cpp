#include "SineAndCosine.h"

void SineAndCosine(double radians, double* sine, double* cosine)
{
    double s;
    double c;
    // FSINCOS leaves the cosine in st(0) and the sine in st(1). Out of its
    // range it sets C2 (bit 10 of the status word) and leaves the argument,
    // which is then reduced to within +-pi by repeated FPREM1 (C2 set while
    // the reduction is incomplete) and tried again.
    __asm__("fsincos\n\t"
            "fnstsw %%ax\n\t"
            "testl $0x400, %%eax\n\t"
            "jz 1f\n\t"
            "fldpi\n\t"
            "fadd %%st(0), %%st\n\t"
            "fxch %%st(1)\n"
            "2:\n\t"
            "fprem1\n\t"
            "fnstsw %%ax\n\t"
            "testl $0x400, %%eax\n\t"
            "jnz 2b\n\t"
            "fstp %%st(1)\n\t"
            "fsincos\n"
            "1:"
            : "=t"(c), "=u"(s)
            : "0"(radians)
            : "eax", "cc");
    *sine = s;
    *cosine = c;
}
