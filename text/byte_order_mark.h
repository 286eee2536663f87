#pragma once
// The byte-order mark at the start of a text file: editors and spreadsheets put EF BB BF
// before UTF-8 text, FF FE or FE FF before UTF-16.
#include <cstddef>
#include <string_view>

enum class ByteOrderMark { None, Utf8, Utf16 };

// The mark that the bytes begin with, and in `length` how many bytes it takes.
inline ByteOrderMark ByteOrderMarkOf(std::string_view start, size_t& length) {
    length = 0;
    if (start.substr(0, 3) == "\xEF\xBB\xBF") {
        length = 3;
        return ByteOrderMark::Utf8;
    }
    if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") {
        length = 2;
        return ByteOrderMark::Utf16;
    }
    return ByteOrderMark::None;
}
