/*
 * Cuts numbers and names out of an expression text. Each reader starts at the caller's position,
 * clears the failure, checks the first character and moves the position behind the token it took.
 * When the first character does not fit, the position stays put.
 */
#include "calc/scanner.h"

#include "calc/calc.h"

namespace {

constexpr int MaxExponentDigits = 3;
constexpr int MaxExponent = 307;

} // namespace

bool IsOperatorChar(unsigned char c) {
    switch (c) {
    case '%': case '&': case ')': case '*': case '+': case '-': case '/': case '<': case '=':
    case '>': case '@': case '\\': case '^': case '{': case '|': case '}': case CurrencySign:
        return true;
    default:
        return false;
    }
}

int ScanNumber(std::string_view text, size_t& position, char* out, ScanFailure& failure) {
    failure = {};
    size_t start = position, i = position, n = text.size();
    if (!IsNumberStart(At(text, start))) {
        failure = {CalcNotANumberStart, static_cast<int>(start)};
        return -1;
    }
    while (i < n && IsDigit(text[i])) ++i;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i;
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t first = i;
        int exponent = 0;
        // At most four digits are accumulated, so a long run cannot overflow the int, while count
        // still covers them all.
        for (; i < n && IsDigit(text[i]); ++i)
            if (i - first < MaxExponentDigits + 1) exponent = exponent * 10 + (text[i] - '0');
        size_t count = i - first;
        // The exponent's sign plays no part: 1e-308 fails like 1e308. 1e007 passes with three
        // digits, 1e0007 fails.
        if (count < 1 || count > MaxExponentDigits || exponent > MaxExponent) {
            position = i;
            failure = {CalcBadNumber, static_cast<int>(start)};
            return -1;
        }
    }
    position = i;
    // Many digits before a passing exponent (99e307) still overflow the double range.
    int length = FiniteNumberText(TextToNumber(text.substr(start, i - start)), out);
    if (length < 0) failure = {CalcBadNumber, static_cast<int>(start)};
    return length;
}

std::string_view ScanIdentifier(std::string_view text, size_t& position, ScanFailure& failure) {
    failure = {};
    size_t start = position, i = position;
    if (!IsLetter(At(text, start))) {
        failure = {CalcNotALetter, static_cast<int>(start)};
        return {};
    }
    while (i < text.size() && (IsLetter(text[i]) || IsDigit(text[i]))) ++i;
    position = i;
    // The name is a view into text, valid only while the caller's buffer lives.
    return text.substr(start, i - start);
}
