/*
 * Converts between Windows-1250 bytes and UTF-8 through one table that holds both directions,
 * filled from iconv on first use and only read afterwards. Bytes below 0x80 are the same in both
 * encodings and bypass it. The way to UTF-8 cannot fail; the strict way back stops at the first
 * sequence it cannot convert, and the lenient one tries the strict one on the whole text, then
 * again piece by piece.
 */
#include "text/cp1250.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <unordered_map>

namespace {

// Upper half of Windows-1250 as code points, built once from the C library's converter.
struct Cp1250Table {
    std::array<char32_t, 128> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;

    Cp1250Table() {
        iconv_t cd = iconv_open("UTF-32LE", "CP1250");
        for (int b = 0x80; b <= 0xFF; ++b) {
            char32_t cp = static_cast<char32_t>(b); // undefined byte: C1 control of that value
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                char in = static_cast<char>(b);
                unsigned char out[4];
                char* inp = &in;
                char* outp = reinterpret_cast<char*>(out);
                size_t inLeft = 1, outLeft = 4;
                // A result counts only when it fills all four bytes, one UTF-32 code point; naming
                // the byte order in "UTF-32LE" keeps a byte order mark out of the output.
                if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) &&
                    outLeft == 0)
                    cp = out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24;
                // Puts the converter back in its initial state, so that a byte that failed cannot
                // affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
            toUnicode[b - 0x80] = cp;
            fromUnicode.emplace(cp, static_cast<unsigned char>(b));
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

const Cp1250Table& Table() {
    static const Cp1250Table table;
    return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For example U+010D gives 0xC0 | 4 = 0xC4, then 0x80 | 0x0D = 0x8D.
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; returns its length, 0 when it is malformed.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    size_t len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this must come before the loop,
    // which reads the following bytes unchecked.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // `min` refuses overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values
    // past U+10FFFF are not characters either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

std::string Cp1250ToUtf8(std::string_view text) {
    const auto& table = Table();
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else AppendUtf8(out, table.toUnicode[b - 0x80]);
    }
    return out;
}

bool Utf8ToCp1250(std::string_view text, std::string& out, std::string* bad) {
    const auto& table = Table();
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            // A malformed sequence has no known length, so only its first byte is reported.
            if (bad) *bad = std::string(text.substr(i, 1));
            return false;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            auto it = table.fromUnicode.find(cp);
            if (it == table.fromUnicode.end()) {
                if (bad) *bad = std::string(text.substr(i, len));
                return false;
            }
            out += static_cast<char>(it->second);
        }
        i += len;
    }
    return true;
}

std::string Win1250(std::string_view utf8) {
    std::string out;
    if (Utf8ToCp1250(utf8, out)) return out;
    // The failed attempt may have left a converted beginning in `out`, so the result is built
    // afresh.
    std::string fallback;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
        std::string piece;
        // Near the end substr shortens the piece by itself. A three-byte character that the table
        // lacks becomes a single "?", not three.
        fallback += Utf8ToCp1250(utf8.substr(i, len), piece) ? piece : "?";
        i += len;
    }
    return fallback;
}
