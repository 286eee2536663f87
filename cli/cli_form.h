#pragma once
// The form of the command line: the headless form whose message boxes and error reports go to
// standard error, whose progress bar can draw itself there, and whose start-up shape can be
// chosen.
#include <cstdio>
#include <optional>
#include <string>

#include "workbench/headless_form.h"

class CliForm : public HeadlessForm {
public:
    CliForm();

    // The text that start-up puts into EditNet (its "4-7-1") becomes `shape` instead; later
    // texts are taken as they come.
    void SetStartShape(std::string shape) { netEdit.startShape = std::move(shape); }
    // Draws the progress bar on standard error while training runs.
    void ShowProgress(bool on) { progress.visible = on; }
    // Shows a message as the window's box would: one UTF-8 line on standard error.
    void Report(const std::string& text1250);
    // A message box or an error report was shown.
    bool MessageShown() const { return shown; }

    EditControl& EditNet() override { return netEdit; }
    ProgressBarControl& ProgressBar() override { return progress; }

private:
    class StartShapeEdit : public EditControl {
    public:
        explicit StartShapeEdit(HeadlessEdit& edit) : edit(edit) {}
        std::string Text() const override { return edit.text; }
        void SetText(const std::string& text) override;
        HeadlessEdit& edit;
        std::optional<std::string> startShape;
    };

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

    StartShapeEdit netEdit{editNet};
    StderrProgressBar progress{*this};
    bool shown = false;
};
