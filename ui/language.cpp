/*
 * Puts one Qt translation into the running application and takes it out again. Two static slots
 * own the installed translators, and since installing empties both first, at most one is filled at
 * a time.
 */
#include "ui/language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The translators installed into the application; they live until removed.
std::unique_ptr<QTranslator>& QtTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
std::unique_ptr<QTranslator>& ProgramTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

bool Install(QCoreApplication& application, std::unique_ptr<QTranslator>& slot,
             const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder) || !application.installTranslator(translator.get()))
        return false;
    // The application keeps just a pointer, so the slot has to hold the translator from here on;
    // after a failure the slot stays empty and the local object is destroyed.
    slot = std::move(translator);
    return true;
}

} // namespace

bool InstallTranslations(QCoreApplication& application, UiLanguage language) {
    // Done before loading, so a failed load leaves neither language's translator behind.
    RemoveTranslations(application);
    if (language == UiLanguage::English)
        return Install(application, ProgramTranslator(), QStringLiteral("zarnlab_en"),
                       QStringLiteral(":/i18n"));
    return Install(application, QtTranslator(), QStringLiteral("qtbase_cs"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void RemoveTranslations(QCoreApplication& application) {
    for (std::unique_ptr<QTranslator>* slot : {&QtTranslator(), &ProgramTranslator()}) {
        if (*slot) application.removeTranslator(slot->get());
        slot->reset();
    }
}
