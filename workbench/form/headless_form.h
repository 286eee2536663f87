#pragma once
// The form without a window: plain values named after the controls, which start as the
// window's do (workbench/form/start_values.h). The command-line front end and the tests drive the
// workbench through it, each wiring the slider's change itself (cli/workbench_mode.cpp,
// tests/support/connect_headless.h).
#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "workbench/form/form_controls.h"
#include "workbench/form/start_values.h"

class HeadlessEdit : public EditControl {
public:
    explicit HeadlessEdit(std::string text = {}) : text(std::move(text)) {}
    std::string Text() const override { return text; }
    void SetText(const std::string& value) override { text = value; }
    std::string text;
};

class HeadlessLabel : public LabelControl {
public:
    explicit HeadlessLabel(std::string caption = {}) : caption(std::move(caption)) {}
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& value) override { caption = value; }
    std::string caption;
};

class HeadlessCheckBox : public CheckBoxControl {
public:
    bool Checked() const override { return checked; }
    void SetChecked(bool value) override { checked = value; }
    bool checked = false;
};

class HeadlessTrackBar : public TrackBarControl {
public:
    int Position() const override { return position; }
    // Clamps into Min..Max; runs onChange when the position changed.
    void SetPosition(int value) override;
    int position = FormStart.percent;
    std::function<void()> onChange; // wired to the workbench's TrackBarProcChange
};

class HeadlessProgressBar : public ProgressBarControl {
public:
    int Position() const override { return position; }
    void SetPosition(int value) override { position = value; }
    int Maximum() const override { return maximum; }
    void Repaint() override { ++repaints; }
    int position = 0;
    int maximum = FormStart.progressMaximum;
    int repaints = 0;

protected:
    void DoSetMaximum(int value) override { maximum = value; }
};

// Answers Execute from `answers` (front first), then from `defaultAnswer`; an answer without a
// path cancels. A confirmed path becomes absolute (against the process's current folder, which
// nothing changes) and becomes FileName.
class HeadlessFileDialog : public FileDialogControl {
public:
    bool Execute() override;
    std::string FileName() const override { return fileName; }
    void SetFileName(const std::string& value) override { fileName = value; }
    void SetInitialDir(const std::string& dir) override { initialDir = dir; }

    std::deque<std::optional<std::string>> answers;
    std::optional<std::string> defaultAnswer; // none: cancel
    std::string fileName;
    std::string initialDir;
    int executions = 0;
    std::function<void()> onExecute; // runs while the dialog is "open", before it answers
};

class HeadlessSeries : public ChartSeriesControl {
public:
    void SetPoints(std::vector<ChartPoint> value) override {
        points = std::move(value);
        ++updates;
    }
    const std::vector<ChartPoint>& Points() const override { return points; }
    std::vector<ChartPoint> points;
    int updates = 0;
};

// The controls are the public members below, reached through FormControls' accessors.
class HeadlessForm : public FormControls<HeadlessForm> {
public:
    HeadlessForm();

    ChartSeriesControl& Series(int index) override { return series.at(index); }
    void SetAxisTitles(const ChartAxisTitles& titles) override { axisTitles = titles; }
    void SetLearnMark(double x) override { learnMark = x; }
    void SetValidationMark(double x) override { validationMark = x; }

    // Appends to `messages`, then calls onMessage when set.
    void MessageBox(const std::string& text) override;
    // Appends to `exceptions`, then calls onException when set.
    void ShowException(const std::string& text) override;
    void GridChanged() override { ++gridChanges; }

    int Width() const override { return width; }
    int Height() const override { return height; }
    // The running executable unless exeName was set.
    std::string ExeName() const override;

    HeadlessEdit editNet, editFce{FormStart.function}, editOd{FormStart.from},
        editDo{FormStart.to}, editPo{FormStart.step}, editPocet{FormStart.cycles},
        editProcent{std::to_string(FormStart.percent)};
    HeadlessLabel labelSynapse{FormStart.synapseCaption}, labelCelkem{FormStart.trainedCaption},
        labelChyba{FormStart.errorCaption}, labelChybaNW{FormStart.errorCaption};
    HeadlessCheckBox checkBoxStart, checkBoxAuto, checkBoxSaveErr;
    HeadlessTrackBar trackBarProc;
    HeadlessProgressBar progressBar;
    HeadlessFileDialog openDialog, saveDialog, openDialogData;
    // Every series by index; those on demand stay empty, as this form never shows them
    // (OneStepShown is false).
    std::array<HeadlessSeries, ChartSeriesCount> series;
    // The chart's axis titles as the last fill gave them.
    ChartAxisTitles axisTitles;
    // Where the learned and the validation parts end, as the last evaluation marked them (NaN:
    // no such part).
    double learnMark = std::numeric_limits<double>::quiet_NaN();
    double validationMark = std::numeric_limits<double>::quiet_NaN();

    std::vector<std::string> messages;   // MessageBox texts, Windows-1250
    std::vector<std::string> exceptions; // ShowException texts, Windows-1250
    std::function<void(const std::string&)> onMessage;
    std::function<void(const std::string&)> onException;
    int gridChanges = 0;

    int width = 735, height = 835;
    std::string exeName; // empty: the running executable
};

