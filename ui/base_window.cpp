#include "ui/base_window.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include "chart/workbench_chart_view.h"
#include "text/cp1250.h"
#include "ui/data_grid.h"
#include "ui/generalisation_controls.h"
#include "ui/help_window.h"
#include "ui/horizon_view.h"
#include "ui/message_text.h"
#include "ui/pictures.h"
#include "workbench/workbench.h"


BaseWindow::BaseWindow(ProgramState& state, QWidget* parent, TrainingPace pace)
    : QWidget(parent),
      state(state),
      w(CreateWindowWidgets(this)),
      editNet(w.editNet),
      editFce(w.editFce),
      editOd(w.editOd),
      editDo(w.editDo),
      editPo(w.editPo),
      editPocet(w.editPocet),
      editProcent(w.editProcent),
      labelSynapse(w.labelSynapse, QtLabel::Anchor::Right),
      labelCelkem(w.labelCelkem, QtLabel::Anchor::Left),
      labelChyba(w.labelChyba, QtLabel::Anchor::Right),
      labelChybaNW(w.labelChybaNW, QtLabel::Anchor::Left),
      checkBoxStart(w.checkBoxStart),
      checkBoxAuto(w.checkBoxAuto),
      checkBoxSaveErr(w.checkBoxSaveErr),
      trackBarProc(w.trackBarProc),
      progressBar(w.progressBar),
      openDialog(this, "OpenDialog", QFileDialog::AcceptOpen, DialogFilter(NetworkFilter)),
      saveDialog(this, "SaveDialog", QFileDialog::AcceptSave, DialogFilter(NetworkFilter)),
      openDialogData(this, "OpenDialogData", QFileDialog::AcceptOpen, DialogFilter(DataFilter)),
      series(ChartSeriesControls(chart)),
      workbench(std::make_unique<TFormBase>(*this, state)),
      training(std::make_unique<TrainingController>(*workbench, *this, state, TrainingView(),
                                                    std::move(pace), nullptr)) {
    // Labels sized to their texts: the two right-aligned ones keep their right edges.
    labelSynapse.Place(616, 8);
    labelCelkem.Place(480, 108);
    labelChybaNW.Place(8, ErrorLabelTop);
    labelChyba.Place(ClientWidth - ErrorLabelRightMargin, ErrorLabelTop);

    model = new DataTableModel(workbench->StringGridData(), this);
    w.grid->setModel(model);
    ApplyColumnWidths();

    chartArea = new ChartArea(chart, *workbench, state.history, this, ChartCommands());
    generalisation = new GeneralisationControls(this, *workbench, w.labelCelkem);
    PlaceLower();
    setAcceptDrops(true);
    SetTabOrder();
    ConnectEvents();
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
        w.editProcent,  w.buttonData,  w.grid,         w.buttonNaucit,  w.editPocet,
        w.progressBar,  w.buttonVypocet, chartArea->ChartView(),  w.checkBoxAuto,  w.trackBarProc,
        w.checkBoxSaveErr};
    // Qt links only controls that take focus; the progress bar and the chart are passed over.
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

void BaseWindow::ConnectEvents() {
    using Command = void (TFormBase::*)(Sender);
    const std::pair<QPushButton*, Command> clicks[] = {
        {w.buttonBuild, &TFormBase::ButtonBuildClick},   {w.buttonData, &TFormBase::ButtonDataClick},
        {w.buttonSoubor, &TFormBase::ButtonSouborClick}, {w.buttonNaucit, &TFormBase::ButtonNaucitClick},
        {w.buttonVypocet, &TFormBase::ButtonVypocetClick}, {w.bitBtnSave, &TFormBase::BitBtnSaveClick},
        {w.bitBtnLoad, &TFormBase::BitBtnLoadClick},
    };
    for (const auto& [button, command] : clicks) {
        if (button == w.buttonNaucit) continue; // "Naučit" or "Zastavit": the training's
        connect(button, &QPushButton::clicked, this,
                [this, button, command] { RunFileCommand(button, command); });
    }
    connect(w.buttonNaucit, &QPushButton::clicked, this,
            [this] { training->ButtonClick(w.buttonNaucit); });
    connect(w.checkBoxAuto, &QCheckBox::toggled, this, [this] { training->AutoChanged(); });

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("StopShortcut"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { training->Stop(); });

    // The user moved the slider: an event of its own.
    connect(w.trackBarProc, &QSlider::valueChanged, this,
            [this] { Run([this] { workbench->TrackBarProcChange(w.trackBarProc); }); });
    // A command set the position: part of that command, errors included.
    trackBarProc.onChange = [this] { workbench->TrackBarProcChange(w.trackBarProc); };

    // A tick while a command is in progress (an error box of a failed run among them) or a
    // run is on does nothing: the gate's rule.
    connect(w.timer, &QTimer::timeout, this, [this] { training->Tick(w.timer); });

    for (QLineEdit* edit : {w.editOd, w.editDo, w.editPo, w.editFce}) edit->installEventFilter(this);

    connect(w.grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) {
                if (!applyingWidths) workbench->StringGridData().SetColWidth(column, newSize);
            });

    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    helpKey->setObjectName(QStringLiteral("HelpShortcut"));
    connect(helpKey, &QShortcut::activated, this, &BaseWindow::ShowHelp);
}

void BaseWindow::ShowOneStep(bool shown) {
    Run([this, shown] {
        chart.SetOneStepShown(shown);
        workbench->MenuOneStepClick(chartArea->ChartView());
    });
}

void BaseWindow::ShowHelp() {
    if (help == nullptr) help = new HelpWindow(this);
    help->show();
    help->raise();
    help->activateWindow();
}

bool BaseWindow::DropFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || !training->MayBegin()) return false;
    const std::string name = file.absoluteFilePath().toStdString();
    // The same commands as the buttons, with the dropped file as the dialog's answer: the
    // current folder moves to the file's folder, where the function box's "file=" name is
    // then found.
    if (file.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) {
        openDialog.AnswerNext(name);
        RunFileCommand(w.bitBtnLoad, &TFormBase::BitBtnLoadClick);
    } else {
        openDialogData.AnswerNext(name);
        RunFileCommand(w.buttonSoubor, &TFormBase::ButtonSouborClick);
    }
    return true;
}

bool BaseWindow::RunFileCommand(QPushButton* button, void (TFormBase::*command)(Sender)) {
    const std::string before = saveDialog.FileName();
    const bool done = Run([&] { (workbench.get()->*command)(button); });
    // Loading names the file once the network is in (a later failure of the data does not
    // undo that); saving once the file is written.
    const std::string after = saveDialog.FileName();
    if ((button == w.bitBtnLoad && (done || after != before)) || (button == w.bitBtnSave && done))
        ShowNetworkFile(after);
    return done;
}

void BaseWindow::ShowNetworkFile(const std::string& path) {
    if (path.empty()) return;
    networkFile = QFileInfo(QString::fromStdString(path)).fileName();
    setWindowTitle(WindowTitle(networkFile));
}

QString BaseWindow::WindowTitle(const QString& networkFile) {
    const QString program = QStringLiteral("ZarnLab");
    return networkFile.isEmpty() ? program : program + QLatin1String(" - ") + networkFile;
}

void BaseWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!training->MayBegin()) return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile() && QFileInfo(urls.front().toLocalFile()).isFile())
        event->acceptProposedAction();
}

void BaseWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    // After the drop has ended: the commands may open message boxes.
    const QString path = urls.front().toLocalFile();
    QTimer::singleShot(0, this, [this, path] { DropFile(path); });
}

bool BaseWindow::Run(const std::function<void()>& command, CommandGate::Needs needs) {
    return training->Run(command, needs).value_or(false);
}

void BaseWindow::Create() {
    Run([this] { workbench->FormCreate(this); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FitToScreen(screen->availableGeometry().size());
    else
        setMinimumSize(DesignMinimum());
}

QSize BaseWindow::DesignMinimum() {
    // Whatever the workbench lets the smallest proposal become: the size at start-up.
    int minWidth = 0, minHeight = 0;
    bool allowed = true;
    workbench->FormCanResize(this, minWidth, minHeight, allowed);
    return {minWidth, minHeight};
}

void BaseWindow::FitToScreen(QSize available) {
    FitWindowToScreen(this, DesignMinimum(), available);
}

void BaseWindow::ShowCentred() {
    show();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CentreOnScreen(this, DesignMinimum(), screen->availableGeometry());
}

void BaseWindow::MessageBox(const std::string& text) {
    QMessageBox box(this);
    box.setWindowTitle(QString());
    box.setIcon(QMessageBox::NoIcon);
    // Messages quote the user's function texts and file names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// The lower layers' messages in the interface's language; the same boxes.
void BaseWindow::ShowMessageBox(const Message& message) {
    MessageBox(Win1250(TranslateMessage(message).toStdString()));
}

void BaseWindow::ShowError(const Message& message) {
    ShowException(Win1250(TranslateMessage(message).toStdString()));
}

void BaseWindow::ShowException(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ZarnLab"), QString(),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.exec();
}

void BaseWindow::GridChanged() {
    model->Reset();
    ApplyColumnWidths();
}

void BaseWindow::ApplyColumnWidths() {
    applyingWidths = true;
    const DataTable& table = workbench->StringGridData();
    for (int col = 0; col < table.ColCount(); ++col)
        w.grid->horizontalHeader()->resizeSection(col, table.ColWidth(col));
    applyingWidths = false;
}

std::string BaseWindow::ExeName() const {
    if (exeOverride) return *exeOverride;
    return QCoreApplication::applicationFilePath().toStdString();
}

BaseWindow::KeyCommand BaseWindow::KeyCommandOf(QObject* edit) const {
    if (edit == w.editOd) return &TFormBase::EditOdKeyPress;
    if (edit == w.editDo) return &TFormBase::EditDoKeyPress;
    if (edit == w.editPo) return &TFormBase::EditPoKeyPress;
    if (edit == w.editFce) return &TFormBase::EditFceKeyPress;
    return nullptr;
}

bool BaseWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || forwardingKey) return QWidget::eventFilter(watched, event);
    const KeyCommand command = KeyCommandOf(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (command == nullptr || typed.isEmpty()) return QWidget::eventFilter(watched, event);

    // The command sees each typed character as a Windows-1250 byte (Enter as '\r') and may
    // change it; the box then receives the character that the command left.
    QString received;
    bool changed = false;
    for (const char32_t ch : typed.toUcs4()) {
        const QString original = QString::fromUcs4(&ch, 1);
        std::string byte;
        const char typedByte =
            Utf8ToCp1250(original.toStdString(), byte) && byte.size() == 1 ? byte[0] : '?';
        char c = typedByte;
        Run([&] { (workbench.get()->*command)(watched, c); });
        if (c == typedByte) {
            received += original;
        } else {
            changed = true;
            if (c != '\0') received += ToQt(std::string_view(&c, 1));
        }
    }
    if (!changed) return false;
    if (!received.isEmpty()) {
        QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, key->modifiers(), received,
                           key->isAutoRepeat(), static_cast<ushort>(key->count()));
        forwardingKey = true;
        QCoreApplication::sendEvent(watched, &replaced);
        forwardingKey = false;
    }
    return true;
}

void BaseWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid widens, the chart grows both ways and the right error label keeps to the
    // right edge; everything else stays where the layout put it. Below the design height the
    // chart, then the grid, give way (LayOutLower).
    PlaceLower();
}

void BaseWindow::PlaceLower() {
    const LowerLayout lower = LayOutLower(height());
    w.grid->setGeometry(GridLeft, GridTop, width() - GridLeft - GridRightMargin, lower.gridHeight);
    labelChybaNW.Place(GridLeft, lower.errorLabelTop);
    labelChyba.Place(width() - ErrorLabelRightMargin, lower.errorLabelTop);
    if (chartArea != nullptr) chartArea->Place(lower.chartTop, width(), lower.chartHeight);
    if (generalisation != nullptr) generalisation->Place(w.label8, width());
}

ChartArea::Commands BaseWindow::ChartCommands() {
    ChartArea::Commands commands;
    commands.showOneStep = [this](bool shown) { ShowOneStep(shown); };
    commands.saveImage = [this] {
        Run([this] { chartArea->SaveImage(); }, CommandGate::Needs::Nothing);
    };
    commands.showHelp = [this] { ShowHelp(); };
    commands.trainingOn = [this] { return TrainingRunning(); };
    return commands;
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
    TrainingController::View view;
    view.showRunning = [this](bool on) { SetTrainingControls(on); };
    view.showButton = [this](bool stop) {
        w.buttonNaucit->setText(stop ? tr("Zastavit") : tr("Naučit"));
    };
    view.showFraction = [this](double fraction) { progressBar.ShowFraction(fraction); };
    // After every command and with every hand-over of a run: the learning curve, the horizon
    // and the split errors follow.
    view.showHistory = [this] {
        if (chartArea != nullptr) chartArea->Refresh();
        if (generalisation != nullptr) {
            generalisation->Refresh(state);
            generalisation->Place(w.label8, width());
        }
    };
    return view;
}

void BaseWindow::SetTrainingControls(bool on) {
    QWidget* const inputs[] = {w.buttonBuild,   w.buttonData,   w.buttonSoubor, w.buttonVypocet,
                               w.bitBtnLoad,    w.bitBtnSave,   w.trackBarProc, w.editNet,
                               w.editFce,       w.editOd,       w.editDo,       w.editPo,
                               w.editPocet,     w.checkBoxStart};
    for (QWidget* input : inputs) input->setEnabled(!on);
    setAcceptDrops(!on);
}

void BaseWindow::CloseWhenIdle() {
    training->Stop();
    if (!training->InCommand()) {
        close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    QTimer::singleShot(10, this, [this] { CloseWhenIdle(); });
}

void BaseWindow::closeEvent(QCloseEvent* event) {
    training->Close();
    QWidget::closeEvent(event);
}
