#pragma once
// Inside the evaluator only: the characters of its language and the readers of its two
// kinds of token that are longer than a character, numbers and names.
#include <cstddef>
#include <string_view>

inline constexpr unsigned char CurrencySign = 164; // "¤" in Windows-1250

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsNumberStart(unsigned char c) { return IsDigit(c) || c == '.'; }
inline bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsOperatorChar(unsigned char c);
// The byte at i, 0 beyond the end.
inline unsigned char At(std::string_view text, size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// Why a reader stopped: an error code (CalcErrorCode) and the index where its token starts.
struct ScanFailure {
    int code = 0;
    int position = 0;
};

// Reads a number literal at position (advanced behind it) and writes its normalised number
// text into out (NumberTextCapacity bytes): its length, or -1 with the failure: code 5 when no
// number starts there, code 3 for a bad exponent (no digit, more than three digits, above 307)
// or a value beyond the double range.
int ScanNumber(std::string_view text, size_t& position, char* out, ScanFailure& failure);

// Reads a name (a letter or "_", then letters, digits and "_") at position (advanced); the
// empty text and code 4 when no letter stands there.
std::string_view ScanIdentifier(std::string_view text, size_t& position, ScanFailure& failure);
