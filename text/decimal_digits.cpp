#include "text/decimal_digits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// to_chars' scientific form of a positive value, "d[.ddd]e+XX": its digits without the point
// and its exponent.
void ReadScientific(const char* first, const char* last, char* digits, int& count, int& exponent) {
    const char* p = first;
    count = 0;
    for (; p < last && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    ++p; // the 'e'
    const bool negative = *p == '-';
    ++p;
    int e = 0;
    for (; p < last; ++p)
        e = e * 10 + (*p - '0');
    exponent = negative ? -e : e;
}

// 5^k for k = 0 .. 27, the largest below 2^63.
constexpr uint64_t PowersOfFive[] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};
constexpr int LargestPowerOfFive = 27;
constexpr uint64_t PowersOfTenWhole[] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull};
// floor(log10(2) * 2^18): (e * it) >> 18 is floor(e * log10(2)) over the range of double
// exponents.
constexpr int Log10Of2Times2To18 = 78913;
constexpr int DoubleExponentBias = 1023;
constexpr int DoubleFractionBits = 52;

// The powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LargestExactPower = 22;
// Below it the binary places thin out: half a unit in the last one is no longer far less than
// half a unit in the 15th decimal place.
constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr uint64_t LargestExactMantissa = uint64_t(1) << 53;

// v (positive, finite, normal) rounded to a whole number of `precision` digits, N, and the
// exponent of its first digit: v is about N * 10^(exponent - precision + 1). False for the
// values this road does not take.
bool ScaleToDigits(double v, int precision, uint64_t& digits, int& exponent) {
    if (v < SmallestNormal) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = int(bits >> DoubleFractionBits);
    // v = m * 2^b with a whole m of 53 bits.
    const uint64_t m =
        (bits & ((uint64_t(1) << DoubleFractionBits) - 1)) | (uint64_t(1) << DoubleFractionBits);
    const int b = biased - DoubleExponentBias - DoubleFractionBits;
    // floor(log10(v)) or one less.
    int e = ((biased - DoubleExponentBias) * Log10Of2Times2To18) >> 18;
    for (;;) {
        // v * 10^k = m * 5^k * 2^(b + k), exact in 128 bits; b + k < -2 whenever the product
        // stays below 10^15.
        const int k = precision - 1 - e;
        if (k < 0 || k > LargestPowerOfFive) return false;
        const unsigned __int128 product = static_cast<unsigned __int128>(m) * PowersOfFive[k];
        const int shift = -(b + k);
        if (shift <= 0 || shift >= 128) return false;
        const uint64_t whole = static_cast<uint64_t>(product >> shift);
        if (whole >= PowersOfTenWhole[precision]) {
            ++e; // the estimate was one less than floor(log10(v))
            continue;
        }
        const unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest == half) return false; // a tie: the standard library's rule decides
        digits = whole + (rest > half ? 1 : 0);
        if (digits == PowersOfTenWhole[precision]) { // 9.99...95 and above became 10.00...0
            digits = PowersOfTenWhole[precision - 1];
            ++e;
        }
        exponent = e;
        return true;
    }
}

// "00", "01", ..., "99".
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = char('0' + i / 10);
        pairs[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}();

// The `count` digits of n (10^(count-1) <= n < 10^count), two at a time from the right.
void WriteDigitsFromRight(uint64_t n, int count, char* out) {
    char* p = out + count;
    for (; n >= 100; n /= 100) {
        p -= 2;
        std::memcpy(p, &DigitPairs[2 * (n % 100)], 2);
    }
    if (n >= 10)
        std::memcpy(p - 2, &DigitPairs[2 * n], 2);
    else
        p[-1] = char('0' + n);
}

// The 8 digits of n < 10^8, leading zeros included: the four pairs do not wait on one another.
void WriteEightDigits(uint32_t n, char* out) {
    const uint32_t high = n / 10000, low = n % 10000;
    std::memcpy(out, &DigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &DigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &DigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &DigitPairs[2 * (low % 100)], 2);
}

// The `count` digits of n (10^(count-1) <= n < 10^count, count <= 16).
void WriteDigits(uint64_t n, int count, char* out) {
    constexpr uint64_t EightDigits = 100000000;
    if (count <= 8) {
        WriteDigitsFromRight(n, count, out);
        return;
    }
    WriteDigitsFromRight(n / EightDigits, count - 8, out);
    WriteEightDigits(static_cast<uint32_t>(n % EightDigits), out + count - 8);
}

} // namespace

// The rounding is done on the exact binary value, as printf's long arithmetic does it, in
// 128-bit integers for the values of ordinary size; values below about 10^-13, at or above
// 10^precision, subnormal ones and exact ties take the standard library's conversion.
DecimalDigits RoundToSignificant(double v, int precision) {
    const double magnitude = std::fabs(v);
    DecimalDigits result;
    uint64_t rounded = 0;
    int exponent = 0;
    if (ScaleToDigits(magnitude, precision, rounded, exponent)) {
        int count = precision;
        for (; count > 1 && rounded % 10 == 0; --count)
            rounded /= 10;
        WriteDigits(rounded, count, result.digits);
        result.count = count;
    } else {
        char text[40];
        auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                 precision - 1);
        ReadScientific(text, end.ptr, result.digits, result.count, exponent);
        while (result.count > 1 && result.digits[result.count - 1] == '0')
            --result.count;
        for (int k = 0; k < result.count; ++k)
            rounded = rounded * 10 + uint64_t(result.digits[k] - '0');
    }
    result.whole = rounded;
    result.exponent = exponent;
    return result;
}

// Both operands are exact, so the one multiplication or division rounds once, correctly, as
// the general conversion does (the arithmetic is IEEE double in round-to-nearest, with no
// wider intermediate, on every target of this code).
bool ShortDecimalToDouble(uint64_t mantissa, int exponent10, double& value) {
    if (mantissa > LargestExactMantissa || exponent10 < -LargestExactPower ||
        exponent10 > LargestExactPower)
        return false;
    const double m = static_cast<double>(mantissa);
    value = exponent10 >= 0 ? m * ExactPowersOfTen[exponent10] : m / ExactPowersOfTen[-exponent10];
    return true;
}

bool DigitsToDouble(const DecimalDigits& digits, double& value) {
    return ShortDecimalToDouble(digits.whole, digits.exponent - (digits.count - 1), value);
}
