#pragma once
// The engine's exponential: the same bits on every processor and every IEEE-754 machine.
//
// Training repeats Sigmoid millions of times, and a seeded run is only reproducible if every
// exponential gives the same bits everywhere. The C library's does not: it picks an
// implementation by processor, and those differ in the last bit of some results. So the engine
// computes its own, from doubles and integer operations alone, each rounded once to double
// (no fused multiply-add, no wider intermediate precision): its bits depend on nothing but
// the argument.
//
// exp(x) = 2^e * 2^(i/128) * exp(r), x = (128 e + i) ln2/128 + r, |r| <= ln2/256 or a hair
// more. 2^(i/128) comes from a table in two parts, the double nearest it (as bits, so that e
// is added to its exponent field) and its relative remainder; exp(r) - 1 from its Taylor
// polynomial of degree 5, whose truncation error is below 2^-60 relative there. The result is
// scale + scale * tmp with tmp = remainder + exp(r) - 1: apart from the last rounding, the
// errors add up to about 0.01 ulp, so results lie within 0.51 ulp of the true value and almost
// all are the correctly rounded one (tests/engine/exponential_test.cpp measures both).
//
// Exp is the scalar version; ExpLanes computes every lane of a GCC vector of doubles with the
// very same operations, so lane c of ExpLanes(x) has the bits of Exp(x[c]). Both share
// Reduce, written once for a double and for a vector. Arguments outside +-704 (where the
// scale would leave the normal range), infinities and NaN take the slow path ExpOutside.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>

// Vectors pass by value between these inlined functions only; GCC warns that their calling
// convention differs between instruction sets, which matters only for calls across them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zarn_engine {

static_assert(std::numeric_limits<double>::is_iec559, "the exponential needs IEEE-754 doubles");
static_assert(FLT_EVAL_METHOD == 0, "every double operation must round to double");

namespace exponential {

constexpr int TableBits = 7;
constexpr uint64_t IndexMask = (uint64_t(1) << TableBits) - 1;

// Entry i: the bits of the double nearest 2^(i/128), and (2^(i/128) - that double) divided by
// that double, rounded to double. Computed with MPFR at 300 bits; tests/engine/
// exponential_test.cpp checks every entry against MPFR again.
struct TableEntry {
    uint64_t head;
    double tail;
};
inline constexpr TableEntry Table[1 << TableBits] = {
    {0x3ff0000000000000u, 0x0p+0},
    {0x3ff0163da9fb3335u, 0x1.b3b4f1a88bf6ep-54},
    {0x3ff02c9a3e778061u, -0x1.160139cd8dc5dp-56},
    {0x3ff04315e86e7f85u, -0x1.05e7a108766d1p-54},
    {0x3ff059b0d3158574u, 0x1.cd2523567f613p-55},
    {0x3ff0706b29ddf6deu, -0x1.bce8023f98efap-55},
    {0x3ff0874518759bc8u, 0x1.0f74e61e6c861p-57},
    {0x3ff09e3ecac6f383u, 0x1.0a3e45b33d399p-54},
    {0x3ff0b5586cf9890fu, 0x1.79aa65d837b6dp-54},
    {0x3ff0cc922b7247f7u, 0x1.eb51a92fdeffcp-55},
    {0x3ff0e3ec32d3d1a2u, 0x1.ebe3d702f9cd1p-60},
    {0x3ff0fb66affed31bu, -0x1.a033489906e0bp-57},
    {0x3ff11301d0125b51u, -0x1.556522a2fbd0ep-54},
    {0x3ff12abdc06c31ccu, -0x1.080ef8c4eea55p-58},
    {0x3ff1429aaea92de0u, -0x1.1c923b9d5f416p-54},
    {0x3ff15a98c8a58e51u, 0x1.0d3e3e95c55afp-55},
    {0x3ff172b83c7d517bu, -0x1.01b15eaa59348p-55},
    {0x3ff18af9388c8deau, -0x1.f1ff055de323dp-55},
    {0x3ff1a35beb6fcb75u, 0x1.b898c3f1353bfp-55},
    {0x3ff1bbe084045cd4u, -0x1.6d99c7611eb26p-54},
    {0x3ff1d4873168b9aau, 0x1.aecf73e3a2f6p-54},
    {0x3ff1ed5022fcd91du, -0x1.fe782cb86389dp-55},
    {0x3ff2063b88628cd6u, 0x1.a6f4144a6c38dp-55},
    {0x3ff21f49917ddc96u, 0x1.07a05b0e4047dp-55},
    {0x3ff2387a6e756238u, 0x1.68efde3a8a894p-54},
    {0x3ff251ce4fb2a63fu, 0x1.75e18f274487dp-55},
    {0x3ff26b4565e27cddu, 0x1.0472b981fe7f2p-55},
    {0x3ff284dfe1f56381u, -0x1.6b87b3f71085ep-54},
    {0x3ff29e9df51fdee1u, 0x1.2f7e16d09ab31p-55},
    {0x3ff2b87fd0dad990u, -0x1.d219b1a6fbffap-60},
    {0x3ff2d285a6e4030bu, 0x1.b3782720c0ab4p-55},
    {0x3ff2ecafa93e2f56u, 0x1.e149289cecb8fp-57},
    {0x3ff306fe0a31b715u, 0x1.34d754db0abb6p-55},
    {0x3ff32170fc4cd831u, 0x1.64201e2ac744cp-55},
    {0x3ff33c08b26416ffu, 0x1.fdd395dd3f84ap-55},
    {0x3ff356c55f929ff1u, -0x1.6a3803b8e5b04p-55},
    {0x3ff371a7373aa9cbu, -0x1.24aedcc4b5068p-54},
    {0x3ff38cae6d05d866u, -0x1.907f81b512d8ep-54},
    {0x3ff3a7db34e59ff7u, -0x1.1d1e83e9436d2p-56},
    {0x3ff3c32dc313a8e5u, -0x1.91919b3ce1b15p-54},
    {0x3ff3dea64c123422u, 0x1.59f48a72a4c6dp-55},
    {0x3ff3fa4504ac801cu, -0x1.312607a28698ap-54},
    {0x3ff4160a21f72e2au, -0x1.8a78f4817895bp-58},
    {0x3ff431f5d950a897u, -0x1.c2c9b67499a1bp-56},
    {0x3ff44e086061892du, 0x1.363ed60c2ac11p-59},
    {0x3ff46a41ed1d0057u, 0x1.666093b0664efp-54},
    {0x3ff486a2b5c13cd0u, 0x1.ecce1daa10379p-57},
    {0x3ff4a32af0d7d3deu, 0x1.3ff8e3f0f123p-54},
    {0x3ff4bfdad5362a27u, 0x1.690cebb7aafbp-56},
    {0x3ff4dcb299fddd0du, 0x1.31dbdeb54e077p-54},
    {0x3ff4f9b2769d2ca7u, -0x1.f94340071a38ep-55},
    {0x3ff516daa2cf6642u, -0x1.7deccdc93a349p-55},
    {0x3ff5342b569d4f82u, -0x1.8dec6bd0f385fp-56},
    {0x3ff551a4ca5d920fu, -0x1.61246ec7b5cf6p-55},
    {0x3ff56f4736b527dau, 0x1.3350518fdd78ep-54},
    {0x3ff58d12d497c7fdu, 0x1.b98b72f8a9b05p-56},
    {0x3ff5ab07dd485429u, 0x1.063e1e21c5409p-54},
    {0x3ff5c9268a5946b7u, 0x1.4c7855019c6eap-60},
    {0x3ff5e76f15ad2148u, 0x1.432e62b64c035p-54},
    {0x3ff605e1b976dc09u, -0x1.ce44a6199769fp-55},
    {0x3ff6247eb03a5585u, -0x1.c33c53bef4da8p-55},
    {0x3ff6434634ccc320u, -0x1.45378892be9aep-55},
    {0x3ff6623882552225u, -0x1.3cedd78565858p-54},
    {0x3ff68155d44ca973u, 0x1.710aa807e1964p-58},
    {0x3ff6a09e667f3bcdu, -0x1.3b3efbf5e2228p-54},
    {0x3ff6c012750bdabfu, -0x1.a12ad8734b982p-57},
    {0x3ff6dfb23c651a2fu, -0x1.367efb86da9eep-57},
    {0x3ff6ff7df9519484u, -0x1.0dc3d54e08851p-55},
    {0x3ff71f75e8ec5f74u, -0x1.81f647e5a3ecfp-56},
    {0x3ff73f9a48a58174u, -0x1.6ee4ac08b7dbp-55},
    {0x3ff75feb564267c9u, -0x1.619321e55e68ap-55},
    {0x3ff780694fde5d3fu, 0x1.09ccb5e09d4d3p-54},
    {0x3ff7a11473eb0187u, -0x1.b32dcb94da51dp-56},
    {0x3ff7c1ed0130c132u, 0x1.4ecfd5467c06bp-54},
    {0x3ff7e2f336cf4e62u, 0x1.5ebe1abd66c55p-57},
    {0x3ff80427543e1a12u, -0x1.8a1c52fb3cf42p-55},
    {0x3ff82589994cce13u, -0x1.369b6f13b3734p-54},
    {0x3ff8471a4623c7adu, -0x1.05e843a19ff1ep-55},
    {0x3ff868d99b4492edu, -0x1.4d450d872576ep-54},
    {0x3ff88ac7d98a6699u, 0x1.0ad675b0e8ap-54},
    {0x3ff8ace5422aa0dbu, 0x1.db72fc1f0eab4p-55},
    {0x3ff8cf3216b5448cu, -0x1.5b6609cc5e7ffp-57},
    {0x3ff8f1ae99157736u, 0x1.bf68359f35f44p-56},
    {0x3ff9145b0b91ffc6u, -0x1.3091fa71e3d83p-54},
    {0x3ff93737b0cdc5e5u, -0x1.da9b88b6c1e29p-58},
    {0x3ff95a44cbc8520fu, -0x1.c23f97c90b959p-57},
    {0x3ff97d829fde4e50u, -0x1.2434322f4f9aap-54},
    {0x3ff9a0f170ca07bau, -0x1.5ca6cd7668e4bp-55},
    {0x3ff9c49182a3f090u, 0x1.1affc2b91ce27p-56},
    {0x3ff9e86319e32323u, 0x1.dd235e10a73bbp-57},
    {0x3ffa0c667b5de565u, -0x1.7c50422622263p-55},
    {0x3ffa309bec4a2d33u, 0x1.b1c86e3e231d5p-55},
    {0x3ffa5503b23e255du, -0x1.1bbd1d3bcbb15p-54},
    {0x3ffa799e1330b358u, 0x1.0cc319cee31d2p-54},
    {0x3ffa9e6b5579fdbfu, 0x1.469846e735ab3p-55},
    {0x3ffac36bbfd3f37au, -0x1.2dfcd978e9db4p-55},
    {0x3ffae89f995ad3adu, 0x1.c1a7792cb3387p-55},
    {0x3ffb0e07298db666u, -0x1.07b8f4ad1d9fap-54},
    {0x3ffb33a2b84f15fbu, -0x1.5c3d956dcaebap-58},
    {0x3ffb59728de5593au, -0x1.0a40e3da6f64p-54},
    {0x3ffb7f76f2fb5e47u, -0x1.8d6f438ad9334p-57},
    {0x3ffba5b030a1064au, -0x1.1eee26b588a35p-54},
    {0x3ffbcc1e904bc1d2u, 0x1.4ffd70a5fddcdp-56},
    {0x3ffbf2c25bd71e09u, -0x1.1bdfbfa9298acp-54},
    {0x3ffc199bdd85529cu, 0x1.36eae30af0cb3p-56},
    {0x3ffc40ab5fffd07au, 0x1.ee3325c9ffd94p-55},
    {0x3ffc67f12e57d14bu, 0x1.4e08fd10959acp-55},
    {0x3ffc8f6d9406e7b5u, 0x1.3cdaf384e1a67p-57},
    {0x3ffcb720dcef9069u, 0x1.76b2c6c921968p-57},
    {0x3ffcdf0b555dc3fau, -0x1.08a1883ccb5d2p-55},
    {0x3ffd072d4a07897cu, -0x1.fad5d3ffffa6fp-55},
    {0x3ffd2f87080d89f2u, -0x1.00dae3875a949p-54},
    {0x3ffd5818dcfba487u, 0x1.4a385a63d07a7p-56},
    {0x3ffd80e316c98398u, -0x1.2919e2040220fp-55},
    {0x3ffda9e603db3285u, 0x1.e5a50d5c192acp-55},
    {0x3ffdd321f301b460u, 0x1.43a59ac016b4bp-55},
    {0x3ffdfc97337b9b5fu, -0x1.2d52107b43e1fp-55},
    {0x3ffe264614f5a129u, -0x1.92ab93b470dc9p-55},
    {0x3ffe502ee78b3ff6u, 0x1.4b604603a88d3p-56},
    {0x3ffe7a51fbc74c83u, 0x1.3c5ec519d7271p-55},
    {0x3ffea4afa2a490dau, -0x1.ff7128fd391fp-55},
    {0x3ffecf482d8e67f1u, -0x1.dae98e223747dp-55},
    {0x3ffefa1bee615a27u, 0x1.ec3bc41aa2008p-55},
    {0x3fff252b376bba97u, 0x1.42b94c3a9eb32p-55},
    {0x3fff50765b6e4540u, 0x1.a64a931d185eep-55},
    {0x3fff7bfdad9cbe14u, -0x1.e37bae43be3edp-55},
    {0x3fffa7c1819e90d8u, 0x1.7893b4d91cd9dp-56},
    {0x3fffd3c22b8f71f1u, 0x1.305c14160cc89p-58},
};

// 128 / ln2; ln2 / 128 split into a head of 35 significant bits, so that k * Ln2HiN is exact
// for every |k| < 2^18, and the rest.
constexpr double InvLn2N = 0x1.71547652b82fep+7;
constexpr double Ln2HiN = 0x1.62e42fefcp-8;
constexpr double Ln2LoN = -0x1.c610ca86c3899p-44;
// Adding 1.5 * 2^52 rounds a double of magnitude below 2^51 to an integer and leaves that
// integer in the low bits of the sum's representation.
constexpr double Shift = 0x1.8p52;
constexpr uint64_t ShiftBits = 0x4338000000000000;
// exp(r) - 1 = r + r^2/2 + r^3/6 + r^4/24 + r^5/120.
constexpr double C2 = 0.5;
constexpr double C3 = 0x1.5555555555555p-3;
constexpr double C4 = 0x1.5555555555555p-5;
constexpr double C5 = 0x1.1111111111111p-7;
// Inside +-FastLimit the scale 2^(e + i/128) is a normal double and so is the result.
constexpr double FastLimit = 704.0;

// The integer types of the same width as D: 64-bit integers for a double, vectors of them for
// a vector of doubles.
template <size_t Bytes>
struct IntegerVectors;
#define ZARN_INTEGER_VECTORS(Bytes)                                                               \
    template <>                                                                                   \
    struct IntegerVectors<Bytes> {                                                                \
        using Unsigned = uint64_t __attribute__((vector_size(Bytes)));                            \
        using Signed = int64_t __attribute__((vector_size(Bytes)));                               \
    };
ZARN_INTEGER_VECTORS(16)
ZARN_INTEGER_VECTORS(32)
ZARN_INTEGER_VECTORS(64)
#undef ZARN_INTEGER_VECTORS
template <class D>
struct IntegersOf : IntegerVectors<sizeof(D)> {};
template <>
struct IntegersOf<double> {
    using Unsigned = uint64_t;
    using Signed = int64_t;
};

// The bits of one type as another of the same size; for vectors as for scalars.
template <class To, class From>
inline To As(From from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

inline void Gather(uint64_t index, uint64_t& head, double& tail) {
    head = Table[index].head;
    tail = Table[index].tail;
}
template <class U, class D>
inline void Gather(U index, U& head, D& tail) {
    for (int c = 0; c < int(sizeof(D) / sizeof(double)); ++c) {
        head[c] = Table[index[c]].head;
        tail[c] = Table[index[c]].tail;
    }
}

template <class D>
struct Reduced {
    D tmp;                                      // 2^(i/128) exp(r) / head - 1
    typename IntegersOf<D>::Unsigned scaleBits; // the bits of head * 2^e
};

// The reduction and the polynomial, for a double or lane by lane for a vector of doubles.
template <class D>
inline Reduced<D> Reduce(D x) {
    using U = typename IntegersOf<D>::Unsigned;
    using S = typename IntegersOf<D>::Signed;
    D kd = x * InvLn2N + Shift;
    const U ki = As<U>(kd); // ShiftBits + k
    kd = kd - Shift;        // k, the integer nearest x * 128 / ln2
    D r = x - kd * Ln2HiN;  // exact: kd * Ln2HiN is, and lies near x
    r = r - kd * Ln2LoN;
    const S k = As<S>(ki - ShiftBits);
    const S e = k >> TableBits; // floor(k / 128): shifts of signed integers are arithmetic
    U head;
    D tail;
    Gather(ki & IndexMask, head, tail);
    const D r2 = r * r;
    D tmp = tail + r;
    tmp = tmp + r2 * (C2 + r * C3);
    tmp = tmp + r2 * r2 * (C4 + r * C5);
    return {tmp, head + (As<U>(e) << 52)};
}

// exp of an argument outside +-FastLimit, an infinity or NaN.
double ExpOutside(double x);
// y[c] = ExpOutside(x[c]) for each of the `lanes` arguments outside +-FastLimit; the others
// keep their y.
void ExpOutsideLanes(const double* x, double* y, int lanes);

constexpr uint64_t MagnitudeMask = ~(uint64_t(1) << 63);

// The bitwise and of a vector's lanes, halving it.
template <class U>
inline uint64_t AndOfLanes(U v) {
    if constexpr (sizeof(U) == 16) {
        return v[0] & v[1];
    } else if constexpr (sizeof(U) == 32) {
        return AndOfLanes(__builtin_shufflevector(v, v, 0, 1) &
                          __builtin_shufflevector(v, v, 2, 3));
    } else {
        static_assert(sizeof(U) == 64, "vectors of two, four or eight lanes");
        return AndOfLanes(__builtin_shufflevector(v, v, 0, 1, 2, 3) &
                          __builtin_shufflevector(v, v, 4, 5, 6, 7));
    }
}

} // namespace exponential

// e^x. Exactly 1 for 0, +inf above about 709.78, 0 below about -745.13, NaN for NaN.
inline double Exp(double x) {
    if (!(x < exponential::FastLimit && x > -exponential::FastLimit))
        return exponential::ExpOutside(x);
    const exponential::Reduced<double> reduced = exponential::Reduce(x);
    const double scale = exponential::As<double>(reduced.scaleBits);
    return scale + scale * reduced.tmp;
}

// Exp of every lane of a GCC vector of doubles, with the bits of Exp lane by lane.
template <class V>
inline V ExpLanes(V x) {
    using U = typename exponential::IntegersOf<V>::Unsigned;
    const exponential::Reduced<V> reduced = exponential::Reduce(x);
    const V scale = exponential::As<V>(reduced.scaleBits);
    V y = scale + scale * reduced.tmp;
    // The lanes with |x| < FastLimit, as in Exp, are those whose magnitude's bits lie below
    // FastLimit's: their difference wraps around and sets the top bit (NaN's and infinity's
    // bits lie above). One test for all the lanes; the rest is out of line.
    const U below = (exponential::As<U>(x) & exponential::MagnitudeMask) -
                    exponential::As<uint64_t>(exponential::FastLimit);
    if (!(exponential::AndOfLanes(below) >> 63)) [[unlikely]] {
        constexpr int Lanes = int(sizeof(V) / sizeof(double));
        double xs[Lanes], ys[Lanes];
        for (int c = 0; c < Lanes; ++c) {
            xs[c] = x[c];
            ys[c] = y[c];
        }
        exponential::ExpOutsideLanes(xs, ys, Lanes);
        for (int c = 0; c < Lanes; ++c) y[c] = ys[c];
    }
    return y;
}

} // namespace zarn_engine

#pragma GCC diagnostic pop
