#pragma once
// Text and number helpers shared by every layer. Texts are 8-bit (Windows-1250) byte strings.
// None of these report errors: a missing field is an empty text, an unreadable number is 0.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Field `index` (0-based) of a text split at `separator`, honouring `quote` (a separator
// between quotes does not split, a doubled quote reads as one, enclosing quotes are dropped).
// A negative or missing index gives the empty text.
std::string GetField(std::string_view text, char separator, int index, char quote);

// Every field of the text, each as GetField with its index gives it, in one pass; a text
// without a separator is one field (the empty text too).
std::vector<std::string> SplitFields(std::string_view text, char separator, char quote);

// The value, quoted so that GetField with the same separator and quote gives it back:
// unchanged unless it holds the separator or the quote character.
std::string QuoteField(std::string_view value, char separator, char quote);

// Every occurrence of oldText replaced by newText, left to right; inserted text is not
// searched again. An empty oldText changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);

// Reads one line from a file opened without newline translation. CR, LF, CR LF and LF CR each
// end one line; NUL bytes are dropped. Gives the number of bytes stored in `line` (0 for an
// empty line), or -1 at the end of the file when nothing was read.
int ReadLine(std::FILE* file, std::string& line);

// "%.10g" with a full stop whatever the locale; non-finite values as "+INF", "-INF", "+NAN",
// "-NAN".
std::string FormatNumber(double v);

// The longest leading decimal number of the text (leading white space skipped, optional sign,
// digits with optional "." and fraction, optional exponent); 0 when there is none. Decimal
// only: no hexadecimal, no "inf" or "nan" words. A magnitude beyond the double range reads as
// an infinity, as the C library's conversion gives it.
double ParseNumber(std::string_view text);

// The length of the text's leading decimal number as ParseNumber reads it, the white space
// and sign before it included; 0 when the text does not begin with one (ParseNumber then
// reads 0 for want of a number, not because the text says 0).
size_t LeadingNumberLength(std::string_view text);

// FormatNumber's text of v kept in place, with the value that ParseNumber reads back from it,
// for loops that write a number's cell and go on with the value the cell holds.
struct FormattedNumber {
    char chars[32];
    size_t length = 0;
    double readBack = 0; // ParseNumber(Text()), bit for bit
    std::string_view Text() const { return {chars, length}; }
};
FormattedNumber FormatNumberWithValue(double v);

// ParseNumber(FormatNumber(v)), bit for bit, without building a string: the value a cell that
// FormatNumber wrote reads back as (a non-finite value's word reads back as 0). For loops that
// feed a result back as its cell text would give it, once per step.
double ReadBackNumber(double v);

// True when the whole text is one finite decimal number as a script or a box gives it: an
// optional sign, digits with a decimal point or comma (0,5 is 0.5), an optional exponent, and
// nothing else (no blanks, no "inf" or "nan", no hexadecimal); `value` then holds it.
bool ReadWholeDecimal(std::string_view text, double& value);

// The shortest decimal text that reads back as the same double, without an exponent while
// that takes at most 20 characters ("0.1", "0.0001", "1e-30"): for settings a file keeps
// exactly.
std::string ShortestNumber(double v);

// True when the text's leading number stands for a value that is not finite: the whole word
// INF, INFINITY or NAN (any letter case, an optional sign, blanks around; FormatNumber writes
// "+INF" and "-NAN"), which ParseNumber would read as 0, or a decimal number beyond the double
// range, which it reads as an infinity. Other words ("info", "nano") are not: they read as 0.
// Readers that must not make up a value check this first.
bool IsNonFiniteNumber(std::string_view text);

// The standard leading-integer reading: leading white space skipped, optional sign, decimal
// digits up to the first other character; 0 without digits ("7x" gives 7, "1,5" gives 1).
// Values beyond the 32-bit range are clamped to it.
int32_t LeadingInt(std::string_view text);
