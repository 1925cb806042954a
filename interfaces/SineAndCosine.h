#pragma once

// The double-precision sine and cosine of an angle in radians, both from the
// processor's x87 FSINCOS (arguments beyond its range of +-2^63 are first
// reduced by 2 pi with FPREM1). These are the values the standard math
// library of the build gives for sin and cos, computed here because the module
// links no C run time; the exact single-precision results of the disc and of
// the quarter turn depend on them, on both architectures alike.
void SineAndCosine(double radians, double* sine, double* cosine);
