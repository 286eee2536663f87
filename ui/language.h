#pragma once
// The interface's language. The captions are written in Czech, the interface's own language;
// an English translation is built into the program and chosen for an English system. Network
// and data files, and the command-line program, keep the Czech texts whatever the choice.
#include <functional>

class QCoreApplication;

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

// Installs the translations of `language` into the application: for Czech, Qt's own Czech
// texts (the standard dialogs and buttons) where Qt's translations are installed; for English,
// the program's English translation, which is built into it. Gives false when a translation
// could not be loaded (the interface then stays in Czech, or Qt's dialogs in English).
bool InstallTranslations(QCoreApplication& application, UiLanguage language);
// Removes the translations that InstallTranslations installed (the tests switch languages).
void RemoveTranslations(QCoreApplication& application);
