// The fast roads to number texts against the exact conversions of the standard library: the
// digits of RoundToSignificant against to_chars with a precision (printf's own long
// arithmetic), ShortDecimalToDouble and ParseNumber against from_chars.
#include "text/decimal_digits.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "text/text.h"

namespace {

// The digits and exponent of to_chars' scientific form with `precision` digits, trailing
// zeros dropped: what RoundToSignificant must give.
std::string ExactDigits(double v, int precision) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific,
                             precision - 1);
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits + " e" + std::string(p + 1, static_cast<const char*>(end.ptr));
}

std::string FastDigits(double v, int precision) {
    const DecimalDigits d = RoundToSignificant(v, precision);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return std::string(d.digits, size_t(d.count)) + " e" + exponent;
}

uint64_t Next(uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11 ^ state << 37;
}

double Bits(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Values of every kind: any bit pattern, the outputs of a logistic unit, short decimals, and
// the hard ones, exact half-way points between two numbers of P digits and their neighbours.
std::vector<double> Values() {
    std::vector<double> values = {1.0,
                                  0.5,
                                  2.5,
                                  9.5,
                                  0.1,
                                  0.3,
                                  1e22,
                                  1e23,
                                  9999999999.5,
                                  0.99999999995,
                                  999999999999999.5,
                                  4.94e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  12.599999999999971,
                                  0.30000000000000004,
                                  1234567890.5,
                                  1234567890.25,
                                  0.125,
                                  5e-324,
                                  1e-300,
                                  6.02214076e23};
    uint64_t state = 20;
    for (int i = 0; i < 100000; ++i) {
        const uint64_t r = Next(state);
        double v = Bits(r & 0x7FFFFFFFFFFFFFFFull);
        if (std::isfinite(v) && v != 0) values.push_back(v);
        values.push_back(double(r >> 11) / double(1ull << 53));
        values.push_back(double(r % 100000000) / 1e4);
    }
    // n + 0.5 for n of 1 to 16 digits, and n / 2^k: decimals that end in 5 exactly.
    for (uint64_t n = 1, scale = 1; scale < 1e16; scale *= 10, n = n * 10 + 7) {
        for (int k = 1; k <= 20; ++k) {
            const double v = std::ldexp(double(n), -k);
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0));
            values.push_back(std::nextafter(v, 2 * v));
        }
        values.push_back(double(n) + 0.5);
    }
    return values;
}

TEST(RoundToSignificant, SameDigitsAsTheExactConversionForEveryPrecision) {
    const std::vector<double> values = Values();
    int failures = 0;
    for (int precision = 1; precision <= DecimalDigits::MaxPrecision; ++precision) {
        for (double v : values) {
            const std::string expected = ExactDigits(v, precision), got = FastDigits(v, precision);
            if (expected != got && ++failures <= 10)
                ADD_FAILURE() << "precision " << precision << ", " << v << ": " << got
                              << " instead of " << expected;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(FormatNumber, SameTextAsTheExactConversion) {
    const std::vector<double> values = Values();
    int failures = 0;
    for (double v : values) {
        for (double signed_ : {v, -v}) {
            char text[64];
            auto end =
                std::to_chars(text, text + sizeof text, signed_, std::chars_format::general, 10);
            const std::string expected(text, end.ptr);
            if (FormatNumber(signed_) != expected && ++failures <= 10)
                ADD_FAILURE() << FormatNumber(signed_) << " instead of " << expected;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(ShortDecimalToDouble, SameBitsAsTheGeneralConversion) {
    uint64_t state = 7;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t r = Next(state);
        // Mantissas of every length up to 2^53 and a little beyond, exponents around the
        // exact range.
        const uint64_t mantissa = (r >> 8) % (uint64_t(1) << (1 + (r & 0x3F) % 54));
        const int exponent = int(Next(state) % 51) - 25;
        double fast = 0;
        const bool taken = ShortDecimalToDouble(mantissa, exponent, fast);
        EXPECT_EQ(taken, mantissa <= (uint64_t(1) << 53) && std::abs(exponent) <= 22);
        if (!taken) continue;
        const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
        double exact = 0;
        std::from_chars(text.data(), text.data() + text.size(), exact);
        ASSERT_EQ(std::memcmp(&fast, &exact, sizeof fast), 0) << text;
    }
}

TEST(ParseNumber, SameBitsAsTheGeneralConversion) {
    // Texts as the table and the evaluator write them, and longer ones that take the general
    // road: many digits, leading zeros, exponents near the ends of the range.
    std::vector<std::string> texts = {"0.1",
                                      "12.6",
                                      "1e-05",
                                      "1.5e+12",
                                      "0.000123456789012",
                                      "9007199254740993",
                                      "9007199254740992",
                                      "123456789012345678901",
                                      "0.00000000000000000000000001",
                                      "1e22",
                                      "1e23",
                                      "4.9e-324",
                                      "1.7976931348623157e308",
                                      "000000000000000000000000012.5",
                                      "1.00000000000000000000000000000000001",
                                      "2.5e-3",
                                      "7e-22",
                                      "-0",
                                      "-0.0e5",
                                      "0e400",
                                      "1e-400"};
    uint64_t state = 3;
    for (int i = 0; i < 100000; ++i) {
        const uint64_t r = Next(state);
        const double v = Bits(r & 0x7FFFFFFFFFFFFFFFull);
        if (!std::isfinite(v)) continue;
        texts.push_back(FormatNumber(v));
        texts.push_back(FormatNumber(double(r >> 11) / double(1ull << 53)));
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", int(r % 20) + 1, double(r >> 20) * 1e-3);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const bool negative = text[0] == '-';
        const char* first = text.data() + (negative ? 1 : 0);
        double exact = 0;
        auto r = std::from_chars(first, text.data() + text.size(), exact);
        if (r.ec == std::errc::result_out_of_range) continue; // the C library's, tested elsewhere
        if (negative) exact = -exact;
        const double got = ParseNumber(text);
        ASSERT_EQ(std::memcmp(&got, &exact, sizeof got), 0) << text;
    }
}

} // namespace
