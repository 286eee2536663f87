#pragma once
// Windows-1250 <-> UTF-8, used only where texts leave or enter the program (Qt, the terminal,
// the command line, file names).
#include <string>
#include <string_view>

// Every byte maps to one character; the five bytes that Windows-1250 leaves undefined map to
// the C1 control characters of the same value, so that any byte string survives a round trip.
std::string Cp1250ToUtf8(std::string_view text);

// Converts UTF-8 to Windows-1250. Returns false, leaving `out` unspecified, when the input is
// not valid UTF-8 or holds a character that Windows-1250 cannot represent; `bad` (when given)
// then receives that character as UTF-8 (or the offending bytes).
bool Utf8ToCp1250(std::string_view text, std::string& out, std::string* bad = nullptr);

// A UTF-8 text that Windows-1250 can hold, converted to it: for the program's own Czech
// captions and messages written in the (UTF-8) sources. A character outside Windows-1250 is a
// programming error and becomes "?".
std::string Win1250(std::string_view utf8);
