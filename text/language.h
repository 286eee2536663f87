#pragma once
// The language of what the programs show: Czech, the texts' own language, or English, for
// which the window's catalogue of translations (ui/translations/zarnlab_en.ts) holds the
// texts. The window and the command line choose it by the same rule; network and data files
// keep the Czech texts whatever the choice.
#include <functional>

enum class UiLanguage { Czech, English };

// The language for the system's language settings, read through `variable` (a name such as
// "LANG" gives its value, or nullptr when it is unset): LANGUAGE first, a colon-separated list
// of preferences whose first English or Czech entry decides, then the locale of messages
// (LC_ALL, else LC_MESSAGES, else LANG). English for "en" and "en_*" values, Czech for
// everything else, "C" and "POSIX" included. As gettext does, an explicit "C" or "POSIX"
// locale overrides LANGUAGE.
UiLanguage ChooseUiLanguage(const std::function<const char*(const char*)>& variable);
// The same for this process's environment.
UiLanguage SystemUiLanguage();
