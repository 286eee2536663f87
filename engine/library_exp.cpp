// The exponential behind Sigmoid: the C library's own, called without its errno wrapper.
//
// In glibc, exp is a thin wrapper: it calls the library's core exponential, looks at the
// result only to set errno on overflow and underflow, and returns the core's result as it is.
// A 4-7-1 training step is little more than eight exponentials in one dependent chain, and the
// wrapper's extra call, jump and tests are a tenth of the step. The core is exported too, as
// __exp_finite (kept for programs built with -ffinite-math-only), so the engine calls it
// directly when the running library has it and it gives exactly what std::exp gives; nothing
// here reads errno. Elsewhere (another C library, another processor), and until this file's
// initialiser has run, std::exp serves.
#include "engine/network_storage.h"

#include <cmath>

#if defined(__GLIBC__) && defined(__x86_64__)
#define ZARN_LIBRARY_EXP_CORE 1
#include <cstring>
#include <dlfcn.h>
#include <limits>
#endif

namespace zarn_engine {
namespace {

double StandardExp(double x) { return std::exp(x); }

#ifdef ZARN_LIBRARY_EXP_CORE

// Arguments across the whole range, the special values and the ends included. Read through
// volatile so that the compiler cannot work out std::exp of them itself.
bool SameBits(ExpFunction candidate) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    static volatile const double special[] = {0.0,     -0.0,    1.0,    -1.0,   0.5,     1e-300,
                                              -1e-300, 709.78,  709.79, -708.4, -745.13, -745.14,
                                              1e308,   -1e308,  inf,    -inf,   std::nan("")};
    auto agrees = [&](double x) {
        const double a = candidate(x), b = std::exp(x);
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (const volatile double& x : special)
        if (!agrees(x)) return false;
    for (int k = -400; k <= 400; ++k) {
        volatile double x = k * 0.1234567;
        if (!agrees(x)) return false;
    }
    return true;
}

ExpFunction Resolve() {
    void* core = dlvsym(RTLD_DEFAULT, "__exp_finite", "GLIBC_2.15");
    if (core == nullptr) return StandardExp;
    const auto candidate = reinterpret_cast<ExpFunction>(core);
    return SameBits(candidate) ? candidate : StandardExp;
}
#else
ExpFunction Resolve() { return StandardExp; }
#endif

} // namespace

constinit ExpFunction libraryExp = StandardExp;

namespace {
[[maybe_unused]] const bool resolved = (libraryExp = Resolve(), true);
} // namespace

} // namespace zarn_engine
