// The C library's float functions, each computed as its double twin rounded to float, for this
// program and every library it loads (Bullet among them). The desktop's C library and the
// browser build's compute sinf, acosf, expf and the like by different methods that disagree in
// the last bit now and then; a slerp or a body's integrated rotation then drifts and a replay no
// longer ends alike. Their double functions are both accurate to within a unit in the last place
// of a double, so rounded to float they give the same result unless the exact value lies within
// a hair of halfway between two floats (about one call in a few hundred million).
//
// Built with -fno-builtin, so that the compiler neither folds these calls back into themselves
// nor treats the definitions as the library's.
#include <cmath>

extern "C" {

float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float tanf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float asinf(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosf(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atanf(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
float atan2f(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float sinhf(float x) { return static_cast<float>(std::sinh(static_cast<double>(x))); }
float coshf(float x) { return static_cast<float>(std::cosh(static_cast<double>(x))); }
float tanhf(float x) { return static_cast<float>(std::tanh(static_cast<double>(x))); }
float expf(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
float exp2f(float x) { return static_cast<float>(std::exp2(static_cast<double>(x))); }
float logf(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
float log2f(float x) { return static_cast<float>(std::log2(static_cast<double>(x))); }
float log10f(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }
float powf(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
float cbrtf(float x) { return static_cast<float>(std::cbrt(static_cast<double>(x))); }
float hypotf(float x, float y) { return static_cast<float>(std::hypot(static_cast<double>(x), static_cast<double>(y))); }

// Compilers join a sine and a cosine of one angle into this call.
void sincosf(float x, float* s, float* c) {
    *s = sinf(x);
    *c = cosf(x);
}

}  // extern "C"
