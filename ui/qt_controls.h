#pragma once
// The form interface's controls over Qt widgets. Texts cross here between the workbench's
// Windows-1250 and Qt's Unicode; file names are file-system paths (UTF-8) on both sides.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QFileDialog>
#include <QStringList>

#include "workbench/form/form.h"
#include "workbench/form/start_values.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class WorkbenchChart;

// Windows-1250 text to Qt and back. A character that Windows-1250 cannot hold becomes "?".
QString ToQt(std::string_view cp1250);
std::string FromQt(const QString& text);

class QtEdit : public EditControl {
public:
    explicit QtEdit(QLineEdit* edit);
    // The converted text is kept until the box's text changes: the fill reads the function
    // box once for every sample.
    std::string Text() const override;
    void SetText(const std::string& text) override;

private:
    QLineEdit* edit;
    mutable std::string text;
    mutable bool textValid = false;
};

class QtLabel : public LabelControl {
public:
    // How a label sized to its text moves when the text changes.
    enum class Anchor { Left, Right };
    QtLabel(QLabel* label, Anchor anchor) : label(label), anchor(anchor) {}
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void SetCaptionMessage(const Message& caption) override;
    // Puts the label, sized to its text, with its left (Anchor::Left) or right edge at x.
    void Place(int x, int y);

private:
    void Reposition();
    QLabel* label;
    Anchor anchor;
    int x = 0, y = 0;
};

class QtCheckBox : public CheckBoxControl {
public:
    explicit QtCheckBox(QCheckBox* box) : box(box) {}
    bool Checked() const override;
    void SetChecked(bool checked) override;

private:
    QCheckBox* box;
};

// The slider as the workbench sets it: a change of position runs onChange as a plain call,
// so an error of the command that it starts ends the command that set the position. The
// user's moves reach the workbench through the slider's own signal instead.
class QtTrackBar : public TrackBarControl {
public:
    explicit QtTrackBar(QSlider* slider) : slider(slider) {}
    int Position() const override;
    void SetPosition(int position) override;
    std::function<void()> onChange;

private:
    QSlider* slider;
};

// Keeps its own position and maximum: a QProgressBar ignores positions outside its range and
// shows a busy indicator for the range 0..0, while the workbench expects a plain bar that
// clamps.
class QtProgressBar : public ProgressBarControl {
public:
    explicit QtProgressBar(QProgressBar* bar);
    int Position() const override { return position; }
    void SetPosition(int position) override;
    int Maximum() const override { return maximum; }
    void Repaint() override;
    // Shows a share of the run done, 0 to 1, finer than whole cycles, so that the bar moves
    // inside a long cycle; Position and Maximum stay. The next SetPosition or SetMaximum
    // shows the cycles again.
    void ShowFraction(double fraction);
    static constexpr int FractionSteps = 10000;

protected:
    void DoSetMaximum(int maximum) override;

private:
    void Show();
    QProgressBar* bar;
    int position = 0;
    int maximum = FormStart.progressMaximum;
};

// "desc|pattern|desc|pattern" (patterns separated by ";") as Qt's name filters
// "desc (pattern)"; a description that already ends with its pattern in brackets is kept.
QStringList QtNameFilters(std::string_view cp1250Filter);

// A modal file dialog, created for each Execute. A confirmed file becomes FileName, as an
// absolute path. The dialog opens in the folder where it last confirmed a file, in this
// session or an earlier one (WindowSettings, by its object name), else in the initial folder.
class QtFileDialog : public FileDialogControl {
public:
    QtFileDialog(QWidget* parent, const char* objectName, QFileDialog::AcceptMode mode,
                 std::string_view cp1250Filter);
    bool Execute() override;
    std::string FileName() const override { return fileName; }
    void SetFileName(const std::string& name) override { fileName = name; }
    void SetInitialDir(const std::string& dir) override { initialDir = dir; }
    // The next Execute shows nothing and confirms `path` (a file-system path) as if the user
    // had chosen it, the current folder included: a file dropped onto the window.
    void AnswerNext(const std::string& path) { answer = path; }
    // How many Executes have confirmed a file so far: a command's caller tells by it whether
    // the command's dialog gave it a file.
    int Confirmations() const { return confirmations; }

private:
    QWidget* parent;
    const char* objectName;
    QFileDialog::AcceptMode mode;
    QStringList filters;
    std::string fileName;
    std::string initialDir;
    std::optional<std::string> answer;
    int confirmations = 0;
};

class QtChartSeries : public ChartSeriesControl {
public:
    QtChartSeries(WorkbenchChart& chart, int index) : chart(chart), index(index) {}
    void SetPoints(std::vector<ChartPoint> points) override;
    const std::vector<ChartPoint>& Points() const override;

private:
    WorkbenchChart& chart;
    int index;
};
// One control for every series of ChartSeriesList, by index.
std::array<QtChartSeries, ChartSeriesCount> ChartSeriesControls(WorkbenchChart& chart);
