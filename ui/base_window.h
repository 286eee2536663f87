#pragma once
// The main window "FormBase": the workbench's controls at their places, the grid and the
// chart. It only wires: every event runs the workbench command of the same name through
// RunCommand, and the window implements the form interface through which the commands read and
// write its controls.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMargins>
#include <QSize>
#include <QWidget>

#include "ui/chart_area.h"
#include "ui/qt_controls.h"
#include "ui/window_layout.h"
#include "chart/window_size.h"
#include "chart/workbench_chart.h"
#include "workbench/form.h"
#include "ui/training_controller.h"
#include "workbench/workbench.h"

class QCheckBox;
class QChartView;
class WorkbenchChartView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabBar;
class QTimer;
class DataGridView;
class HelpWindow;
class DataTableModel;
class LearningCurveView;
class GeneralisationControls;
class HorizonView;

// Training runs on a worker thread that owns the network for the run (TrainingController):
// the window keeps handling events, shows the progress and the learning curve from the
// worker's hand-overs, and greys out every control that would touch the network or the table.
class BaseWindow : public QWidget, public ZarnForm {
    Q_OBJECT
public:
    // Client area at start-up, in pixels at 96 dots per inch.
    static constexpr int ClientWidth = WindowClientWidth;
    static constexpr int ClientHeight = WindowClientHeight;

    explicit BaseWindow(ProgramState& state, QWidget* parent = nullptr, TrainingPace pace = {});
    ~BaseWindow() override;

    // Runs the workbench's FormCreate (through RunCommand, like every event), then fixes the
    // smallest size the window can take (FitToScreen on the primary screen).
    void Create();
    // Shows the window fitted onto the primary screen and centred on it.
    void ShowCentred();

    // The smallest size: the size at start-up that the workbench holds (FormCanResize), but
    // never more than a screen's free area `available` leaves inside the window's frame. A
    // window larger than that area shrinks onto it.
    void FitToScreen(QSize available);

    // The chart menu's "Y out (1 krok)": shows the one-step-ahead series (computed now) or
    // takes it away.
    void ShowOneStep(bool shown);

    // Closes the window as its close button does, as soon as no command is in progress: a
    // dialog or message box that a command waits in is closed as if cancelled, and the run
    // on stops.
    void CloseWhenIdle();

    // Opens (or raises) the help window; F1 does it too.
    void ShowHelp();
    // What dropping a file onto the window does: a network file (".ini") is loaded as the load
    // button loads it, any other file is read as data as "Načíst data ze souboru..." reads it.
    // False, doing nothing, when the path names no file.
    bool DropFile(const QString& path);
    // The window's title: "ZarnLab", and the name of the network file last loaded or saved.
    static QString WindowTitle(const QString& networkFile);

    // Replaces the executable's path that ExeName reports (and so ProgramDir, where
    // Autosave.ini goes); for tests. Set it before Create.
    void SetExeName(const std::string& path) { exeOverride = path; }

    TFormBase& Workbench() { return *workbench; }
    // A training run is on (from "Naučit" until its end has been shown).
    bool TrainingRunning() const { return training->Running(); }
    // What "Zastavit" and Esc do: asks the run to stop (it keeps the weights trained so far
    // and ends as a run does) and unticks "Auto učení". Harmless when no run is on.
    void StopTraining() { training->Stop(); }
    // The worker's thread is still training (false once a stop has taken effect, before the
    // run's end is shown).
    bool WorkerRunning() const { return training->WorkerRunning(); }
    // Waits for the run on to end and shows its end; false when it did not within `timeoutMs`.
    bool WaitForTraining(int timeoutMs) { return training->WaitForEnd(timeoutMs); }
    WorkbenchChart& ChartBuilder() { return chart; }
    // The learning curve, shown instead of the chart on the tab "Průběh učení".
    LearningCurveView& LearningCurve() { return chartArea->LearningCurve(); }
    // The tab "Chyba podle horizontu" and the generalisation controls.
    HorizonView& Horizon() { return chartArea->Horizon(); }
    GeneralisationControls& Generalisation() { return *generalisation; }

    // ZarnForm
    EditControl& EditNet() override { return editNet; }
    EditControl& EditFce() override { return editFce; }
    EditControl& EditOd() override { return editOd; }
    EditControl& EditDo() override { return editDo; }
    EditControl& EditPo() override { return editPo; }
    EditControl& EditPocet() override { return editPocet; }
    EditControl& EditProcent() override { return editProcent; }
    LabelControl& LabelSynapse() override { return labelSynapse; }
    LabelControl& LabelCelkem() override { return labelCelkem; }
    LabelControl& LabelChyba() override { return labelChyba; }
    LabelControl& LabelChybaNW() override { return labelChybaNW; }
    CheckBoxControl& CheckBoxStart() override { return checkBoxStart; }
    CheckBoxControl& CheckBoxAuto() override { return checkBoxAuto; }
    CheckBoxControl& CheckBoxSaveErr() override { return checkBoxSaveErr; }
    TrackBarControl& TrackBarProc() override { return trackBarProc; }
    ProgressBarControl& ProgressBar() override { return progressBar; }
    FileDialogControl& OpenDialog() override { return openDialog; }
    FileDialogControl& SaveDialog() override { return saveDialog; }
    FileDialogControl& OpenDialogData() override { return openDialogData; }
    ChartSeriesControl& Series(int index) override { return series.at(index); }
    bool OneStepShown() const override { return chart.OneStepShown(); }
    void SetLearnMark(double x) override { chart.SetLearnMark(x); }
    void MessageBox(const std::string& text) override;
    void ShowException(const std::string& text) override;
    void ShowMessageBox(const Message& message) override;
    void ShowError(const Message& message) override;
    void GridChanged() override;
    // The size of the client area: the frame around it belongs to the window manager, so the
    // smallest size is held on the client area, which is what Qt sizes.
    int Width() const override { return width(); }
    int Height() const override { return height(); }
    std::string ExeName() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTabOrder();
    void ConnectEvents();
    // The grid, the error labels and the chart's place for the window's size.
    void PlaceLower();
    ChartArea::Commands ChartCommands();
    QSize DesignMinimum();
    // Runs a button's command; a loaded or saved network file then shows in the title.
    bool RunFileCommand(QPushButton* button, void (TFormBase::*command)(Sender));
    void ShowNetworkFile(const std::string& path);
    // Runs a command through the gate as the event loop does: an escaping error is shown and
    // the window goes on. False when it was refused or an error escaped.
    bool Run(const std::function<void()>& command,
             CommandGate::Needs needs = CommandGate::Needs::Network);
    // The key commands of the four boxes that have one.
    using KeyCommand = void (TFormBase::*)(Sender, char&);
    KeyCommand KeyCommandOf(QObject* edit) const;
    void ApplyColumnWidths();
    TrainingController::View TrainingView();
    // Greys out (or enables again) what would touch the network or the table; "Naučit"
    // becomes "Zastavit".
    void SetTrainingControls(bool on);

    ProgramState& state;
    WorkbenchChart chart;
    WindowWidgets w;

    QtEdit editNet, editFce, editOd, editDo, editPo, editPocet, editProcent;
    QtLabel labelSynapse, labelCelkem, labelChyba, labelChybaNW;
    QtCheckBox checkBoxStart, checkBoxAuto, checkBoxSaveErr;
    QtTrackBar trackBarProc;
    QtProgressBar progressBar;
    QtFileDialog openDialog, saveDialog, openDialogData;
    std::array<QtChartSeries, WorkbenchChart::SeriesCount> series;

    std::unique_ptr<TFormBase> workbench;
    DataTableModel* model = nullptr;
    HelpWindow* help = nullptr;
    ChartArea* chartArea = nullptr;
    // The split errors, patience and "Auto save" by, beside the table's title.
    GeneralisationControls* generalisation = nullptr;
    QString networkFile; // shown in the title
    std::optional<std::string> exeOverride;
    bool forwardingKey = false;   // a changed key is on its way into its edit box
    bool applyingWidths = false;  // column widths come from the table, not from the user
    // Last: its run is stopped and joined before anything that the run reaches goes away.
    std::unique_ptr<TrainingController> training;
};
