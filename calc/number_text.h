#pragma once
// The evaluator's number texts: every value between two of its steps is one. NumberToChars
// writes into a caller's buffer, so that the hot path of an evaluation (one result text per
// operation) does not allocate.
#include <cstddef>
#include <string>
#include <string_view>

// Room for any number text: sign, 15 digits, point, "E-", three exponent digits.
constexpr size_t NumberTextCapacity = 32;

// Number text: rounded to 15 significant digits, full stop, fixed notation for magnitudes
// from 0.0001 up to below 1E15, else "1.5E-7" form (no "+", no leading exponent zeros);
// trailing fraction zeros dropped; zero is "0". Non-finite values give "+INF", "-INF",
// "+NAN" or "-NAN" (which read back as 0); the evaluator never produces them itself.
std::string NumberToText(double v);

// Writes NumberToText(v) into out (at least NumberTextCapacity bytes); gives its length.
size_t NumberToChars(double v, char* out);

// The longest leading decimal number of the text, 0 when there is none (1,5 reads as 1).
double TextToNumber(std::string_view text);

// The number text of a value that is to be read again, into out (at least NumberTextCapacity
// bytes): its length, or -1 when the value is not finite or its text would not read back as a
// finite number.
int FiniteNumberText(double v, char* out);
