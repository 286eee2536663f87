#pragma once
// The evaluator's number texts written into a caller's buffer, so that the hot path of an
// evaluation (one result text per operation) does not allocate.
#include <cstddef>

// Room for any number text: sign, 15 digits, point, "E-", three exponent digits.
constexpr size_t NumberTextCapacity = 32;

// Writes NumberToText(v) into out (at least NumberTextCapacity bytes); gives its length.
size_t NumberToChars(double v, char* out);
