/*
 * Assembles the main window and joins its parts: the form's widgets, the workbench that holds the
 * table, the training controller, the chart area, the settings panel and the menu. Menu commands
 * go through the form's buttons, the wiring or training->Run, and the controller answers through
 * the callbacks of TrainingView, which refresh the views and lock the inputs during a run. The
 * parts are built in order of need, so callbacks made early look up later parts only when called.
 * The layout is computed again on each resize, and closing goes through the controller.
 */
#include "ui/base_window.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "chart/workbench_chart_view.h"
#include "ui/data_grid.h"
#include "ui/about_box.h"
#include "ui/ensemble_controls.h"
#include "ui/file_to_save.h"
#include "ui/generalisation_controls.h"
#include "ui/horizon_view.h"
#include "ui/learning_curve_view.h"
#include "ui/main_menu.h"
#include "ui/settings_panel.h"
#include "ui/training_settings_controls.h"
#include "ui/network_view.h"
#include "ui/recent_files_menu.h"
#include "ui/screen_reader_names.h"
#include "ui/window_settings.h"
#include "ui/window_wiring.h"
#include "text/cp1250.h"
#include "text/file_write.h"

// Each member here feeds the next: form takes w and chart, workbench takes form, training takes
// workbench. Members are initialised in the order of their declaration, so that order must keep to
// this chain.
BaseWindow::BaseWindow(ProgramState& state, QWidget* parent)
    : QWidget(parent),
      state(state),
      client(new QWidget(this)),
      w(CreateWindowWidgets(this, client)),
      form(this, w, chart),
      workbench(std::make_unique<TFormBase>(form, state)),
      training(std::make_unique<TrainingController>(*workbench, form, state, TrainingView(),
                                                    nullptr)) {
    // Labels sized to their texts: the two right-aligned ones keep their right edges.
    form.labelSynapse.Place(616, 8);
    form.labelCelkem.Place(480, 108);
    form.labelChybaNW.Place(8, ErrorLabelTop);
    form.labelChyba.Place(ClientWidth - ErrorLabelRightMargin, ErrorLabelTop);

    client->setObjectName(QStringLiteral("FormClient"));
    w.grid->ShowTable(workbench->StringGridData());
    chartArea = new ChartArea(chart, *workbench, state.history, client, ChartCommands());
    generalisation = new GeneralisationControls(client, *workbench, w.labelCelkem);
    panel = new SettingsPanel(client);
    trainingSettings = new TrainingSettingsControls(client, *workbench);
    trainingSettings->AddTo(*panel);
    generalisation->AddTo(*panel);
    // Made after generalisation, two of whose controls it is given. The callback reduces the
    // result of Run to a bool: true when Run gives back a value.
    ensemble = new EnsembleControls(
        client, *workbench,
        [this](const std::function<void()>& command) { return training->Run(command).has_value(); },
        QList<QWidget*>{w.checkBoxSaveErr, generalisation->PatienceBox(), generalisation->AutoSaveBy()});
    ensemble->AddTo(*panel);
    // Needs chartArea for the tab captions, and must itself come before DesignSize and PlaceLower,
    // which both read the menu bar's height.
    menu = MakeMenu();
    resize(DesignSize());
    // Qt holds back the resize event of a hidden window until it is shown, so the first layout is
    // done by hand.
    PlaceLower();
    setAcceptDrops(true);
    SetTabOrder();
    NameControlsForScreenReaders(this);
    wiring = std::make_unique<WindowWiring>(this, w, form, *workbench, *training, chart, *chartArea);
    // Started last, when everything the constructor makes, the wiring included, is in place.
    w.timer->start();
}

BaseWindow::~BaseWindow() {
    w.timer->stop();
    // The grid's model reads the workbench's table, which goes before the child widgets do.
    w.grid->setModel(nullptr);
}

void BaseWindow::SetTabOrder() {
    QWidget* const order[] = {
        w.editNet,      w.buttonBuild, w.bitBtnSave,   w.bitBtnLoad,    w.checkBoxStart,
        w.editFce,      w.editOd,      w.editDo,       w.editPo,        w.buttonSoubor,
        w.comboNormalise,
        w.editProcent,  w.buttonData,  w.grid,         w.buttonNaucit,  w.editPocet,
        w.progressBar,  w.buttonVypocet, chartArea->ChartView(),  w.checkBoxAuto,  w.trackBarProc,
        w.checkBoxSaveErr};
    // After the form's controls, the settings beside them and the automatic save's choice.
    QList<QWidget*> walk(std::begin(order), std::end(order));
    walk << trainingSettings->Boxes() << panel->Boxes() << generalisation->AutoSaveBy();
    // Qt links only controls that take focus; the progress bar and the chart are passed over.
    QWidget* previous = nullptr;
    for (QWidget* widget : walk) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        // Links one pair at a time, so a skipped widget leaves no gap: editPocet leads straight to
        // buttonVypocet when the progress bar between them takes no focus.
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

// Runs before the wiring exists: the lambdas keep only `this` and reach through the wiring pointer
// when the user picks an entry. None of them may be called while the menu is being built.
MainMenu* BaseWindow::MakeMenu() {
    MainMenu::Commands c;
    c.loadNetwork = w.bitBtnLoad;
    c.saveNetwork = w.bitBtnSave;
    c.openData = w.buttonSoubor;
    c.openRecent = [this](const QString& path) { wiring->OpenRecentFile(path); };
    // Turns a command into one that passes through the training controller with no needs stated.
    // The command is copied into the result, which therefore outlives this call.
    const auto viewGate = [this](const std::function<void()>& command) {
        return [this, command] { training->Run(command, CommandGate::Needs::Nothing); };
    };
    c.clearRecent = viewGate([] { WindowSettings::Shared().ClearRecentFiles(); });
    c.exportChart = [this] { wiring->SaveChartImage(); };
    c.exportTable = [this] { SaveTable(); };
    c.exportHistory = viewGate([this] { chartArea->LearningCurve().SaveCsvAs(); });
    c.exportPredictions = [this] { wiring->SavePredictions(); };
    c.exportHorizon = viewGate([this] { chartArea->Horizon().SaveCsvAs(); });
    c.exportNetworkPicture = [this] { wiring->SaveNetworkImage(); };
    c.forgetSettings = [this] { wiring->ForgetSettings(); };
    c.quit = [this] { close(); };
    // The tab is known only at the call, so the gated command is built then and run at once by the
    // last pair of brackets.
    c.showTab = [this, viewGate](int tab) { viewGate([this, tab] { chartArea->SelectTab(tab); })(); };
    c.showOneStep = [this](bool shown) { wiring->ShowOneStep(shown); };
    c.oneStepShown = [this] { return chart.OneStepShown(); };
    c.showHelp = [this] { wiring->ShowHelp(); };
    c.showAbout = viewGate([this] { ShowAbout(); });
    auto* made = new MainMenu(this, chartArea->TabCaptions(), std::move(c));
    // The way back: a tab changed in the chart area itself also moves the menu's check mark.
    connect(chartArea, &ChartArea::TabShown, made, &MainMenu::ShowTabChecked);
    FollowRecentFiles(*made);
    return made;
}

void BaseWindow::SaveTable() {
    // The table is the run's while one is on: it is read only between commands.
    training->Run([this] {
        const QString path = AskFileToSave(
            this, "TableSaveDialog", tr("Uložit tabulku"),
            {{tr("Text oddělený tabulátory (*.tsv)"), QStringLiteral("tsv")},
             {tr("Textové soubory (*.txt)"), QStringLiteral("txt")}});
        if (path.isEmpty()) return;
        // The table's text is made only after a path is chosen, so a cancelled dialog costs
        // nothing. The table holds Windows-1250 bytes and the file gets UTF-8; 0 means the file
        // was written.
        const int error =
            ReplaceFileContent(QFile::encodeName(path).toStdString(),
                               Cp1250ToUtf8(TabSeparatedText(workbench->StringGridData())));
        if (error != 0) ShowSaveFailure(this, path, error);
    });
}

void BaseWindow::ShowAbout() {
    ShowAboutBox(this);
}

// Needs the menu and a filled panel, since both size hints count. With a menu 22 high and a panel
// 200 wide the result is WindowClientWidth + 212 by WindowClientHeight + 22.
QSize BaseWindow::DesignSize() const {
    const int menuHeight = menu->Bar()->sizeHint().height();
    const int panelRight = WindowClientWidth + panel->sizeHint().width() + 2 * 6;
    return {std::max(WindowClientWidth, panelRight), WindowClientHeight + menuHeight};
}

ChartArea::Commands BaseWindow::ChartCommands() {
    // The menu's commands are the wiring's, made once the chart area is.
    ChartArea::Commands commands;
    commands.showOneStep = [this](bool shown) { wiring->ShowOneStep(shown); };
    commands.saveImage = [this] { wiring->SaveChartImage(); };
    commands.savePredictions = [this] { wiring->SavePredictions(); };
    commands.saveNetworkImage = [this] { wiring->SaveNetworkImage(); };
    commands.showHelp = [this] { wiring->ShowHelp(); };
    // Unlike the wiring, the controller already exists when the chart area is made, so this and
    // the view gate could be asked at once.
    commands.trainingOn = [this] { return training->Running(); };
    commands.viewGate = [this](const std::function<void()>& command) {
        training->Run(command, CommandGate::Needs::Nothing);
    };
    return commands;
}

// ---- size and place

void BaseWindow::Create() {
    // The workbench's start-up goes through the same gate as the later commands; the window is
    // fitted to the screen after it. Without a screen only the smallest size is set.
    training->Run([this] { workbench->FormCreate(this); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FitWindowToScreen(this, DesignMinimum(), screen->availableGeometry().size());
    else
        setMinimumSize(DesignMinimum());
}

QSize BaseWindow::DesignMinimum() {
    // Whatever the workbench lets the smallest proposal become: the size at start-up.
    int minWidth = 0, minHeight = 0;
    // The verdict is not read; only the sizes left in the two numbers count.
    bool allowed = true;
    workbench->FormCanResize(this, minWidth, minHeight, allowed);
    return {minWidth, minHeight};
}

void BaseWindow::ShowCentred() {
    // Shown first, because a window's frame has no known size before that.
    show();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreOnScreen(this, DesignMinimum(), screen->availableGeometry());
}

void BaseWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid widens, the chart grows both ways and the right error label keeps to the
    // right edge; everything else stays where the layout put it. Below the design height the
    // chart, then the grid, give way (LayOutLower).
    PlaceLower();
}

// Works from the outside in: the menu bar takes the top, the client the rest, and the lower
// controls share the client's height. A window 700 high with a menu of 22 puts the client at 22
// with a height of 678, and LayOutLower is given 678.
void BaseWindow::PlaceLower() {
    const int menuHeight = menu->Bar()->sizeHint().height();
    menu->Bar()->setGeometry(0, 0, width(), menuHeight);
    client->setGeometry(0, menuHeight, width(), height() - menuHeight);
    // The panel right of the form's controls, whose right edge the build button marks.
    panel->Place(w.buttonBuild->geometry().right() + 1, w.label8->y() - 2);
    const LowerLayout lower = LayOutLower(client->height());
    w.grid->setGeometry(GridLeft, GridTop, width() - GridLeft - GridRightMargin, lower.gridHeight);
    form.labelChybaNW.Place(GridLeft, lower.errorLabelTop);
    // Measured from the right, so the label's distance to the window's edge stays the same at any
    // width.
    form.labelChyba.Place(width() - ErrorLabelRightMargin, lower.errorLabelTop);
    if (chartArea != nullptr) chartArea->Place(lower.chartTop, width(), lower.chartHeight);
    if (generalisation != nullptr) generalisation->Place(w.label8, width());
}

void BaseWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager may tell the frame late, or the window may have moved to another
    // screen: the smallest size follows, the size the user chose stays.
    if (!isVisible()) return;
    if (const QScreen* shown = screen()) FollowScreen(this, DesignMinimum(), shown->availableGeometry());
}

// ---- the training run on the worker

TrainingController::View BaseWindow::TrainingView() {
    // Called from the constructor's initialiser list, before the chart area and the settings
    // controls are made and while training itself is being built. That is why the callbacks test
    // those pointers for null; a new callback must do the same.
    TrainingController::View view;
    view.showRunning = [this](bool on) { SetTrainingControls(on); };
    view.showButton = [this](bool stop) {
        w.buttonNaucit->setText(stop ? tr("Zastavit") : tr("Naučit"));
    };
    view.showFraction = [this](double fraction) { form.progressBar.ShowFraction(fraction); };
    // After every command and with every hand-over of a run: the learning curve, the horizon
    // and the split errors follow.
    view.showHistory = [this] {
        if (chartArea != nullptr) chartArea->Refresh();
        if (generalisation != nullptr) {
            generalisation->Refresh(state);
            // Placed again after the refresh, so that its place fits what it now shows.
            generalisation->Place(w.label8, width());
        }
        if (ensemble != nullptr) ensemble->Refresh(training != nullptr && training->Running());
        if (trainingSettings != nullptr)
            trainingSettings->Refresh(training != nullptr && training->Running());
    };
    // Without the settings controls there is nothing to apply and the answer is true; otherwise
    // Apply decides.
    view.readSettings = [this] { return trainingSettings == nullptr || trainingSettings->Apply(); };
    // isVisible is false also when a parent of the picture is hidden, not only the picture itself.
    view.pictureShown = [this] { return chartArea != nullptr && chartArea->Network().isVisible(); };
    view.showRunSnapshot = [this](const NetworkSnapshot& snapshot) {
        if (chartArea != nullptr) chartArea->Network().ShowRunSnapshot(snapshot);
    };
    return view;
}

// `on` means a run is going, so the inputs get the opposite. buttonNaucit is left out on purpose
// of its second role: during a run it reads "Zastavit" and must stay usable. Dropped files are
// refused until the run ends.
void BaseWindow::SetTrainingControls(bool on) {
    QWidget* const inputs[] = {w.buttonBuild,   w.buttonData,   w.buttonSoubor, w.buttonVypocet,
                               w.bitBtnLoad,    w.bitBtnSave,   w.trackBarProc, w.editNet,
                               w.editFce,       w.editOd,       w.editDo,       w.editPo,
                               w.editPocet,     w.checkBoxStart, w.comboNormalise};
    for (QWidget* input : inputs) input->setEnabled(!on);
    menu->SetRunning(on);
    if (generalisation != nullptr) generalisation->SetRunning(on);
    if (ensemble != nullptr) ensemble->Refresh(on);
    if (trainingSettings != nullptr) trainingSettings->Refresh(on);
    setAcceptDrops(!on);
}

void BaseWindow::OpenFile(const QString& path) {
    wiring->OpenFile(path);
}

// ---- closing

void BaseWindow::CloseWhenIdle() {
    // Asks the run to stop, then closes at once or tries again later: closing inside a command
    // would pull the window away from code still on the stack.
    training->Stop();
    if (!training->InCommand()) {
        close();
        return;
    }
    // A command may be waiting in a dialog, as SaveTable does for its path. Closing the dialog
    // lets the command return; with several open, each pass takes the active one.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    // Returning to the event loop gives the command time to finish. The timer is tied to this
    // window, so it does not fire once the window is gone.
    QTimer::singleShot(10, this, [this] { CloseWhenIdle(); });
}

// Both the menu's quit and CloseWhenIdle arrive here through close(), so the controller is told
// before Qt handles the event whichever way was taken.
void BaseWindow::closeEvent(QCloseEvent* event) {
    training->Close();
    QWidget::closeEvent(event);
}
