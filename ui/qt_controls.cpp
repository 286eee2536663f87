/*
 * Adapts Qt widgets to the control interfaces through which the workbench reads and sets its form.
 * Text goes through ToQt and FromQt, while file paths skip them and stay UTF-8. The adapters hold
 * pointers to widgets made elsewhere and keep beside them what the widget cannot tell: a cached
 * text, an anchor point, a bar's true maximum. The file dialog is the exception, being built anew
 * in each Execute, and the chart series only forward to the chart by index.
 */
#include "ui/qt_controls.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointF>
#include <QProgressBar>
#include <QSlider>

#include "text/cp1250.h"
#include "chart/workbench_chart.h"
#include "ui/message_text.h"
#include "ui/window_settings.h"

QString ToQt(std::string_view cp1250) {
    const std::string utf8 = Cp1250ToUtf8(cp1250);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString& text) {
    return Win1250(text.toStdString());
}

QtEdit::QtEdit(QLineEdit* edit) : edit(edit) {
    // Both typing and SetText arrive here, so the cache needs no other reset. The lambda holds
    // `this`: the QtEdit has to stay at its address for as long as the line edit can emit.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { textValid = false; });
}

std::string QtEdit::Text() const {
    if (!textValid) {
        text = FromQt(edit->text());
        textValid = true;
    }
    return text;
}

void QtEdit::SetText(const std::string& text) {
    edit->setText(ToQt(text));
}

std::string QtLabel::Caption() const {
    return FromQt(label->text());
}

void QtLabel::SetCaption(const std::string& caption) {
    label->setText(ToQt(caption));
    Reposition();
}

void QtLabel::Place(int left, int top) {
    x = left;
    y = top;
    Reposition();
}

// The size is adjusted first because a right anchor needs the new width: with x = 200, a label 60
// wide starts at 140, and once its text makes it 80 wide, at 120.
void QtLabel::Reposition() {
    label->adjustSize();
    const int left = anchor == Anchor::Left ? x : x - label->width();
    label->move(left, y);
}

bool QtCheckBox::Checked() const {
    return box->isChecked();
}

void QtCheckBox::SetChecked(bool checked) {
    box->setChecked(checked);
}

int QtTrackBar::Position() const {
    return slider->value();
}

void QtTrackBar::SetPosition(int position) {
    position = std::clamp(position, Min, Max);
    // An unchanged position, judged after clamping, does not run onChange.
    if (position == slider->value()) return;
    {
        // The user's signal path would run the command a second time, and through the
        // error box rather than into the command that set the position.
        const QSignalBlocker blocker(slider);
        slider->setValue(position);
    }
    // Runs once the slider holds the new value, so a command that asks for Position gets it.
    if (onChange) onChange();
}

QtProgressBar::QtProgressBar(QProgressBar* bar) : bar(bar) {
    Show();
}

void QtProgressBar::SetPosition(int value) {
    position = std::clamp(value, 0, maximum);
    Show();
}

void QtProgressBar::DoSetMaximum(int value) {
    maximum = value;
    // A lowered maximum pulls the position down with it: 80 of 100 becomes 50 of 50. A raised one
    // leaves it.
    position = std::min(position, maximum);
    Show();
}

// The range is set before the value, since the bar judges a value by the range it has at that
// moment, which may still be the one ShowFraction left.
void QtProgressBar::Show() {
    // An empty range is drawn as an empty bar of one step.
    bar->setRange(0, std::max(maximum, 1));
    bar->setValue(position);
}

void QtProgressBar::ShowFraction(double fraction) {
    bar->setRange(0, FractionSteps);
    // A share of 0.256 becomes step 2560 of 10000; shares outside 0 to 1 are drawn as an empty or
    // a full bar.
    bar->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * FractionSteps));
}

void QtProgressBar::Repaint() {
    bar->repaint();
}

// Takes the parts in pairs: "Data|*.txt;*.csv|Text (*.txt)|*.txt" gives "Data (*.txt *.csv)" and
// "Text (*.txt)". A last part without a partner is dropped, and an empty filter gives an empty
// list.
QStringList QtNameFilters(std::string_view cp1250Filter) {
    const QStringList parts = ToQt(cp1250Filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString bracketed = QLatin1String("(") + patterns + QLatin1String(")");
        if (description.endsWith(bracketed))
            filters.append(description);
        else
            filters.append(description + QLatin1Char(' ') + bracketed);
    }
    return filters;
}

namespace {

// "*.*" means every file where these filters come from, but on this platform it hides the
// many files without an extension. The caption stays as written; the list the dialog shows
// follows the meaning.
void WidenEveryFilePattern(QFileDialog& dialog) {
    // The model belongs to Qt's own dialog, so this relies on DontUseNativeDialog in Execute. Only
    // the model's patterns are replaced, not the dialog's name filters, which keeps the captions
    // unchanged.
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (files == nullptr) return;
    QStringList patterns = files->nameFilters();
    const qsizetype every = patterns.indexOf(QLatin1String("*.*"));
    if (every < 0) return;
    patterns[every] = QStringLiteral("*");
    files->setNameFilters(patterns);
}

} // namespace

QtFileDialog::QtFileDialog(QWidget* parent, const char* objectName, QFileDialog::AcceptMode mode,
                           std::string_view cp1250Filter)
    : parent(parent), objectName(objectName), mode(mode), filters(QtNameFilters(cp1250Filter)) {}

bool QtFileDialog::Execute() {
    // A prepared answer serves one Execute only: it is cleared here, and the following call shows
    // the dialog again. A relative path is resolved against the current folder.
    if (answer) {
        const QFileInfo file(QString::fromStdString(*answer));
        answer.reset();
        fileName = file.absoluteFilePath().toStdString();
        ++confirmations;
        return true;
    }
    QFileDialog dialog(parent);
    dialog.setObjectName(QLatin1String(objectName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        // An existing name is accepted without a question, so a true result does not tell whether
        // the file already exists.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog] { WidenEveryFilePattern(dialog); });
    const QString name = QLatin1String(objectName);
    const QString lastFolder = WindowSettings::Shared().LastFolder(name);
    if (!lastFolder.isEmpty())
        dialog.setDirectory(lastFolder);
    else if (!initialDir.empty())
        dialog.setDirectory(QString::fromStdString(initialDir));
    if (!fileName.empty()) dialog.selectFile(QString::fromStdString(fileName));
    // Cancelling leaves the file name and the count of confirmations as they were, which is how a
    // caller comparing the count sees that no file came.
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
    const QFileInfo file(chosen.front());
    fileName = file.absoluteFilePath().toStdString();
    ++confirmations;
    WindowSettings::Shared().SetLastFolder(name, file.absolutePath());
    return true;
}

// The chart keeps the points: one copy of a long series, not two.
void QtChartSeries::SetPoints(std::vector<ChartPoint> newPoints) {
    chart.SetPoints(index, std::move(newPoints));
}

const std::vector<ChartPoint>& QtChartSeries::Points() const {
    return chart.Points(index);
}

namespace {

// QtChartSeries has no default constructor, so the array cannot be filled in a loop; the pack
// expands to one element for each index, starting with 0, in a single initializer.
template <size_t... Index>
std::array<QtChartSeries, ChartSeriesCount> SeriesControls(WorkbenchChart& chart,
                                                           std::index_sequence<Index...>) {
    return {QtChartSeries(chart, static_cast<int>(Index))...};
}

} // namespace

std::array<QtChartSeries, ChartSeriesCount> ChartSeriesControls(WorkbenchChart& chart) {
    return SeriesControls(chart, std::make_index_sequence<ChartSeriesCount>());
}

void QtLabel::SetCaptionMessage(const Message& caption) {
    // Goes through Windows-1250 and SetCaption rather than straight to the label, so that the
    // label is also resized and moved to its anchor.
    SetCaption(Win1250(TranslateMessage(caption).toStdString()));
}
