/*
 * Parses the embedded translation file once and answers lookups of a Czech text within a context.
 * Read cuts the text into nested elements with Element, which returns views into it, and Unescaped
 * turns those views into the strings the map owns. EnglishText builds the map on its first call
 * and afterwards only searches it; CliMessageText looks message patterns up there unless the
 * language is Czech.
 */
#include "cli/catalogue.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "catalogue_text.h"
#include "text/cp1250.h"

namespace {

using Catalogue = std::map<std::pair<std::string, std::string>, std::string, std::less<>>;

// The text of an XML element's content with its entities replaced: the five named ones and
// numeric character references (UTF-8).
std::string Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An entity runs from '&' to the next ';'. A '&' with no ';' after it is copied as an
        // ordinary character.
        const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            out += text[i];
            continue;
        }
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        static const std::pair<std::string_view, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        bool known = false;
        for (const auto& [name, c] : named)
            if (entity == name) {
                out += c;
                known = true;
            }
        // The number becomes UTF-8 bytes: "&#233;" is 0xE9, below 0x800, and gives 0xC3 0xA9.
        if (!known && entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string digits(entity.substr(hex ? 2 : 1));
            const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
            std::string utf8;
            if (code < 0x80) {
                utf8 += char(code);
            } else if (code < 0x800) {
                utf8 += char(0xC0 | (code >> 6));
                utf8 += char(0x80 | (code & 0x3F));
            } else {
                utf8 += char(0xE0 | (code >> 12));
                utf8 += char(0x80 | ((code >> 6) & 0x3F));
                utf8 += char(0x80 | (code & 0x3F));
            }
            out += utf8;
            known = true;
        }
        if (!known) {
            // Keeps only the '&'; the rest of the unknown entity follows as plain text in later
            // passes.
            out += text[i];
            continue;
        }
        // Going on after the ';' leaves the replacement unscanned, so "&amp;lt;" gives "&lt;" and
        // not "<".
        i = end;
    }
    return out;
}

// The content of the next element `tag` at or after `at`, which moves past it; nothing when
// there is none before `limit`. The opening tag may carry attributes.
std::optional<std::string_view> Element(std::string_view text, std::string_view tag, size_t& at,
                                        size_t limit, std::string_view* attributes = nullptr) {
    std::string open = "<";
    open += tag;
    // A failed find gives npos, the largest size_t, so the comparison with the limit also ends the
    // loop.
    for (size_t start = text.find(open, at); start < limit; start = text.find(open, start + 1)) {
        const size_t after = start + open.size();
        // The tag's name must end here, or a search for "name" would stop at a longer one such as
        // "<names>".
        if (after >= text.size() || (text[after] != '>' && text[after] != ' ')) continue;
        const size_t close = text.find('>', after);
        if (close == std::string_view::npos || close > limit) return std::nullopt;
        if (attributes) *attributes = text.substr(after, close - after);
        if (text[close - 1] == '/') { // an empty element
            at = close + 1;
            return std::string_view();
        }
        std::string end = "</";
        end.append(tag).append(">");
        // The first closing tag ends the content, which relies on no element holding another of
        // its own name.
        const size_t stop = text.find(end, close + 1);
        if (stop == std::string_view::npos || stop > limit) return std::nullopt;
        // The position moves only when an element is returned; a failed search leaves it where it
        // was.
        at = stop + end.size();
        return text.substr(close + 1, stop - close - 1);
    }
    return std::nullopt;
}

// Every finished translation of the catalogue, by context and source.
Catalogue Read(std::string_view text) {
    Catalogue catalogue;
    size_t at = 0;
    while (const auto context = Element(text, "context", at, text.size())) {
        // Positions start again at 0 on each level, since Element is given only the enclosing
        // element's content.
        size_t in = 0;
        const auto name = Element(*context, "name", in, context->size());
        if (!name) continue;
        while (const auto message = Element(*context, "message", in, context->size())) {
            size_t m = 0;
            std::string_view attributes;
            const auto source = Element(*message, "source", m, message->size());
            const auto translation =
                Element(*message, "translation", m, message->size(), &attributes);
            // An unfinished or vanished entry is no translation yet.
            if (!source || !translation || translation->empty() ||
                attributes.find("type=") != std::string_view::npos)
                continue;
            // When a context repeats a source, emplace keeps the first translation.
            catalogue.emplace(std::pair(Unescaped(*name), Unescaped(*source)),
                              Unescaped(*translation));
        }
    }
    return catalogue;
}

} // namespace

const std::string* EnglishText(std::string_view scope, std::string_view czech) {
    // The map does not change after this, so the pointers handed out stay valid while the program
    // runs.
    static const Catalogue catalogue = Read(CatalogueText);
    const auto found = catalogue.find(std::pair(std::string(scope), std::string(czech)));
    return found != catalogue.end() ? &found->second : nullptr;
}

UiLanguage CliLanguage() {
    static const UiLanguage language = SystemUiLanguage();
    return language;
}

std::string CliMessageText(const Message& message) {
    if (CliLanguage() == UiLanguage::Czech) return Cp1250ToUtf8(FormatMessage(message));
    return TranslatedMessage(message, [](const char* pattern) {
        const std::string* english = EnglishText(MessageScope, pattern);
        return english ? *english : std::string(pattern);
    });
}
