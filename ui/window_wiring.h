#pragma once
// The window's events wired to the workbench's commands, every one through the gate
// (TrainingController::Run): the buttons' clicks, the timer's ticks, the slider, the keys (Esc,
// F1, and the key commands of the four boxes that have one), files dropped onto the window,
// the chart's menu, and the title, which names the network file last loaded or saved.
#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "ui/window_settings.h"
#include "workbench/command_gate.h"
#include "workbench/form/form.h"

class ChartArea;
class HelpWindow;
class QPushButton;
class QtFileDialog;
class QWidget;
class TFormBase;
class TrainingController;
class WindowForm;
class WorkbenchChart;
struct WindowWidgets;

class WindowWiring : public QObject {
    Q_OBJECT
public:
    // Connects the events of `window` and its widgets `w`; `form` is the workbench's form over
    // them. Made once the window's other rooms exist, and gone before them.
    WindowWiring(QWidget* window, const WindowWidgets& w, WindowForm& form, TFormBase& workbench,
                 TrainingController& training, WorkbenchChart& chart, ChartArea& chartArea);

    // The chart menu's commands: "Y out (1 krok)" (the one-step-ahead series computed now, or
    // taken away), "Uložit graf..." and "Nápověda" (or F1: opens or raises the help window).
    void ShowOneStep(bool shown);
    void SaveChartImage();
    // "Uložit předpovědi (CSV)...": the last evaluation's per-row predictions and forecast
    // (PredictionsCsv) into a file the user chooses. It reads what the evaluation kept, not
    // the network, so it may run while a run is on.
    void SavePredictions();
    // The network picture\'s "Uložit obrázek sítě...".
    void SaveNetworkImage();
    // The normalisation's choice shows the workbench's rule (the first matching entry).
    void SelectNormalisation();
    void ShowHelp();
    // A file named on the command line, once the window has started: opened as a dropped file
    // is (a network file loaded, any other read as data); one that does not exist is refused
    // in a message box.
    void OpenFile(const QString& path);
    // One of the recent files (WindowSettings::RecentFiles) opened as what it was opened as
    // before: a network loaded as the load button loads it, a data file read as "Načíst data
    // ze souboru..." reads it. One that no longer exists is said so in a message box and
    // goes from the list. Every file that the load, save and data buttons, a drop or the
    // command line open or save goes to the top of the list.
    void OpenRecentFile(const RecentFile& file);
    // The recent file `path`, as what the list says it was opened as (a file the list no
    // longer has: as a dropped file would be).
    void OpenRecentFile(const QString& path);
    // "Zapomenout nastavení": everything the window remembers is forgotten
    // (WindowSettings::Forget); a settings file that cannot be removed is said in a box.
    void ForgetSettings();

protected:
    // Drags and drops onto the window, and the keys typed into the four boxes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectEvents();
    // Runs a command through the gate as the event loop does: an escaping error is shown and
    // the window goes on. False when it was refused or an error escaped.
    bool Run(const std::function<void()>& command,
             CommandGate::Needs needs = CommandGate::Needs::Network);
    // Runs a button's command; the title then names the network file last loaded or saved,
    // and a file that a file command opened or saved goes into the recent files.
    bool RunButtonCommand(QPushButton* button, void (TFormBase::*command)(Sender));
    // The file `name` opened by the load button's command (Network) or the data button's.
    void Open(const std::string& name, RecentFileKind kind);
    void RememberRecentFile(RecentFileKind kind, const QtFileDialog& dialog);
    // What dropping a file does: a network file (".ini") is loaded as the load button loads
    // it, any other file is read as data as "Načíst data ze souboru..." reads it. False,
    // doing nothing, when the path names no file or a command may not begin.
    bool DropFile(const QString& path);
    bool DragEnter(QEvent* event);
    bool Drop(QEvent* event);
    // A key typed into a box with a key command: the command sees each character.
    bool KeyPress(QObject* edit, QEvent* event);

    QWidget* const window;
    const WindowWidgets& w;
    WindowForm& form;
    TFormBase& workbench;
    TrainingController& training;
    WorkbenchChart& chart;
    ChartArea& chartArea;
    HelpWindow* help = nullptr;
    bool forwardingKey = false; // a changed key is on its way into its edit box
};

// The window's title: the name of the network file last loaded or saved, after which the
// platform shows the program's name ("a351.ini — ZarnLab"); "ZarnLab" before any.
QString WindowTitle(const QString& networkFile);
