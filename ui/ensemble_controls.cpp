/*
 * Keeps a spin box in step with the workbench's count of networks. A change by the user goes
 * through the gate as a command, and Refresh then copies the workbench's count back, so the
 * workbench alone decides the value and a refused change snaps back. Refresh blocks the box's
 * signals meanwhile, or the copy could return as another command.
 */
#include "ui/ensemble_controls.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

#include "ui/settings_panel.h"

EnsembleControls::EnsembleControls(QWidget* parent, TFormBase& workbench, RunCommand run,
                                   QList<QWidget*> resting)
    : QObject(parent), workbench(workbench), run(std::move(run)), resting(std::move(resting)) {
    box = NewSpinBox(parent, "SpinEnsemble", 1, MaxEnsembleMembers, tr("vyp."));
    caption = NewCaption(box, "LabelEnsemble", tr("Ensemble"), Hint());
    // Connected only after the box is made, so setting up its range and first value sends no
    // command.
    connect(box, &QSpinBox::valueChanged, this, [this](int members) { Changed(members); });
}

QString EnsembleControls::Hint() {
    return tr("Kolik sítí stejného tvaru a nastavení naučí jedno „Naučit“ vedle sebe, každou "
              "na vlastním vlákně a z vlastního odvozeného seedu (seed + (m - 1) · 2^32); "
              "tabulka, chyby a graf pak ukazují průměr jejich předpovědí a graf kolem "
              "Y out pás jejich rozptylu (nejmenší až největší předpověď členů). "
              "Uložit zapíše každou síť do NAZEV-m.ini a rejstřík do NAZEV.ini, Načíst "
              "rejstříku načte celý soubor. Auto učení opakuje běhy celého souboru; Auto save "
              "a trpělivost stojí (průměr není jedna síť, kterou by šlo uložit nebo vrátit). "
              "vyp. (1): jedna síť");
}

QString EnsembleControls::SpreadText(const WorkbenchResults& results) {
    if (results.ensembleMembers <= 0) return {};
    // Four significant digits: 0.0123456 reads as 0.01235.
    auto number = [](double v) { return QString::number(v, 'g', 4); };
    auto part = [&](const QString& name, const MeanErrorsSpread& s) {
        return s.has ? QLatin1Char('\n') + tr("%1: sd %2, nejmenší %3, největší %4")
                                             .arg(name, number(s.error.sd), number(s.error.min),
                                                  number(s.error.max))
                     : QString();
    };
    // Each part that has a spread starts a line of its own, and a part without one adds nothing.
    const PredictionErrorsSpread& s = results.ensembleSpread;
    return tr("Chyby jsou chybami průměru %1 sítí; rozptyl vlastních chyb Y out členů:")
               .arg(results.ensembleMembers) +
           part(tr("celá tabulka"), s.whole) + part(tr("učená"), s.learned) +
           part(tr("neučená"), s.unseen);
}

QList<QWidget*> EnsembleControls::Widgets() const {
    return {caption, box};
}

void EnsembleControls::AddTo(SettingsPanel& panel) {
    // Below the forecast, whose numbers the ensemble's mean gives: a column of its own would
    // widen the window past a 1024-pixel screen.
    panel.AddSelection(caption, box);
}

void EnsembleControls::Changed(int members) {
    if (members == workbench.EnsembleSize()) return;
    // The command captures by reference, `members` included, so the gate has to run it before
    // returning and must not keep it for later.
    run([&] { workbench.EnsembleSizeChange(box, members); });
    // Refused (a run is on) or done: the box says what holds.
    Refresh(workbench.TrainingOn());
}

void EnsembleControls::Refresh(bool running) {
    {
        const QSignalBlocker blocker(box);
        box->setValue(workbench.EnsembleSize());
    }
    box->setEnabled(!running);
    // Both outcomes are set here, so going back to a single network enables these controls again.
    for (QWidget* widget : resting) widget->setEnabled(!workbench.EnsembleOn());
}
