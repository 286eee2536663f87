#include "ui/screen_reader_names.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace {

struct Named {
    const char* control; // object name
    const char* name;    // Czech, in the window's translation context
    const char* describedBy = nullptr; // object name of a label whose whole text describes it
};

// The boxes by their captions, and the controls without a caption of their own (the settings
// panel's boxes are named by their captions as they are made).
const Named Names[] = {
    {"EditNet", QT_TRANSLATE_NOOP("BaseWindow", "Tvar neuronové sítě"), "Label1"},
    {"EditFce", QT_TRANSLATE_NOOP("BaseWindow", "Funkce"), "Label4"},
    {"EditOd", QT_TRANSLATE_NOOP("BaseWindow", "X od")},
    {"EditDo", QT_TRANSLATE_NOOP("BaseWindow", "X do")},
    {"EditPo", QT_TRANSLATE_NOOP("BaseWindow", "X po")},
    {"EditProcent", QT_TRANSLATE_NOOP("BaseWindow", "% učení")},
    {"EditPocet", QT_TRANSLATE_NOOP("BaseWindow", "Provést cyklů")},
    {"TrackBarProc", QT_TRANSLATE_NOOP("BaseWindow", "Podíl učených dat v procentech")},
    {"ProgressBar", QT_TRANSLATE_NOOP("BaseWindow", "Průběh učení")},
    {"BitBtnLoad", QT_TRANSLATE_NOOP("BaseWindow", "Načíst")},
    {"BitBtnSave", QT_TRANSLATE_NOOP("BaseWindow", "Uložit")},
    {"ImageIkona", QT_TRANSLATE_NOOP("BaseWindow", "Zarn")},
    {"StringGridData", QT_TRANSLATE_NOOP("BaseWindow", "Data"), "Label8"},
    {"Chart", QT_TRANSLATE_NOOP("BaseWindow", "Graf")},
    {"LearningChart", QT_TRANSLATE_NOOP("BaseWindow", "Průběh učení")},
    {"HorizonChart", QT_TRANSLATE_NOOP("BaseWindow", "Chyba podle horizontu")},
    {"ChartTabs", QT_TRANSLATE_NOOP("BaseWindow", "Pohledy na výsledky")},
    {"ComboAutoSaveBy", QT_TRANSLATE_NOOP("BaseWindow", "Podle které chyby ukládá Auto save")},
    {"ComboSelectBy", QT_TRANSLATE_NOOP("BaseWindow", "Podle které chyby se vybírá síť")},
    {"SpinHorizon", QT_TRANSLATE_NOOP("BaseWindow", "Kolik kroků dopředu (H)")},
    {"LabelSplit", QT_TRANSLATE_NOOP("BaseWindow", "Chyby učené a neučené části")},
    {"MainMenu", QT_TRANSLATE_NOOP("BaseWindow", "Hlavní nabídka")},
    // The menu bar's button for the menus that a narrow window has no room for.
    {"qt_menubar_ext_button", QT_TRANSLATE_NOOP("BaseWindow", "Další nabídky")},
};

} // namespace

void NameControlsForScreenReaders(QWidget* window) {
    for (const Named& n : Names) {
        auto* control = window->findChild<QWidget*>(QLatin1String(n.control));
        if (control == nullptr) continue;
        control->setAccessibleName(QCoreApplication::translate("BaseWindow", n.name));
        if (n.describedBy != nullptr)
            if (const auto* label = window->findChild<QLabel*>(QLatin1String(n.describedBy)))
                control->setAccessibleDescription(label->text());
    }
    // Every control with a hint is described by it (unless described above).
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->accessibleDescription().isEmpty() && !control->toolTip().isEmpty())
            control->setAccessibleDescription(control->toolTip());
}
