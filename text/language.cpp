/*
 * Reduces the locale variables to one of two languages by comparing prefixes, without copying a
 * string. The lookup is passed in, so the same rule serves the process's environment or values a
 * caller supplies. The views point into the strings the lookup returns, so these must stay valid
 * until the choice is made.
 */
#include "text/language.h"

#include <cstdlib>
#include <string_view>

namespace {

// A value that names a language: "en", "en_GB.UTF-8", "en@quot"...
bool Names(std::string_view value, std::string_view language) {
    if (value.substr(0, language.size()) != language) return false;
    if (value.size() == language.size()) return true;
    // The language code must end here: "en_GB" passes, "eng" does not.
    const char next = value[language.size()];
    return next == '_' || next == '.' || next == '@' || next == '-';
}

// The "C" and "POSIX" locales, with or without a character set ("C.UTF-8").
bool IsPlainLocale(std::string_view value) {
    return value == "POSIX" || Names(value, "C") || Names(value, "POSIX");
}

} // namespace

UiLanguage ChooseUiLanguage(const std::function<const char*(const char*)>& variable) {
    auto value = [&](const char* name) -> std::string_view {
        const char* text = variable(name);
        return text != nullptr ? std::string_view(text) : std::string_view();
    };
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    // With all three variables unset or empty this does not apply, and LANGUAGE is still
    // consulted.
    if (!locale.empty() && IsPlainLocale(locale)) return UiLanguage::Czech;

    std::string_view preferences = value("LANGUAGE");
    while (!preferences.empty()) {
        const size_t colon = preferences.find(':');
        const std::string_view entry = preferences.substr(0, colon);
        if (Names(entry, "en")) return UiLanguage::English;
        if (Names(entry, "cs")) return UiLanguage::Czech;
        if (colon == std::string_view::npos) break;
        // "fr:en_GB:cs" loses "fr:" here and then gives English.
        preferences.remove_prefix(colon + 1);
    }
    return Names(locale, "en") ? UiLanguage::English : UiLanguage::Czech;
}

UiLanguage SystemUiLanguage() {
    return ChooseUiLanguage([](const char* name) { return std::getenv(name); });
}
