// The evaluator's number texts: 15 significant digits, written without allocating.
#include "calc/number_text.h"

#include "text/decimal_digits.h"
#include "text/text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int SignificantDigits = DecimalDigits::MaxPrecision;
// Fixed notation from 1E-4 up to below 1E15; exponent notation outside.
constexpr int SmallestFixedExponent = -4;
constexpr int LargestFixedExponent = SignificantDigits - 1;

} // namespace

size_t NumberToChars(double v, char* out) {
    if (!std::isfinite(v)) {
        const char* word = std::signbit(v) ? (std::isnan(v) ? "-NAN" : "-INF")
                                           : (std::isnan(v) ? "+NAN" : "+INF");
        std::memcpy(out, word, 4);
        return 4;
    }
    if (v == 0) { // -0 included
        out[0] = '0';
        return 1;
    }
    // The value correctly rounded to 15 significant digits, and the exponent of the rounded
    // value (9.999...E14 may become 1E15), which is what decides between fixed and exponent
    // notation.
    char* o = out;
    if (v < 0) *o++ = '-';
    const DecimalDigits rounded = RoundToSignificant(v, SignificantDigits);
    const char* digits = rounded.digits;
    const int count = rounded.count;
    int exponent = rounded.exponent;

    if (exponent >= SmallestFixedExponent && exponent <= LargestFixedExponent) {
        if (exponent >= 0) {
            int integerDigits = exponent + 1;
            for (int k = 0; k < integerDigits; ++k) *o++ = k < count ? digits[k] : '0';
            if (count > integerDigits) {
                *o++ = '.';
                for (int k = integerDigits; k < count; ++k) *o++ = digits[k];
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int k = -1; k > exponent; --k) *o++ = '0';
            for (int k = 0; k < count; ++k) *o++ = digits[k];
        }
    } else {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            for (int k = 1; k < count; ++k) *o++ = digits[k];
        }
        *o++ = 'E';
        if (exponent < 0) {
            *o++ = '-';
            exponent = -exponent;
        }
        o = std::to_chars(o, out + NumberTextCapacity, exponent).ptr;
    }
    return static_cast<size_t>(o - out);
}

std::string NumberToText(double v) {
    char buf[NumberTextCapacity];
    return std::string(buf, NumberToChars(v, buf));
}

double TextToNumber(std::string_view text) { return ParseNumber(text); }

namespace {

// Near the top of the double range, rounding to 15 digits can carry beyond it:
// 1.7976931348623157E308 is written 1.79769313486232E308, which reads back as an infinity.
constexpr double RoundingMayOverflow = 1.797e308;

} // namespace

int FiniteNumberText(double v, char* out) {
    if (!std::isfinite(v)) return -1;
    size_t length = NumberToChars(v, out);
    if (std::fabs(v) > RoundingMayOverflow && !std::isfinite(TextToNumber({out, length})))
        return -1;
    return static_cast<int>(length);
}
