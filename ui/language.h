#pragma once
// The interface's language (text/language.h) installed into the window. The captions are
// written in Czech, the interface's own language; an English translation is built into the
// program and chosen for an English system.
#include "text/language.h"

class QCoreApplication;

// Installs the translations of `language` into the application: for Czech, Qt's own Czech
// texts (the standard dialogs and buttons) where Qt's translations are installed; for English,
// the program's English translation, which is built into it. Gives false when a translation
// could not be loaded (the interface then stays in Czech, or Qt's dialogs in English).
bool InstallTranslations(QCoreApplication& application, UiLanguage language);
// Removes the translations that InstallTranslations installed (the tests switch languages).
void RemoveTranslations(QCoreApplication& application);
