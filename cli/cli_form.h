#pragma once
// The form of the command line: the headless form whose message boxes and error reports go to
// standard error, and whose progress bar can draw itself there.
#include <cstdio>
#include <string>

#include "workbench/headless_form.h"

class CliForm : public HeadlessForm {
public:
    CliForm();

    // Draws the progress bar on standard error while training runs.
    void ShowProgress(bool on) { progress.visible = on; }
    // Shows a message as the window's box would: one UTF-8 line on standard error.
    void Report(const std::string& text1250);
    // A message box or an error report was shown.
    bool MessageShown() const { return shown; }

    ProgressBarControl& ProgressBar() override { return progress; }

private:
    class StderrProgressBar : public HeadlessProgressBar {
    public:
        explicit StderrProgressBar(CliForm& form) : form(form) {}
        void SetPosition(int value) override;
        void Repaint() override;
        void EndLine();
        CliForm& form;
        bool visible = false;
        bool lineOpen = false;  // a bar is drawn and its line not yet ended
        int drawnPercent = -1;
    };

    StderrProgressBar progress{*this};
    bool shown = false;
};
