#include "ui/window_wiring.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include "chart/workbench_chart_view.h"
#include "text/cp1250.h"
#include "text/file_write.h"
#include "ui/file_to_save.h"
#include "ui/chart_area.h"
#include "ui/help_window.h"
#include "ui/network_view.h"
#include "ui/training_controller.h"
#include "ui/window_form.h"
#include "ui/window_layout.h"
#include "workbench/dropped_file.h"
#include "workbench/workbench.h"

namespace {

using KeyCommand = void (TFormBase::*)(Sender, char&);

// The key commands of the four boxes that have one.
KeyCommand KeyCommandOf(const WindowWidgets& w, const QObject* edit) {
    if (edit == w.editOd) return &TFormBase::EditOdKeyPress;
    if (edit == w.editDo) return &TFormBase::EditDoKeyPress;
    if (edit == w.editPo) return &TFormBase::EditPoKeyPress;
    if (edit == w.editFce) return &TFormBase::EditFceKeyPress;
    return nullptr;
}

// The one local file that a drag carries, if it carries exactly one.
QString DraggedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

// A file that cannot be opened, said in a warning box over the window.
void ShowRefusal(QWidget* window, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ZarnLab"), QString(), QMessageBox::Ok,
                    window);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

} // namespace

WindowWiring::WindowWiring(QWidget* window, const WindowWidgets& w, WindowForm& form,
                           TFormBase& workbench, TrainingController& training,
                           WorkbenchChart& chart, ChartArea& chartArea)
    : window(window), w(w), form(form), workbench(workbench), training(training), chart(chart),
      chartArea(chartArea) {
    ConnectEvents();
}

void WindowWiring::ConnectEvents() {
    using Command = void (TFormBase::*)(Sender);
    const std::pair<QPushButton*, Command> clicks[] = {
        {w.buttonBuild, &TFormBase::ButtonBuildClick},
        {w.buttonData, &TFormBase::ButtonDataClick},
        {w.buttonSoubor, &TFormBase::ButtonSouborClick},
        {w.buttonVypocet, &TFormBase::ButtonVypocetClick},
        {w.bitBtnSave, &TFormBase::BitBtnSaveClick},
        {w.bitBtnLoad, &TFormBase::BitBtnLoadClick},
    };
    for (const auto& [button, command] : clicks)
        connect(button, &QPushButton::clicked, this,
                [this, button, command] { RunButtonCommand(button, command); });
    // "Naučit" or "Zastavit": the training's.
    connect(w.buttonNaucit, &QPushButton::clicked, this,
            [this] { training.ButtonClick(w.buttonNaucit); });
    connect(w.checkBoxAuto, &QCheckBox::toggled, this, [this] { training.AutoChanged(); });

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName(QStringLiteral("StopShortcut"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { training.Stop(); });

    // The user moved the slider: an event of its own.
    connect(w.trackBarProc, &QSlider::valueChanged, this,
            [this] { Run([this] { workbench.TrackBarProcChange(w.trackBarProc); }); });
    // The normalisation's choice: the table normalised anew and evaluated, through the gate; a
    // refused change puts the choice back.
    connect(w.comboNormalise, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto& choices = NormalisationChoices();
        if (index < 0 || index >= static_cast<int>(choices.size())) return;
        const NormalisationRule rule = choices[static_cast<size_t>(index)].rule;
        if (rule == workbench.Normalisation()) return;
        if (!Run([this, rule] { workbench.NormalisationChange(w.comboNormalise, rule); }))
            SelectNormalisation();
    });
    // A command set the position: part of that command, errors included.
    form.trackBarProc.onChange = [this] { workbench.TrackBarProcChange(w.trackBarProc); };

    // A tick while a command is in progress (an error box of a failed run among them) or a
    // run is on does nothing: the gate's rule.
    connect(w.timer, &QTimer::timeout, this, [this] { training.Tick(w.timer); });

    for (QLineEdit* edit : {w.editOd, w.editDo, w.editPo, w.editFce})
        edit->installEventFilter(this);
    window->installEventFilter(this);

    auto* helpKey = new QShortcut(QKeySequence::HelpContents, window);
    helpKey->setObjectName(QStringLiteral("HelpShortcut"));
    connect(helpKey, &QShortcut::activated, this, &WindowWiring::ShowHelp);
}

bool WindowWiring::Run(const std::function<void()>& command, CommandGate::Needs needs) {
    return training.Run(command, needs).value_or(false);
}

void WindowWiring::SelectNormalisation() {
    const auto& choices = NormalisationChoices();
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].rule == workbench.Normalisation()) {
            const QSignalBlocker quiet(w.comboNormalise);
            w.comboNormalise->setCurrentIndex(static_cast<int>(i));
        }
}

void WindowWiring::ShowOneStep(bool shown) {
    Run([this, shown] {
        chart.SetOneStepShown(shown);
        workbench.MenuOneStepClick(chartArea.ChartView());
    });
}

void WindowWiring::SaveChartImage() {
    Run([this] { chartArea.SaveImage(); }, CommandGate::Needs::Nothing);
}

void WindowWiring::SavePredictions() {
    Run([this] {
        const QString path = AskFileToSave(
            window, "PredictionsSaveDialog",
            QCoreApplication::translate("BaseWindow", "Uložit předpovědi"),
            {{QCoreApplication::translate("BaseWindow", "Tabulka CSV (*.csv)"), QStringLiteral("csv")}});
        if (path.isEmpty()) return;
        const int error = ReplaceFileContent(QFile::encodeName(path).toStdString(),
                                             PredictionsCsv(workbench.State().predictions));
        if (error != 0) ShowSaveFailure(window, path, error);
    }, CommandGate::Needs::Nothing);
}

void WindowWiring::SaveNetworkImage() {
    Run([this] { chartArea.Network().SaveImageAs(); }, CommandGate::Needs::Nothing);
}

void WindowWiring::ShowHelp() {
    if (help == nullptr) help = new HelpWindow(window);
    help->show();
    help->raise();
    help->activateWindow();
}

// ---- files and the title

bool WindowWiring::RunButtonCommand(QPushButton* button, void (TFormBase::*command)(Sender)) {
    // The file commands, by the dialog that gives each its file.
    const QtFileDialog* dialog = nullptr;
    RecentFileKind kind = RecentFileKind::Network;
    if (command == &TFormBase::BitBtnLoadClick) dialog = &form.openDialog;
    if (command == &TFormBase::BitBtnSaveClick) dialog = &form.saveDialog;
    if (command == &TFormBase::ButtonSouborClick) {
        dialog = &form.openDialogData;
        kind = RecentFileKind::Data;
    }
    const int confirmed = dialog != nullptr ? dialog->Confirmations() : 0;
    const bool done = Run([&] { (workbench.*command)(button); });
    const std::string& networkFile = workbench.State().networkFile;
    if (!networkFile.empty())
        window->setWindowTitle(
            WindowTitle(QFileInfo(QString::fromStdString(networkFile)).fileName()));
    if (done && dialog != nullptr && dialog->Confirmations() != confirmed)
        RememberRecentFile(kind, *dialog);
    return done;
}

void WindowWiring::RememberRecentFile(RecentFileKind kind, const QtFileDialog& dialog) {
    const ProgramState& state = workbench.State();
    if (kind == RecentFileKind::Network) {
        // The file loaded or saved, with the suffix that the save gave it.
        WindowSettings::Shared().AddRecentFile(QString::fromStdString(state.networkFile), kind);
        return;
    }
    // A data file from which no row was read (one that could not be opened or was refused
    // whole) is no file to go back to: the user has just been told why.
    const DataTable& table = workbench.StringGridData();
    if (table.Cell(table.ColumnIndex(DataTable::TitleX), table.FixedRows()).empty()) return;
    WindowSettings::Shared().AddRecentFile(QString::fromStdString(dialog.FileName()), kind);
}

QString WindowTitle(const QString& networkFile) {
    // The platform adds " — ZarnLab" (the application's display name) after a file's name, as
    // desktop programs show their document: the title names the program once.
    return networkFile.isEmpty() ? QStringLiteral("ZarnLab") : networkFile;
}

bool WindowWiring::DropFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || !training.MayBegin()) return false;
    const std::string name = file.absoluteFilePath().toStdString();
    Open(name, DroppedFileCommandOf(name) == DroppedFileCommand::LoadNetwork
                   ? RecentFileKind::Network
                   : RecentFileKind::Data);
    return true;
}

void WindowWiring::Open(const std::string& name, RecentFileKind kind) {
    // The same commands as the buttons, with the file as the dialog's answer: the workbench's
    // folder moves to the file's folder, where the function box's "file=" name is then found.
    if (kind == RecentFileKind::Network) {
        form.openDialog.AnswerNext(name);
        RunButtonCommand(w.bitBtnLoad, &TFormBase::BitBtnLoadClick);
    } else {
        form.openDialogData.AnswerNext(name);
        RunButtonCommand(w.buttonSoubor, &TFormBase::ButtonSouborClick);
    }
}

void WindowWiring::OpenFile(const QString& path) {
    if (QFileInfo(path).isFile()) {
        DropFile(path);
        return;
    }
    ShowRefusal(window, tr("Soubor '%1' nelze otevřít: takový soubor není.").arg(path));
}

void WindowWiring::OpenRecentFile(const RecentFile& file) {
    const QFileInfo info(file.path);
    if (!info.isFile()) {
        WindowSettings::Shared().RemoveRecentFile(file.path);
        ShowRefusal(window, tr("Soubor '%1' nelze otevřít: takový soubor už není. Ze seznamu "
                               "posledních souborů byl vyřazen.")
                                .arg(file.path));
        return;
    }
    if (!training.MayBegin()) return;
    Open(info.absoluteFilePath().toStdString(), file.kind);
}

void WindowWiring::OpenRecentFile(const QString& path) {
    const QList<RecentFile> files = WindowSettings::Shared().RecentFiles();
    const auto listed = std::find_if(files.begin(), files.end(),
                                     [&](const RecentFile& file) { return file.path == path; });
    if (listed != files.end()) {
        OpenRecentFile(*listed);
        return;
    }
    const bool network =
        DroppedFileCommandOf(path.toStdString()) == DroppedFileCommand::LoadNetwork;
    OpenRecentFile({path, network ? RecentFileKind::Network : RecentFileKind::Data});
}

void WindowWiring::ForgetSettings() {
    Run([this] {
        QString error;
        if (!WindowSettings::Shared().Forget(&error))
            ShowRefusal(window, tr("Nastavení nelze zapomenout: soubor '%1' nelze odstranit: %2")
                                    .arg(WindowSettings::FilePath(), error));
    }, CommandGate::Needs::Nothing);
}

bool WindowWiring::DragEnter(QEvent* event) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    if (!training.MayBegin()) return true;
    const QString path = DraggedFile(drag->mimeData());
    if (!path.isEmpty() && QFileInfo(path).isFile()) drag->acceptProposedAction();
    return true;
}

bool WindowWiring::Drop(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DraggedFile(drop->mimeData());
    if (path.isEmpty()) return true;
    drop->acceptProposedAction();
    // After the drop has ended, as a call queued behind it: the commands may open message
    // boxes.
    QMetaObject::invokeMethod(
        this, [this, path] { DropFile(path); }, Qt::QueuedConnection);
    return true;
}

// ---- keys

bool WindowWiring::KeyPress(QObject* edit, QEvent* event) {
    const KeyCommand command = KeyCommandOf(w, edit);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (command == nullptr || typed.isEmpty()) return false;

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
        Run([&] { (workbench.*command)(edit, c); });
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
        QCoreApplication::sendEvent(edit, &replaced);
        forwardingKey = false;
    }
    return true;
}

bool WindowWiring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window) {
        if (event->type() == QEvent::DragEnter) return DragEnter(event);
        if (event->type() == QEvent::Drop) return Drop(event);
        return false;
    }
    if (event->type() == QEvent::KeyPress && !forwardingKey) return KeyPress(watched, event);
    return false;
}
