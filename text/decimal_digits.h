#pragma once
// The decimal digits of a double correctly rounded to a number of significant digits, as
// printf's "%.{precision - 1}e" gives them, for the number texts that every table cell and
// every step of the evaluator is written as. Also the exact reading of short decimal numbers.
#include <cstdint>

struct DecimalDigits {
    static constexpr int MaxPrecision = 15;
    // The first `count` are the significant digits ('0'..'9'), the first not '0' and the last
    // not '0' either (trailing zeros are dropped; count >= 1). The room beyond them lets a
    // reader copy a fixed 16 bytes from any digit on.
    char digits[2 * 16];
    int count = 0;
    // The value is digits[0].digits[1]digits[2]... times ten to this power.
    int exponent = 0;
    uint64_t whole = 0; // the digits as one integer
};

// |v| rounded to `precision` significant digits (1 ..  MaxPrecision), half-way cases as the
// standard library's to_chars gives them. v must be finite and not zero.
DecimalDigits RoundToSignificant(double v, int precision);

// The digits' value correctly rounded to a double, as reading their text gives it, when
// ShortDecimalToDouble can take it; false otherwise.
bool DigitsToDouble(const DecimalDigits& digits, double& value);

// mantissa * 10^exponent10 exactly rounded, when a single floating-point operation gives it:
// the mantissa at most 2^53 and the power of ten exact (|exponent10| <= 22). False otherwise,
// and the caller takes the general conversion.
bool ShortDecimalToDouble(uint64_t mantissa, int exponent10, double& value);
