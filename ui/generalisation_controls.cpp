/*
 * Gives the user the settings that decide when automatic training stops, which network is kept and
 * how far to forecast, and turns the last evaluation into short text. Data flows two ways: a
 * changed box goes straight to a workbench setter, and Refresh reads the program state back into
 * the split label and two tooltips without touching the boxes. The text builders are static and
 * need just their arguments, so they work without a window. Place and AddTo divide the controls
 * between the row above the table and the settings panel.
 */
#include "ui/generalisation_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include "text/text.h"
#include "ui/ensemble_controls.h"
#include "ui/settings_panel.h"

namespace {

QString Number(double v) {
    return QString::fromStdString(FormatNumber(v));
}

// "učená A / neučená B" for one pair of means; a part without rows shows "–".
QString Pair(bool hasLearned, double learned, bool hasUnseen, double unseen) {
    // Numbers here come from FormatNumber, unlike the split line's four digits. A missing part is
    // replaced by the dash before its value is formatted, so whatever the value holds without rows
    // is not shown.
    return GeneralisationControls::tr("učená %1 / neučená %2")
        .arg(hasLearned ? Number(learned) : QStringLiteral("–"),
             hasUnseen ? Number(unseen) : QStringLiteral("–"));
}

} // namespace

GeneralisationControls::GeneralisationControls(QWidget* window, TFormBase& workbench,
                                               QWidget* countLabel)
    : QObject(window), workbench(workbench), countLabel(countLabel) {
    // The widgets are children of the window, not of this object, because they are drawn in it. Qt
    // deletes them with the window, as it does this object, so there is no destructor to write.
    split = new QLabel(window);
    split->setObjectName(QStringLiteral("LabelSplit"));
    split->setTextFormat(Qt::PlainText);
    split->setStyleSheet(QStringLiteral("color: #505050"));
    split->setToolTip(SplitHint());

    patience = NewSpinBox(window, "SpinPatience", 0, 9999, tr("vyp."));
    patienceCaption = NewCaption(
        patience, "LabelPatience", tr("Trpělivost"),
        tr("Počet běhů Auto učení za sebou, které nezlepšily průměrnou chybu |Y out - Y| "
           "neučené části (řádků za učenou částí, které učení nikdy nevidělo): po tolika "
           "bězích Auto učení skončí samo a vrátí síť s nejmenší touto chybou, běh, který "
           "průběh učení značí jako nejlepší, nebo síť, ze které začalo (z paměti, ne ze "
           "souboru). vyp. (0): učí se, dokud políčko neodškrtnete"));
    // The lambda needs "this->" because the constructor's parameter has the same name as the
    // member and would hide it. The member is a reference, so the workbench has to outlive the
    // controls.
    connect(patience, &QSpinBox::valueChanged, this,
            [this](int runs) { this->workbench.SetPatience(runs); });

    autoSaveBy = new QComboBox(window);
    autoSaveBy->setObjectName(QStringLiteral("ComboAutoSaveBy"));
    autoSaveBy->addItem(tr("Auto save: celá tabulka"));
    autoSaveBy->addItem(tr("Auto save: neučená část"));
    autoSaveBy->setToolTip(
        tr("Podle které průměrné chyby Y ukládá Auto save: celé tabulky (jako popisek "
           "„Chyba Y out“), nebo jen neučené části, tedy síť, která nejlépe zobecňuje"));
    // Connected after the items are added: the first addItem moves the current index from -1 to 0,
    // and that signal would otherwise call the workbench while the window is still being built.
    // The leading "::" reaches the enum, which the accessor AutoSaveBy() hides inside the class.
    connect(autoSaveBy, &QComboBox::currentIndexChanged, this, [this](int index) {
        this->workbench.SetAutoSaveBy(index == 1 ? ::AutoSaveBy::Unseen : ::AutoSaveBy::Whole);
    });

    validation = NewSpinBox(window, "SpinValidation", 0, 100, tr("vyp."));
    validationCaption = NewCaption(
        validation, "LabelValidation", tr("Validace %"),
        tr("Kolik procent neučených řádků (od prvního za učenou částí) tvoří validační část; "
           "zbytek je testovací část. Trpělivost, Auto save podle neučené části a výběr sítě "
           "se řídí validační částí a testovací nikdy nečtou, takže její chyby zůstávají "
           "poctivým odhadem. vyp. (0): celá neučená část je testovací. Platí od dalšího "
           "výpočtu"));
    connect(validation, &QSpinBox::valueChanged, this,
            [this](int percent) { this->workbench.SetValidationPercent(percent); });

    selectBy = new QComboBox(window);
    selectBy->setObjectName(QStringLiteral("ComboSelectBy"));
    selectBy->addItem(tr("Výběr: 1 krok"));
    selectBy->addItem(tr("Výběr: horizont"));
    selectBy->addItem(tr("Výběr: uzavřená smyčka"));
    selectBy->setToolTip(
        tr("Podle které chyby vybírají síť trpělivost a Auto save podle neučené části: "
           "1 krok (každý řádek ze skutečných hodnot před ním), průměr chyby podle horizontu, "
           "nebo uzavřená smyčka od začátku tabulky (dřívější pravidlo, u naučené sítě "
           "chaotické)"));
    connect(selectBy, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is the position in the addItem calls above, so a new or moved item has to be
        // matched here. An index other than 1 or 2, including -1 for no choice, gives OneStep.
        this->workbench.SetSelectBy(index == 1   ? ::SelectBy::Horizon
                                    : index == 2 ? ::SelectBy::ClosedLoop
                                                 : ::SelectBy::OneStep);
    });

    forecast = NewSpinBox(window, "SpinForecast", 0, 1000000, tr("vyp."));
    forecastCaption = NewCaption(
        forecast, "LabelForecast", tr("Předpověď"),
        tr("Kolik kroků za poslední řádek tabulky síť předpoví, na vlastních výstupech od "
           "posledních skutečných hodnot; X pokračuje krokem funkce nebo rozestupem posledních "
           "dvou X souboru. Graf ji kreslí jako řadu „Předpověď“. vyp. (0): žádná. Platí od "
           "dalšího výpočtu"));
    connect(forecast, &QSpinBox::valueChanged, this,
            [this](int steps) { this->workbench.SetForecastSteps(steps); });
}

QString GeneralisationControls::SplitHint() {
    return tr("Průměrná chyba |Y norm out - Y norm| zvlášť pro řádky, na kterých se síť učila "
              "(učená část, podle posuvníku), a pro řádky za nimi, které učení nikdy nevidělo "
              "(neučená část): když neučená roste, zatímco učená klesá, síť se přeučuje");
}

// Reads the closed-loop errors in normalised units, the ones the label beside it is about. Four
// significant digits keep the line short: 0.0871234 is shown as 0.08712.
QString GeneralisationControls::SplitText(const WorkbenchResults& r) {
    if (!r.errors.Has()) return {};
    const PredictionErrors& e = r.errors.closedLoop;
    auto shortNumber = [](bool has, double v) {
        return has ? QString::number(v, 'g', 4) : QStringLiteral("–");
    };
    // The three-part form replaces the unseen mean by its two halves. If validation takes every
    // unseen row, the test part has none and reads "–".
    if (e.validation.has)
        return tr("učená %1 / validační %2 / testovací %3")
            .arg(shortNumber(e.learned.has, e.learned.errorNorm),
                 shortNumber(e.validation.has, e.validation.errorNorm),
                 shortNumber(e.test.has, e.test.errorNorm));
    return tr("učená %1 / neučená %2")
        .arg(shortNumber(e.learned.has, e.learned.errorNorm),
             shortNumber(e.unseen.has, e.unseen.errorNorm));
}

// Each line starts with its own line break, so the result can be appended to a tooltip as it is,
// and an evaluation without parts adds nothing. A value needs both rows and a defined NMSE;
// otherwise it is a dash.
QString GeneralisationControls::BaselineText(const EvaluationErrors& errors) {
    auto nmse = [](const MeanErrors& m) {
        return m.has && m.hasNmse ? QString::number(m.nmse, 'g', 4) : QStringLiteral("–");
    };
    QString out;
    // Pointers to members let one loop pick the same part out of four PredictionErrors: closedLoop
    // to decide whether the part exists, and the three one-step results for the numbers.
    const std::pair<QString, MeanErrors PredictionErrors::*> parts[] = {
        {tr("učená"), &PredictionErrors::learned},
        {tr("validační"), &PredictionErrors::validation},
        {tr("testovací"), &PredictionErrors::test},
    };
    for (const auto& [name, part] : parts) {
        if (!(errors.closedLoop.*part).has) continue;
        out += QLatin1Char('\n') +
               tr("NMSE %1 (1 krok): síť %2 / AR %3 / persistence %4")
                   .arg(name, nmse(errors.oneStep.*part), nmse(errors.autoregression.*part),
                        nmse(errors.persistence.*part));
    }
    return out;
}

// The record's values are strings and are shown as stored, without parsing. A missing seed drops
// its whole phrase, while other missing values become "–": seed "7", cycles "500" and an empty run
// count give "seed 7, 500 cyklů v – bězích".
QString GeneralisationControls::RecordText(const TrainingRecord& record) {
    if (record.Empty()) return {};
    auto text = [](const std::string& value) {
        return value.empty() ? QStringLiteral("–") : QString::fromStdString(value);
    };
    QString out = tr("Jak byla síť ze souboru naučena:") + QLatin1Char('\n');
    if (!record.seed.empty()) out += tr("seed %1, ").arg(text(record.seed));
    out += tr("%1 cyklů v %2 bězích").arg(text(record.cycles), text(record.runs)) +
           QLatin1Char('\n') +
           tr("chyba Y out %1 (učená %2 / neučená %3)")
               .arg(text(record.error), text(record.errorLearned), text(record.errorUnseen));
    return out;
}

void GeneralisationControls::Refresh(const ProgramState& state) {
    const WorkbenchResults& r = state.results;
    // Set before the early return below, since a network can have a file record while there are no
    // errors to show. Once the training count is known the tooltip is cleared, so the record of an
    // earlier file does not linger.
    countLabel->setToolTip(r.trainingCountKnown ? QString() : RecordText(state.loadedRecord));
    split->setText(SplitText(r));
    // Place only moves this label and no layout sizes it, so its width has to follow the new text
    // here or a longer line would be cut off.
    split->adjustSize();
    if (!r.errors.Has()) {
        // Falls back to the bare explanation, so the numbers of an earlier evaluation do not stay
        // in the tooltip.
        split->setToolTip(SplitHint());
        return;
    }
    const PredictionErrors& e = r.errors.closedLoop;
    QString hint = SplitHint() + QLatin1Char('\n') +
                   tr("řádků: učená %1 / neučená %2").arg(e.learned.rows).arg(e.unseen.rows) +
                   QLatin1Char('\n') +
                   tr("Y norm out: %1")
                       .arg(Pair(e.learned.has, e.learned.errorNorm, e.unseen.has,
                                 e.unseen.errorNorm)) +
                   QLatin1Char('\n') +
                   tr("Y out: %1").arg(Pair(e.learned.has, e.learned.error, e.unseen.has,
                                            e.unseen.error));
    // The lines above are closed-loop means; this one is marked "1 krok" because it has the same
    // units but comes from the one-step predictions.
    if (r.errors.oneStep.whole.has) {
        const PredictionErrors& s = r.errors.oneStep;
        hint += QLatin1Char('\n') +
                tr("Y out (1 krok): %1")
                    .arg(Pair(s.learned.has, s.learned.error, s.unseen.has, s.unseen.error));
    }
    if (e.validation.has)
        hint += QLatin1Char('\n') +
                tr("Y out: validační %1 / testovací %2")
                    .arg(Number(e.validation.error),
                         e.test.has ? Number(e.test.error) : QStringLiteral("–"));
    hint += BaselineText(r.errors);
    if (r.ensembleMembers > 0) hint += QLatin1Char('\n') + EnsembleControls::SpreadText(r);
    // Run numbers start at 1 here: a best run of 0 stands for the network that automatic training
    // began with, and hasBestRun tells that case from having no result.
    if (r.hasBestRun)
        hint += QLatin1Char('\n') + (r.bestRun > 0 ? tr("Auto učení vrátilo síť běhu %1").arg(r.bestRun)
                                                   : tr("Auto učení vrátilo síť, ze které začalo"));
    split->setToolTip(hint);
}

// Call it after the table's title has its final position and width, since the split line is placed
// from them: a title at x 8 and 100 wide puts it at 8 + 100 + 18 = 126. The box is placed from the
// right: in a window 600 wide, a box of 150 starts at 600 - 7 - 150 = 443.
void GeneralisationControls::Place(const QWidget* tableLabel, int width) {
    constexpr int RightMargin = 7, Gap = 6, Height = 19;
    const int top = tableLabel->y() - 2;
    const int boxWidth = autoSaveBy->sizeHint().width();
    autoSaveBy->setGeometry(width - RightMargin - boxWidth, top, boxWidth, Height);
    split->move(tableLabel->x() + tableLabel->width() + 3 * Gap, tableLabel->y());
}

void GeneralisationControls::SetRunning(bool on) {
    // The casts give the list one element type; a spin box and a combo box pointer side by side
    // would not deduce one.
    for (QWidget* box : {static_cast<QWidget*>(validation), static_cast<QWidget*>(selectBy),
                         static_cast<QWidget*>(forecast)})
        box->setEnabled(!on);
}

void GeneralisationControls::AddTo(SettingsPanel& panel) {
    panel.AddSelection(patienceCaption, patience);
    panel.AddSelection(validationCaption, validation);
    // No caption is passed because the items carry it themselves, each starting with "Výběr:".
    panel.AddSelection(nullptr, selectBy);
    panel.AddSelection(forecastCaption, forecast);
}
