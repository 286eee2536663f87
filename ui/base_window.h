#pragma once
// The main window "FormBase": the workbench's controls at their places, the grid and the
// chart, and the form adapter (WindowForm) through which the workbench's commands read and
// write them. Its rooms: the layout (window_layout.h), the wiring of events, keys, drops and
// the title to the commands (window_wiring.h), the training and the gate
// (training_controller.h), the chart's place (chart_area.h) and the generalisation controls.
#include <memory>

#include <QSize>
#include <QWidget>

#include "chart/window_size.h"
#include "chart/workbench_chart.h"
#include "ui/chart_area.h"
#include "ui/training_controller.h"
#include "ui/window_form.h"
#include "ui/window_layout.h"
#include "workbench/workbench.h"

class EnsembleControls;
class GeneralisationControls;
class MainMenu;
class SettingsPanel;
class TrainingSettingsControls;
class WindowWiring;

// Training runs on a worker thread that owns the network for the run (TrainingController):
// the window keeps handling events, shows the progress and the learning curve from the
// worker's hand-overs, and greys out every control that would touch the network or the table.
class BaseWindow : public QWidget {
    Q_OBJECT
public:
    // The form's area below the menu bar at start-up, in pixels at 96 dots per inch: the
    // controls keep their places in it.
    static constexpr int ClientWidth = WindowClientWidth;
    static constexpr int ClientHeight = WindowClientHeight;

    explicit BaseWindow(ProgramState& state, QWidget* parent = nullptr);
    ~BaseWindow() override;

    // Runs the workbench's FormCreate (through the gate, like every event), then fixes the
    // smallest size the window can take: the size at start-up that the workbench holds
    // (FormCanResize), but never more than the primary screen's free area leaves inside the
    // window's frame.
    void Create();
    // Shows the window fitted onto the primary screen and centred on it.
    void ShowCentred();
    // Closes the window as its close button does, as soon as no command is in progress: a
    // dialog or message box that a command waits in is closed as if cancelled, and the run
    // on stops.
    void CloseWhenIdle();
    // Opens a file named on the command line as a dropped file is opened.
    void OpenFile(const QString& path);
    // The window's size at start-up: the form's area, the menu bar above it and the settings
    // panel beside its controls.
    QSize DesignSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tests' one way in beyond what a user sees and does (tests/ui/window_probe.h).
    friend class WindowProbe;

    void SetTabOrder();
    MainMenu* MakeMenu();
    // "Soubor / Exportovat / Tabulku (TSV)...": the table as it is, in UTF-8.
    void SaveTable();
    void ShowAbout();
    // The grid, the error labels and the chart's place for the window's size.
    void PlaceLower();
    QSize DesignMinimum();
    ChartArea::Commands ChartCommands();
    TrainingController::View TrainingView();
    // Greys out (or enables again) what would touch the network or the table.
    void SetTrainingControls(bool on);

    ProgramState& state;
    WorkbenchChart chart;
    // The form's area below the menu bar: every control of the form is its child.
    QWidget* const client;
    WindowWidgets w;
    WindowForm form;
    std::unique_ptr<TFormBase> workbench;
    ChartArea* chartArea = nullptr;
    MainMenu* menu = nullptr;
    SettingsPanel* panel = nullptr;
    // The split errors, patience and "Auto save" by, beside the table's title.
    GeneralisationControls* generalisation = nullptr;
    EnsembleControls* ensemble = nullptr;
    TrainingSettingsControls* trainingSettings = nullptr;
    // After everything that a run reaches: its run is stopped and joined before that goes.
    std::unique_ptr<TrainingController> training;
    // Last: no event reaches the commands once the rooms above begin to go.
    std::unique_ptr<WindowWiring> wiring;
};
