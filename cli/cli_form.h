#pragma once
// The form of the command line: the headless form whose message boxes and error reports go to
// standard error, and which shows the training's progress there.
#include <cstdio>
#include <string>

#include "workbench/form/headless_form.h"
#include "workbench/training/progress_line.h"

class CliForm : public HeadlessForm {
public:
    CliForm();

    // Shows the training's progress on standard error ("run 3/5, 42 %"): redrawn in place on a
    // terminal, a plain line every few seconds otherwise.
    void ShowProgress(bool on) { progressOn = on; }
    // The progress of run `run` (1-based) of `runs`.
    void Progress(int64_t run, int64_t runs, const RunProgress& progress);
    // Ends the progress shown: the last line is complete before anything else is written.
    void EndProgress();
    // Shows a message as the window's box would: one UTF-8 line on standard error.
    void Report(const std::string& text1250);
    // The lower layers' messages in the command line's language (cli/catalogue.h); the same
    // lines.
    void ShowMessageBox(const Message& message) override;
    void ShowError(const Message& message) override;
    // A message box or an error report was shown.
    bool MessageShown() const { return shown; }
    // Whether every evaluation also computes the chart's one-step series (--chart-one-step).
    void ShowOneStepSeries(bool on) { oneStep = on; }
    bool OneStepShown() const override { return oneStep; }

private:
    void Write(const std::string& text);

    bool progressOn = false;
    ProgressLine line;
    bool shown = false;
    bool oneStep = false;
};
