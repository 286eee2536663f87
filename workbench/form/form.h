#pragma once
// The controls that the workbench's commands read and write, as a small interface of its own.
// The Qt window implements it with widgets; HeadlessForm (headless_form.h) with plain fields
// for the command-line front end and the tests. Every text here is Windows-1250 bytes, except
// file names, which are file-system paths (UTF-8 bytes on Linux).
#include <string>
#include <vector>

#include "text/error.h"
#include "workbench/form/chart_series.h"

// The object that started a command; the commands hand it on unchanged and never look at it.
using Sender = const void*;

class EditControl {
public:
    virtual ~EditControl() = default;
    // The text the box shows.
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class LabelControl {
public:
    virtual ~LabelControl() = default;
    virtual std::string Caption() const = 0;
    // Shown at the next repaint (so during a training run only at its end).
    virtual void SetCaption(const std::string& caption) = 0;
    // A caption that a window shows in its language; the Czech text otherwise.
    virtual void SetCaptionMessage(const Message& caption) { SetCaption(FormatMessage(caption)); }
};

class CheckBoxControl {
public:
    virtual ~CheckBoxControl() = default;
    virtual bool Checked() const = 0;
    // Setting it starts no command.
    virtual void SetChecked(bool checked) = 0;
};

class TrackBarControl {
public:
    static constexpr int Min = 0;
    static constexpr int Max = 100;
    virtual ~TrackBarControl() = default;
    virtual int Position() const = 0;
    // Clamps into Min..Max. When the position changes, the change event (the workbench's
    // TrackBarProcChange) runs before this returns; setting the current position runs nothing.
    virtual void SetPosition(int position) = 0;
};

class ProgressBarControl {
public:
    virtual ~ProgressBarControl() = default;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
    virtual int Maximum() const = 0;
    // A maximum below the minimum 0 is refused with the platform's range error, which ends
    // the command that set it.
    void SetMaximum(int maximum) {
        if (maximum < 0) throw ZarnError("TProgressBar property out of range");
        DoSetMaximum(maximum);
    }
    // Draws the bar at once, without running the event loop.
    virtual void Repaint() = 0;

protected:
    virtual void DoSetMaximum(int maximum) = 0;
};

class FileDialogControl {
public:
    virtual ~FileDialogControl() = default;
    // Modal. True when the user confirmed a file, which FileName then gives as a full path. The
    // workbench takes its folder as the folder of relative "file=" names.
    virtual bool Execute() = 0;
    virtual std::string FileName() const = 0;
    virtual void SetFileName(const std::string& fileName) = 0;
    virtual void SetInitialDir(const std::string& dir) = 0;
};

class ChartSeriesControl {
public:
    virtual ~ChartSeriesControl() = default;
    // Replaces every point of the series in one call; the points come in ascending order of
    // x (points with equal x in the order in which they were added).
    virtual void SetPoints(std::vector<ChartPoint> points) = 0;
    virtual const std::vector<ChartPoint>& Points() const = 0;
};

// The window as the commands see it.
class ZarnForm {
public:
    virtual ~ZarnForm() = default;

    virtual EditControl& EditNet() = 0;
    virtual EditControl& EditFce() = 0;
    virtual EditControl& EditOd() = 0;
    virtual EditControl& EditDo() = 0;
    virtual EditControl& EditPo() = 0;
    virtual EditControl& EditPocet() = 0;
    virtual EditControl& EditProcent() = 0;

    virtual LabelControl& LabelSynapse() = 0;
    virtual LabelControl& LabelCelkem() = 0;
    virtual LabelControl& LabelChyba() = 0;
    virtual LabelControl& LabelChybaNW() = 0;

    virtual CheckBoxControl& CheckBoxStart() = 0;
    virtual CheckBoxControl& CheckBoxAuto() = 0;
    virtual CheckBoxControl& CheckBoxSaveErr() = 0;

    virtual TrackBarControl& TrackBarProc() = 0;
    virtual ProgressBarControl& ProgressBar() = 0;

    virtual FileDialogControl& OpenDialog() = 0;     // network files
    virtual FileDialogControl& SaveDialog() = 0;     // network files
    virtual FileDialogControl& OpenDialogData() = 0; // data files

    // The chart's series by ChartSeriesIndex (workbench/form/chart_series.h).
    virtual ChartSeriesControl& Series(int index) = 0;
    // Whether the chart shows the one-step-ahead series (SeriesOneStep, computed only then);
    // a form without such a switch never does.
    virtual bool OneStepShown() const { return false; }
    // The titles of the chart's X axis and of its left (Y) axis (chart_series.h), which a data
    // file's header gives. A form without a chart ignores them.
    virtual void SetAxisTitles(const ChartAxisTitles& titles) { (void)titles; }
    // Where the learned rows end: the last learned row's x, NaN when no row is learned. A form
    // without a chart ignores it.
    virtual void SetLearnMark(double x) { (void)x; }
    // An ensemble's spread around "Y out" (ascending x; empty: none, a single network). A form
    // without a chart ignores it.
    virtual void SetSpreadBand(std::vector<ChartBandPoint> band) { (void)band; }
    // Where the validation part ends: its last row's x, NaN without a validation part. A form
    // without a chart ignores it.
    virtual void SetValidationMark(double x) { (void)x; }

    // The modal message box: empty title, one OK button; returns when it is closed.
    virtual void MessageBox(const std::string& text) = 0;
    // Shows an error that escaped a command; the workbench then goes on.
    virtual void ShowException(const std::string& text) = 0;
    // The same two for a message that a window shows in its language; a form without
    // translations shows its Czech text.
    virtual void ShowMessageBox(const Message& message) { MessageBox(FormatMessage(message)); }
    virtual void ShowError(const Message& message) { ShowException(FormatMessage(message)); }
    // The data table's cells, rows or columns changed: the grid shows them anew.
    virtual void GridChanged() = 0;

    // The window's outer size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Full path of the program's executable file.
    virtual std::string ExeName() const = 0;
};
