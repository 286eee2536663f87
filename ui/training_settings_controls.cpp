/*
 * Keeps three captioned line edits in step with the workbench's training settings. Values reach
 * the boxes through Show, which also records them in `shown`, and return through Apply, which
 * parses the three texts into a local TrainingSettings and hands it over only when each has
 * passed. Refresh compares the workbench with `shown`, not with the texts, to decide whether to
 * call Show again.
 */
#include "ui/training_settings_controls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/settings_panel.h"

namespace {

// The enum's value is the index into `captions`, `boxes` and the constructor's names, so the
// settings must number 0 to 2; a larger value would run past these arrays.
int IndexOf(TrainingSetting which) {
    return static_cast<int>(which);
}

QString Text(double value) {
    return QString::fromStdString(SettingText(value));
}

} // namespace

TrainingSettingsControls::TrainingSettingsControls(QWidget* parent, TFormBase& workbench)
    : QObject(parent), workbench(workbench) {
    // Rows are picked by IndexOf, so they must stand in the order of the enum's values; the
    // caption's name comes first, then the box's.
    const char* names[3][2] = {{"LabelLearningRate", "EditLearningRate"},
                               {"LabelMomentum", "EditMomentum"},
                               {"LabelWeightDecay", "EditWeightDecay"}};
    for (TrainingSetting which : TrainingSettingList) {
        const int i = IndexOf(which);
        boxes[i] = new QLineEdit(parent);
        boxes[i]->setObjectName(QLatin1String(names[i][1]));
        // Room for a value such as 0.0005 and a little more: the boxes stay compact.
        boxes[i]->setFixedWidth(boxes[i]->fontMetrics().horizontalAdvance(QStringLiteral("0.00000")) + 14);
        captions[i] = NewCaption(boxes[i], names[i][0], Caption(which), Hint(which));
    }
    // Comes after the loop because Show writes to all three boxes; it also gives `shown` its first
    // value, which Refresh compares against.
    Show(workbench.Training());
}

QString TrainingSettingsControls::Caption(TrainingSetting which) {
    switch (which) {
    case TrainingSetting::LearningRate: return tr("Rychlost učení");
    case TrainingSetting::Momentum: return tr("Moment");
    // Leaves the switch for the return below, so every path yields a text; an enumerator added
    // without its own case would get the decay's caption too.
    case TrainingSetting::WeightDecay: break;
    }
    return tr("Útlum vah");
}

QString TrainingSettingsControls::Hint(TrainingSetting which) {
    switch (which) {
    case TrainingSetting::LearningRate:
        return tr("Rychlost učení R: o kolik každý krok posune váhy proti chybě (změna je "
                  "R · delta · vstup). Větší učí rychleji, ale může kmitat. Číslo větší než 0, "
                  "výchozí 0.1");
    case TrainingSetting::Momentum:
        return tr("Moment M: jaký díl minulé změny váhy přidá každý krok k nové, takže učení "
                  "jde plynuleji. Číslo od 0 do méně než 1, výchozí 0.5");
    case TrainingSetting::WeightDecay: break;
    }
    return tr("Útlum vah D: každý krok ubere z každé váhy w ještě R · D · w (prahy ne), takže "
              "váhy zůstávají malé a síť se méně přeučuje. Číslo 0 nebo větší, výchozí 0 "
              "(bez útlumu)");
}

// The words complete the sentence in Apply's message ("potřebuje %2"), hence the small first
// letter. They only describe the range: ReadSetting decides what passes, so a changed range has to
// be changed in both.
QString TrainingSettingsControls::RangeText(TrainingSetting which) {
    switch (which) {
    case TrainingSetting::LearningRate: return tr("číslo větší než 0");
    case TrainingSetting::Momentum: return tr("číslo od 0 do méně než 1");
    case TrainingSetting::WeightDecay: break;
    }
    return tr("číslo 0 nebo větší");
}

QList<QWidget*> TrainingSettingsControls::Widgets() const {
    QList<QWidget*> widgets;
    for (int i = 0; i < 3; ++i) widgets << captions[i] << boxes[i];
    return widgets;
}

void TrainingSettingsControls::AddTo(SettingsPanel& panel) {
    // Each caption above its box: beside them, the captions would widen the panel past what a
    // 1024-pixel screen holds.
    auto* column = new QWidget(&panel);
    column->setObjectName(QStringLiteral("TrainingSettingsColumn"));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) rows->addSpacing(3);
        // Adding to the column's layout makes the caption and the box children of the column, no
        // longer of the parent they were constructed with.
        rows->addWidget(captions[i]);
        rows->addWidget(boxes[i]);
    }
    panel.AddTraining(nullptr, column);
}

QList<QWidget*> TrainingSettingsControls::Boxes() const {
    return {boxes[0], boxes[1], boxes[2]};
}

QLineEdit* TrainingSettingsControls::Box(TrainingSetting which) const {
    return boxes[IndexOf(which)];
}

bool TrainingSettingsControls::Apply() {
    // Filled box by box and dropped on a refusal: with a good rate and "abc" as momentum, the rate
    // read here never reaches the workbench.
    TrainingSettings settings;
    for (TrainingSetting which : TrainingSettingList) {
        QLineEdit* box = Box(which);
        const QString text = box->text().trimmed();
        if (!ReadSetting(which, text.toStdString(), SettingOf(settings, which))) {
            QMessageBox message(QMessageBox::Warning, QStringLiteral("ZarnLab"), QString(),
                                QMessageBox::Ok, box->window());
            message.setObjectName(QStringLiteral("TrainingSettingRefused"));
            message.setTextFormat(Qt::PlainText);
            // The three texts go in by one arg call, so a "%1" typed into the box is shown as
            // typed and not taken for a placeholder.
            message.setText(tr("Pole „%1“ potřebuje %2 (s desetinnou tečkou nebo čárkou), ne "
                               "„%3“. Učení nezačalo.")
                                .arg(Caption(which), RangeText(which), box->text()));
            message.exec();
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    workbench.SetTrainingSettings(settings);
    // Equal to what the workbench was just given, so the next Refresh sees no change and leaves
    // the user's own spelling of the numbers in the boxes.
    shown = settings;
    return true;
}

void TrainingSettingsControls::Show(const TrainingSettings& settings) {
    for (TrainingSetting which : TrainingSettingList)
        Box(which)->setText(Text(SettingOf(settings, which)));
    shown = settings;
}

void TrainingSettingsControls::Refresh(bool running) {
    // With 0.1 in both the workbench and `shown`, a typed 0.3 stays; once the workbench holds 0.2,
    // all three boxes are rewritten and the typed text is lost.
    if (!(workbench.Training() == shown)) Show(workbench.Training());
    for (QLineEdit* box : boxes) box->setEnabled(!running);
}
