#pragma once
// The tests' one way into the window beyond what a user sees and does (widgets found by their
// object names, clicks, keys, drops, menus): where the program seems to live, the form as the
// workbench's commands see it, the workbench's state, whether a run is on, and a wait for a
// run's end. A friend of BaseWindow, which has no public test hooks; the benchmark uses it too.
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "ui/base_window.h"
#include "ui/window_wiring.h"

class WindowProbe {
public:
    explicit WindowProbe(BaseWindow& window) : window(window) {}

    // The executable's path that ExeName reports (and so ProgramDir, where Autosave.ini goes);
    // set it before Create.
    void SetExeName(const std::string& path) { window.form.exeName = path; }
    // The form interface on the widgets, as the commands read and write it (Windows-1250).
    WindowForm& Form() { return window.form; }
    TFormBase& Workbench() { return *window.workbench; }

    // How the worker hands a run's progress over (tests/ui/paced_run.h); before a run.
    void SetPace(TrainingPace pace) { window.training->SetPace(std::move(pace)); }
    // A training run is on (from "Naučit" until its end has been shown).
    bool Running() const { return window.training->Running(); }
    // The worker's thread is still training (false once a stop has taken effect, before the
    // run's end is shown).
    bool WorkerRunning() const { return window.training->WorkerRunning(); }
    // Handles events until the run on has ended and its end has been shown; false when that
    // did not happen within `limitMs` (generous: a failure to end, not a measure of speed).
    bool WaitForRunEnd(int limitMs = 60000) {
        QElapsedTimer clock;
        clock.start();
        while (Running()) {
            if (clock.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (WorkerRunning()) QThread::msleep(1);
        }
        return true;
    }

    // The gate would let a command that touches the network begin now.
    bool GateOpen() const { return window.training->MayBegin(); }
    // The workbench's chart, as the window draws it.
    WorkbenchChart& Chart() { return window.chart; }

    // The chart menu's "Y out (1 krok)" without opening the menu (for timing it).
    void ShowOneStep(bool shown) { window.wiring->ShowOneStep(shown); }
    // One of the recent files opened, as the File menu opens it.
    void OpenRecentFile(const RecentFile& file) { window.wiring->OpenRecentFile(file); }

private:
    BaseWindow& window;
};
