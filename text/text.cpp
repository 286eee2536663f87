#include "text/text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "text/decimal_digits.h"

namespace {

// A field as read: the quotes around it dropped and each doubled quote inside taken once.
std::string Unquoted(std::string_view field, char quote) {
    if (field.size() >= 2 && field.front() == quote && field.back() == quote)
        field = field.substr(1, field.size() - 2);
    std::string result;
    result.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        result += field[i];
        if (field[i] == quote && i + 1 < field.size() && field[i + 1] == quote) ++i;
    }
    return result;
}

} // namespace

std::string GetField(std::string_view text, char separator, int index, char quote) {
    if (index < 0) return {};
    size_t start = 0;
    if (index > 0) {
        bool inside = false;
        int count = 0;
        start = text.size();
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == quote) {
                inside = !inside;
            } else if (text[i] == separator && !inside && ++count == index) {
                start = i + 1;
                break;
            }
        }
    }
    size_t end = start;
    for (bool inside = false; end < text.size(); ++end) {
        if (text[end] == quote) inside = !inside;
        else if (text[end] == separator && !inside) break;
    }
    return Unquoted(text.substr(start, end - start), quote);
}

std::vector<std::string> SplitFields(std::string_view text, char separator, char quote) {
    // GetField finds a field's start with the quotes of the whole text before it and reads it
    // with the quote state reset; at a field's start the two agree (a separator splits only
    // outside quotes), so one pass gives every field.
    std::vector<std::string> fields;
    auto take = [&](std::string_view field) {
        fields.push_back(Unquoted(field, quote));
    };
    size_t start = 0;
    bool inside = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == quote) {
            inside = !inside;
        } else if (text[i] == separator && !inside) {
            take(text.substr(start, i - start));
            start = i + 1;
        }
    }
    take(text.substr(start));
    return fields;
}

std::string QuoteField(std::string_view value, char separator, char quote) {
    if (value.find(separator) == std::string_view::npos &&
        value.find(quote) == std::string_view::npos)
        return std::string(value);
    std::string result(1, quote);
    for (char c : value) {
        result += c;
        if (c == quote) result += quote;
    }
    result += quote;
    return result;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    if (oldText.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    // The search goes on behind the hit in the source text, so "aaa" with "aa" replaced by "a"
    // gives "aa". The empty oldText had to be turned away above, as it would hit at the same
    // position for ever.
    for (size_t hit; (hit = text.find(oldText, pos)) != std::string_view::npos;
         pos = hit + oldText.size()) {
        result.append(text.substr(pos, hit - pos));
        result.append(newText);
    }
    result.append(text.substr(pos));
    return result;
}

int ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int count = 0;
    for (;;) {
        // Reads without locking the stream: no other thread may use `file` during the call.
        int c = getc_unlocked(file);
        // A last line without a line end is still delivered; the call after it gives -1.
        if (c == EOF) return count == 0 ? -1 : count;
        if (c == 0) continue;
        if (c == '\r' || c == '\n') {
            int next = getc_unlocked(file);
            int partner = c == '\r' ? '\n' : '\r';
            // A byte that is not the partner already belongs to the next line and is put back, so
            // "\n\n" ends two lines while "\r\n" ends one.
            if (next != EOF && next != partner) ungetc(next, file);
            return count;
        }
        line += static_cast<char>(c);
        ++count;
    }
}

namespace {

constexpr int FormatPrecision = 10;
// "%g" writes fixed notation for a rounded exponent from -4 up to below the precision.
constexpr int SmallestFixedExponent = -4;

// "%.10g" of a finite v into out (room for 32 bytes): its length; the digits of a v that is
// not zero in `d`.
size_t FormatNumberChars(double v, char* out, DecimalDigits& d) {
    char* o = out;
    if (std::signbit(v)) *o++ = '-';
    if (v == 0) {
        *o++ = '0';
        return size_t(o - out);
    }
    d = RoundToSignificant(v, FormatPrecision);
    const int x = d.exponent;
    if (x >= SmallestFixedExponent && x < FormatPrecision) {
        // Pieces of 16 bytes are copied whole and the length cut after them: out has the
        // room, and copies of a fixed size need no call.
        static constexpr char Zeros[16] = {'0', '0', '0', '0', '0', '0', '0', '0',
                                           '0', '0', '0', '0', '0', '0', '0', '0'};
        if (x >= 0) {
            std::memcpy(o, d.digits, 16);
            if (d.count <= x) std::memcpy(o + d.count, Zeros, 16);
            o += x + 1;
            if (d.count > x + 1) {
                *o++ = '.';
                std::memcpy(o, d.digits + x + 1, 16);
                o += d.count - x - 1;
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            std::memcpy(o, Zeros, 4);
            o += -x - 1;
            std::memcpy(o, d.digits, 16);
            o += d.count;
        }
        return size_t(o - out);
    }
    *o++ = d.digits[0];
    if (d.count > 1) {
        *o++ = '.';
        for (int k = 1; k < d.count; ++k) *o++ = d.digits[k];
    }
    *o++ = 'e';
    *o++ = x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;
    if (magnitude < 10) *o++ = '0'; // at least two exponent digits
    return size_t(std::to_chars(o, out + 32, magnitude).ptr - out);
}

} // namespace

std::string FormatNumber(double v) {
    if (!std::isfinite(v)) {
        const char* word = std::isnan(v) ? "NAN" : "INF";
        return std::string(std::signbit(v) ? "-" : "+") + word;
    }
    char buf[32];
    DecimalDigits digits;
    return std::string(buf, FormatNumberChars(v, buf, digits));
}

FormattedNumber FormatNumberWithValue(double v) {
    FormattedNumber number;
    if (!std::isfinite(v)) {
        // Words without a digit: ParseNumber reads 0.
        std::memcpy(number.chars, std::signbit(v) ? "-" : "+", 1);
        std::memcpy(number.chars + 1, std::isnan(v) ? "NAN" : "INF", 3);
        number.length = 4;
        return number;
    }
    DecimalDigits digits;
    number.length = FormatNumberChars(v, number.chars, digits);
    double magnitude = 0;
    if (v == 0 || DigitsToDouble(digits, magnitude))
        number.readBack = std::signbit(v) ? -magnitude : magnitude;
    else
        number.readBack = ParseNumber(number.Text());
    return number;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits that a 64-bit integer always holds.
constexpr int MaxMantissaDigits = 19;
// An exponent's digits are read up to this magnitude: far beyond the double range either way.
constexpr int ExponentLimit = 100000;
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Beyond the double range std::from_chars leaves the value unset; the C library's conversion
// gives the infinity or the underflowed value. Its decimal point follows the locale, so it is
// asked in the "C" locale.
double ConvertOutOfRange(std::string_view number) {
    // Created on the first call and kept for the rest of the run.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l needs a terminating NUL, which a view into a longer text lacks.
    std::string copy(number);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

} // namespace

double ParseNumber(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The digits as one integer as they are read (it is used only when there are few
    // enough digits for 64 bits), to be scaled by an exact power of ten.
    uint64_t mantissa = 0;
    const size_t start = i;
    for (; i < n && IsDigit(text[i]); ++i) mantissa = mantissa * 10 + uint64_t(text[i] - '0');
    const size_t integerEnd = i;
    size_t fractionStart = i;
    if (i < n && text[i] == '.') {
        fractionStart = ++i;
        for (; i < n && IsDigit(text[i]); ++i) mantissa = mantissa * 10 + uint64_t(text[i] - '0');
    }
    const size_t fractionEnd = i;
    const size_t digits = (integerEnd - start) + (fractionEnd - fractionStart);
    if (digits == 0) return 0.0;
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        bool negativeExponent = false;
        if (e < n && (text[e] == '+' || text[e] == '-')) negativeExponent = text[e++] == '-';
        if (e < n && IsDigit(text[e])) {
            for (; e < n && IsDigit(text[e]); ++e)
                if (exponent < ExponentLimit) exponent = exponent * 10 + (text[e] - '0');
            if (negativeExponent) exponent = -exponent;
            i = e;
        }
    }
    // Few digits, leading zeros included: the exact short conversion.
    double value = 0.0;
    const bool converted =
        digits <= MaxMantissaDigits &&
        ShortDecimalToDouble(mantissa, exponent - static_cast<int>(fractionEnd - fractionStart), value);
    if (!converted) {
        std::string_view number = text.substr(start, i - start);
        auto r = std::from_chars(number.data(), number.data() + number.size(), value);
        if (r.ec == std::errc::result_out_of_range) value = ConvertOutOfRange(number);
    }
    return negative ? -value : value;
}

size_t LeadingNumberLength(std::string_view text) {
    // The same grammar as ParseNumber's, without the conversion.
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i) ++digits;
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i) ++digits;
    if (digits == 0) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < n && IsDigit(text[e])) {
            while (e < n && IsDigit(text[e])) ++e;
            i = e;
        }
    }
    return i;
}

double ReadBackNumber(double v) {
    return FormatNumberWithValue(v).readBack;
}

bool IsNonFiniteNumber(std::string_view text) {
    // Only the whole word: "info", "nano" or "Nancy" are words like any other and read as 0.
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) ++begin;
    const std::string_view word = text.substr(begin, end - begin);
    auto is = [&](std::string_view upper) {
        if (word.size() != upper.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if ((word[i] >= 'a' && word[i] <= 'z' ? word[i] - 32 : word[i]) != upper[i]) return false;
        return true;
    };
    if (is("INF") || is("INFINITY") || is("NAN")) return true;
    // Catches digits too large for a double, such as "1e999".
    return !std::isfinite(ParseNumber(text));
}

int32_t LeadingInt(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    // Digits stop counting once the value reaches 2^31, so it stays below 2^35 and cannot overflow
    // 64 bits. The limit is one above the largest int32_t so that "-2147483648" comes out exactly;
    // larger values are clamped below.
    for (; i < n && IsDigit(text[i]); ++i)
        if (value < limit) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool ReadWholeDecimal(std::string_view text, double& value) {
    // ParseNumber's grammar over the whole text, with neither blanks before it nor a rest.
    const std::string number = ReplaceAll(text, ",", ".");
    if (number.empty() || IsBlank(number[0]) || LeadingNumberLength(number) != number.size())
        return false;
    value = ParseNumber(number);
    return std::isfinite(value);
}

std::string ShortestNumber(double v) {
    char text[400];
    const auto plain = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    if (plain.ec == std::errc() && plain.ptr - text <= 20) return std::string(text, plain.ptr);
    return std::string(text, size_t(std::to_chars(text, text + sizeof text, v).ptr - text));
}
