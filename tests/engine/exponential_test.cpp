// The engine's exponential: its accuracy against a correctly rounded reference, its table, the
// ends of its range, and the vector version of every kernel set against the scalar one.
#include "engine/exponential.h"

#include "engine/network_storage.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using zarn_engine::Exp;

namespace {

// 10^8 arguments in an optimised build; a Debug or sanitizer build, many times slower, checks
// the first 2 * 10^6 of the same sequence.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr size_t ArgumentCount = 100'000'000;
#else
constexpr size_t ArgumentCount = 2'000'000;
#endif

constexpr double inf = std::numeric_limits<double>::infinity();

uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The next of a fixed sequence of 64-bit patterns (xorshift).
uint64_t NextBits(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// A fixed sequence: half the arguments spread over every exponential a Sigmoid can meet with a
// finite result (-746..710), half over -40..40, where 1 + exp(x) is not simply 1 or exp(x).
class Arguments {
public:
    double Next() {
        const double u = double(NextBits(state_) >> 11) * 0x1p-53; // 0 <= u < 1
        wide_ = !wide_;
        return wide_ ? -746.0 + 1456.0 * u : -40.0 + 80.0 * u;
    }

private:
    uint64_t state_ = 0x9e3779b97f4a7c15u;
    bool wide_ = false;
};

// The correctly rounded exp(x) and the error of `ours` in units in the last place of the true
// value's binade (subnormal spacing below 2^-1022). The long double exponential decides where
// it is clearly good enough (within 2^-11 ulp of double, far from a rounding boundary); MPFR
// at 160 bits decides the rest.
struct Judgement {
    double correct;
    double errorUlps;
};

class Reference {
public:
    Reference() { mpfr_inits2(160, x_, y_, d_, static_cast<mpfr_ptr>(nullptr)); }
    ~Reference() { mpfr_clears(x_, y_, d_, static_cast<mpfr_ptr>(nullptr)); }

    Judgement Judge(double x, double ours) {
        const long double y = expl(static_cast<long double>(x));
        int e;
        frexpl(y, &e);
        const long double ulp = std::max(ldexpl(1.0L, e - 53), ldexpl(1.0L, -1074));
        const long double error = (static_cast<long double>(ours) - y) / ulp;
        const long double fromBoundary = std::fabs(std::fabs(error) - 0.5L);
        if (fromBoundary > 0x1p-7L && std::fabs(error) < 0.5L - 0x1p-7L && std::isfinite(ours))
            return {ours, static_cast<double>(error)};
        mpfr_set_d(x_, x, MPFR_RNDN);
        mpfr_exp(y_, x_, MPFR_RNDN);
        const double correct = mpfr_get_d(y_, MPFR_RNDN);
        // Past the largest double: right if both overflow.
        if (std::isinf(correct) || std::isinf(ours)) return {correct, correct == ours ? 0.0 : inf};
        mpfr_set_d(d_, ours, MPFR_RNDN);
        mpfr_sub(d_, d_, y_, MPFR_RNDN);
        mpfr_div_d(d_, d_, static_cast<double>(ulp), MPFR_RNDN);
        return {correct, mpfr_get_d(d_, MPFR_RNDN)};
    }

private:
    mpfr_t x_, y_, d_;
};

TEST(Exponential, WithinHalfAnUlpAndAHairOfTheTrueValue) {
    Reference reference;
    Arguments arguments;
    double worst = 0.0, worstAt = 0.0;
    size_t wrong = 0;
    for (size_t i = 0; i < ArgumentCount; ++i) {
        const double x = arguments.Next();
        const double ours = Exp(x);
        const Judgement judgement = reference.Judge(x, ours);
        if (Bits(judgement.correct) != Bits(ours)) ++wrong;
        if (std::fabs(judgement.errorUlps) > worst) {
            worst = std::fabs(judgement.errorUlps);
            worstAt = x;
        }
    }
    std::printf("exponential over %zu arguments: worst error %.4f ulp (at %a), "
                "not correctly rounded %zu (%.4f%%)\n",
                ArgumentCount, worst, worstAt, wrong, 100.0 * double(wrong) / ArgumentCount);
    EXPECT_LE(worst, 0.52);
    EXPECT_LT(double(wrong) / ArgumentCount, 0.01);
}

// Every entry of the table is the double nearest 2^(i/128), and its tail the double nearest
// the relative remainder.
TEST(Exponential, TableAgreesWithMpfr) {
    mpfr_t t, h, d;
    mpfr_inits2(300, t, h, d, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i < 128; ++i) {
        mpfr_set_si(t, i, MPFR_RNDN);
        mpfr_div_ui(t, t, 128, MPFR_RNDN);
        mpfr_exp2(t, t, MPFR_RNDN);
        const double head = mpfr_get_d(t, MPFR_RNDN);
        mpfr_set_d(h, head, MPFR_RNDN);
        mpfr_sub(d, t, h, MPFR_RNDN);
        mpfr_div(d, d, h, MPFR_RNDN);
        EXPECT_EQ(zarn_engine::exponential::Table[i].head, Bits(head)) << i;
        EXPECT_EQ(zarn_engine::exponential::Table[i].tail, mpfr_get_d(d, MPFR_RNDN)) << i;
    }
    mpfr_clears(t, h, d, static_cast<mpfr_ptr>(nullptr));
}

// The ends of the range, each correctly rounded: overflow to infinity just past the largest
// finite result, subnormal results rounded once, 0 past the smallest.
TEST(Exponential, EndsOfTheRange) {
    const double largest = 0x1.62e42fefa39efp+9; // exp of it is just below the largest double
    const double xs[] = {0.0,     -0.0,    1.0,     1e-300,  -1e-300, largest, -700.0, -708.4,
                         -709.1,  -720.5,  -740.0,  -745.13, -745.1332, 703.999, 705.0, 709.0};
    mpfr_t x, y;
    mpfr_inits2(160, x, y, static_cast<mpfr_ptr>(nullptr));
    for (const double a : xs) {
        mpfr_set_d(x, a, MPFR_RNDN);
        mpfr_exp(y, x, MPFR_RNDN);
        EXPECT_EQ(Bits(Exp(a)), Bits(mpfr_get_d(y, MPFR_RNDN))) << std::hexfloat << a;
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
    EXPECT_LT(Exp(largest), inf);
    EXPECT_EQ(Exp(std::nextafter(largest, inf)), inf);
    EXPECT_GT(Exp(-745.13), 0.0);
    for (const double a : {710.0, 1e308, inf}) EXPECT_EQ(Exp(a), inf) << a;
    for (const double a : {-745.14, -746.0, -1e308, -inf}) EXPECT_EQ(Bits(Exp(a)), Bits(0.0)) << a;
    EXPECT_TRUE(std::isnan(Exp(std::nan(""))));
}

// Every kernel set's vector version gives the scalar's bits: the ends, every kind of double
// by its random bits, and the accuracy test's arguments.
TEST(Exponential, EveryKernelSetGivesTheScalarBits) {
    std::vector<double> xs = {0.0, -0.0, 703.99, 704.0, -704.0, 709.79, -745.13, -745.14, 1e-320,
                              inf, -inf, std::nan(""), 0x1p-1074, 710.0, -746.0, 1e308};
    uint64_t state = 88172645463325252u;
    for (int i = 0; i < 1'000'000; ++i) {
        const uint64_t bits = NextBits(state);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        xs.push_back(x);
        xs.push_back(std::ldexp(x, -1000)); // the same mantissas at moderate magnitudes
    }
    constexpr size_t Batch = 1 << 16;
    std::vector<double> ys(std::max(xs.size(), Batch)), batch(Batch);
    for (zarn_engine::KernelSet set : zarn_engine::AvailableKernelSets()) {
        const zarn_engine::ExponentialsKernel exponentials = zarn_engine::ExponentialsOf(set);
        ASSERT_NE(exponentials, nullptr);
        const char* name = zarn_engine::KernelSetName(set);
        // Odd counts, so that the vector filled up with zeros is tried too.
        for (size_t n : {xs.size(), size_t(1), size_t(3), size_t(7)}) {
            exponentials(xs.data(), ys.data(), n);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(Bits(ys[i]), Bits(Exp(xs[i]))) << name << std::hexfloat << " " << xs[i];
        }
        Arguments arguments;
        size_t differ = 0;
        for (size_t done = 0; done < ArgumentCount; done += Batch) {
            const size_t n = std::min(Batch, ArgumentCount - done);
            for (size_t i = 0; i < n; ++i) batch[i] = arguments.Next();
            exponentials(batch.data(), ys.data(), n);
            for (size_t i = 0; i < n; ++i) differ += Bits(ys[i]) != Bits(Exp(batch[i]));
        }
        std::printf("exponential, kernel set %s: %zu of %zu arguments differ from the scalar\n",
                    name, differ, ArgumentCount);
        EXPECT_EQ(differ, 0u) << name;
    }
}

} // namespace
