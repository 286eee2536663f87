#include "ui/base_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <utility>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include "chart/workbench_chart_view.h"
#include "text/cp1250.h"
#include "ui/chart_export.h"
#include "ui/data_grid.h"
#include "ui/help_window.h"
#include "ui/message_text.h"
#include "ui/learning_curve_view.h"
#include "ui/pictures.h"
#include "workbench/workbench.h"

namespace {

// Fonts are sized in pixels like the places of the controls, so that the layout holds
// whatever dots per inch the screen reports: 11 pixels is 8 points at 96 dots per inch.
constexpr int FontPixels = 11;

// The layout was measured with a narrow 8-point sans serif; the common Linux sans serifs are
// wider, so a narrow one is preferred where it exists, and captions never get clipped.
QFont WindowFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixels);
    return font;
}

// Margins that follow the window's right and bottom edges when it is resized.
constexpr int GridLeft = 8, GridTop = 200, GridRightMargin = 7, GridHeight = 185;
constexpr int ErrorLabelTop = 392, ErrorLabelRightMargin = 8;

// The dialogs' filters: descriptions and patterns separated by "|".
const char* const NetworkFilter = QT_TRANSLATE_NOOP("BaseWindow", "Soubory INI (*.ini)|*.ini");
const char* const DataFilter =
    QT_TRANSLATE_NOOP("BaseWindow", "Datové soubory (*.txt)|*.txt|Všechny soubory (*.*)|*.*");

// A filter in the installed translation, as the file dialogs take it (Windows-1250).
std::string Filter(const char* filter) {
    return FromQt(QCoreApplication::translate("BaseWindow", filter));
}

// The lower part of the design: the grid, the error labels and the chart.
constexpr int ChartComfortHeight = 200; // the chart gives way down to this before the grid does
constexpr int GridLeastHeight = 90;     // the title row and a few rows of data

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    label->move(x, y);
    return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QLatin1String(name));
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    edit->setGeometry(place);
    return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // Never narrower than its caption: the platform's font is wider than the layout's.
    place.setWidth(std::max(place.width(), box->sizeHint().width()));
    box->setGeometry(place);
    return box;
}

QPushButton* NewGlyphButton(QWidget* parent, const char* name, const QPixmap& glyph,
                            const QString& hint, QRect place) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(glyph));
    button->setIconSize(glyph.size());
    button->setToolTip(hint);
    button->setGeometry(place);
    return button;
}

} // namespace

BaseWindow::Widgets BaseWindow::CreateWidgets(BaseWindow* window, WorkbenchChart& chart) {
    window->setObjectName(QStringLiteral("FormBase"));
    window->setWindowTitle(QStringLiteral("ZarnLab"));
    window->setWindowIcon(QIcon(IconPicture()));
    window->setFont(WindowFont());
    window->resize(ClientWidth, ClientHeight);

    Widgets w{};
    w.label1 = NewLabel(window, "Label1",
                        tr("Tvar neuronové sítě (např.: n-5-1, n vstupů x a 1 výstup y)"), 8, 8);
    w.labelSynapse = NewLabel(window, "LabelSynapse", tr("Synapse 0"), 566, 8);
    w.editNet = NewEdit(window, "EditNet", "", {8, 24, 609, 21});
    w.buttonBuild = NewButton(window, "ButtonBuild", tr("Vytvořit síť"), {624, 24, 89, 21});
    w.label4 = NewLabel(window, "Label4",
                        tr("Funkce (např.: y=sin(x), y=sqrt(x), y=x/2 apod. nebo file=<cesta k "
                           "souboru> - X a Y oddělené TAB na jednotlivých řádcích)"),
                        8, 48);
    w.editFce = NewEdit(window, "EditFce", "y=sin(x)", {8, 64, 609, 21});
    w.buttonData = NewButton(window, "ButtonData", tr("Nová data"), {624, 64, 89, 21});
    w.label5 = NewLabel(window, "Label5", tr("X od"), 8, 92);
    w.editOd = NewEdit(window, "EditOd", "0", {40, 88, 105, 21});
    w.label6 = NewLabel(window, "Label6", tr("X do"), 8, 116);
    w.editDo = NewEdit(window, "EditDo", "12.6", {40, 112, 105, 21});
    w.label7 = NewLabel(window, "Label7", tr("X po"), 8, 140);
    w.editPo = NewEdit(window, "EditPo", "0.1", {40, 136, 105, 21});
    w.buttonSoubor =
        NewButton(window, "ButtonSoubor", tr("Načíst data ze souboru..."), {151, 88, 154, 21});

    w.editProcent = NewEdit(window, "EditProcent", "50", {152, 136, 33, 21});
    w.editProcent->setReadOnly(true);
    w.editProcent->setMaxLength(3);
    w.editProcent->setToolTip(tr("Učení bude probíhat na X % dat od počátku"));
    {
        QPalette face = w.editProcent->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        w.editProcent->setPalette(face);
    }
    w.label2 = NewLabel(window, "Label2", tr("% učení"), 192, 140);
    w.checkBoxStart = NewCheckBox(window, "CheckBoxStart", tr("Start"), {264, 140, 45, 17});
    w.checkBoxStart->setToolTip(
        tr("Zaškrtnuté: příští učení začne od nových náhodných vah (síť zapomene, co se "
           "naučila). Po prvním kroku učení se samo odškrtne; zaškrtne ho „Vytvořit síť“."));

    w.trackBarProc = new QSlider(Qt::Horizontal, window);
    w.trackBarProc->setObjectName(QStringLiteral("TrackBarProc"));
    w.trackBarProc->setRange(TrackBarControl::Min, TrackBarControl::Max);
    w.trackBarProc->setPageStep(5);
    w.trackBarProc->setSingleStep(1);
    w.trackBarProc->setTickInterval(1);
    w.trackBarProc->setTickPosition(QSlider::TicksAbove);
    w.trackBarProc->setValue(50);
    w.trackBarProc->setGeometry(4, 161, 713, 25);
    w.trackBarProc->setToolTip(
        tr("Kolik procent dat od počátku se síť učí; na zbytku se ukáže, jak předpovídá dál"));

    w.label9 = NewLabel(window, "Label9", tr("Provést cyklů"), 320, 88);
    w.editPocet = NewEdit(window, "EditPocet", "1000", {320, 104, 73, 21});
    w.editPocet->setToolTip(tr("Kolik cyklů proběhne jedním stiskem „Naučit“; v každém cyklu se "
                               "síť jednou učí na každém vzoru učené části dat"));
    w.progressBar = new QProgressBar(window);
    w.progressBar->setObjectName(QStringLiteral("ProgressBar"));
    w.progressBar->setTextVisible(false);
    w.progressBar->setGeometry(320, 124, 73, 6);
    w.buttonNaucit = NewButton(window, "ButtonNaucit", tr("Naučit"), {320, 136, 73, 21});
    w.label3 = NewLabel(window, "Label3", tr("Celkem vzorů"), 408, 108);
    w.labelCelkem = NewLabel(window, "LabelCelkem", "0", 480, 108);
    w.checkBoxAuto = NewCheckBox(window, "CheckBoxAuto", tr("Auto učení"), {408, 139, 73, 17});
    w.checkBoxAuto->setToolTip(tr("Zaškrtnuté: učení („Naučit“) se opakuje znovu a znovu, dokud "
                                  "políčko neodškrtnete"));
    w.buttonVypocet = NewButton(window, "ButtonVypocet", tr("Výpočet"), {496, 136, 73, 21});

    w.imageIkona = new QLabel(window);
    w.imageIkona->setObjectName(QStringLiteral("ImageIkona"));
    w.imageIkona->setPixmap(IconPicture());
    w.imageIkona->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w.imageIkona->setToolTip(QStringLiteral("Zarn"));
    w.imageIkona->setGeometry(584, 96, 33, 33);
    w.bitBtnLoad = NewGlyphButton(window, "BitBtnLoad", LoadGlyph(), tr("Načíst"), {624, 96, 41, 21});
    w.bitBtnSave = NewGlyphButton(window, "BitBtnSave", SaveGlyph(), tr("Uložit"), {672, 96, 41, 21});
    w.checkBoxSaveErr = NewCheckBox(window, "CheckBoxSaveErr", tr("Auto save"), {635, 136, 73, 17});
    w.checkBoxSaveErr->setToolTip(
        tr("Zaškrtnuté: po každém výpočtu, jehož průměrná chyba Y je nejmenší od posledního "
           "startu, se síť uloží do Autosave.ini ve složce programu"));

    w.label8 = NewLabel(window, "Label8", tr("Data (použitá lineární normalizace)"), 8, 184);
    w.grid = new DataGridView(window);
    w.grid->setObjectName(QStringLiteral("StringGridData"));
    w.grid->setGeometry(GridLeft, GridTop, ClientWidth - GridLeft - GridRightMargin, GridHeight);
    w.labelChybaNW = NewLabel(window, "LabelChybaNW", tr("Chyba"), 8, ErrorLabelTop);
    w.labelChyba = NewLabel(window, "LabelChyba", tr("Chyba"), 681, ErrorLabelTop);

    w.chartView = new WorkbenchChartView(chart, window);
    w.chartView->setObjectName(QStringLiteral("Chart"));
    w.chartView->setFrameShape(QFrame::NoFrame);
    w.chartView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Shows values only: like the progress bar, it keeps its place in the tab order but takes
    // no focus.
    w.chartView->setFocusPolicy(Qt::NoFocus);
    w.chartView->setGeometry(0, ChartTop, ClientWidth, ClientHeight - ChartTop);

    w.timer = new QTimer(window);
    w.timer->setObjectName(QStringLiteral("Timer"));
    w.timer->setInterval(TimerInterval);
    return w;
}

BaseWindow::BaseWindow(ProgramState& state, QWidget* parent, TrainingPace pace)
    : QWidget(parent),
      state(state),
      w(CreateWidgets(this, chart)),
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
      openDialog(this, "OpenDialog", QFileDialog::AcceptOpen, Filter(NetworkFilter)),
      saveDialog(this, "SaveDialog", QFileDialog::AcceptSave, Filter(NetworkFilter)),
      openDialogData(this, "OpenDialogData", QFileDialog::AcceptOpen, Filter(DataFilter)),
      series{QtChartSeries(chart, 0), QtChartSeries(chart, 1), QtChartSeries(chart, 2),
             QtChartSeries(chart, 3), QtChartSeries(chart, 4)},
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

    TranslateChart();
    CreateLearningCurve();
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
        w.progressBar,  w.buttonVypocet, w.chartView,  w.checkBoxAuto,  w.trackBarProc,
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

    connect(w.chartView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const QAction* save = menu.addAction(tr("Uložit graf..."));
        menu.addSeparator();
        QAction* whole = menu.addAction(tr("Celý rozsah X"));
        QAction* oneStep = menu.addAction(tr("Y out (1 krok)"));
        oneStep->setCheckable(true);
        oneStep->setChecked(chart.OneStepShown());
        // The series runs the network, which a training run owns until it ends.
        oneStep->setEnabled(!TrainingRunning());
        menu.addSeparator();
        QAction* help = menu.addAction(tr("Nápověda"));
        help->setShortcut(QKeySequence::HelpContents);
        const QAction* chosen = menu.exec(w.chartView->mapToGlobal(at));
        if (chosen == save) Run([this] { SaveChartAs(); }, CommandGate::Needs::Nothing);
        if (chosen == whole) chart.ResetView();
        if (chosen == oneStep) ShowOneStep(oneStep->isChecked());
        if (chosen == help) ShowHelp();
    });

    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    helpKey->setObjectName(QStringLiteral("HelpShortcut"));
    connect(helpKey, &QShortcut::activated, this, &BaseWindow::ShowHelp);
}

void BaseWindow::TranslateChart() {
    // The chart keeps the workbench's Czech titles, which the command line also draws into its
    // image files; the window shows them in the interface's language.
    static const char* const titles[] = {
        QT_TRANSLATE_NOOP("BaseWindow", "Y učená"), QT_TRANSLATE_NOOP("BaseWindow", "Y neučená"),
        QT_TRANSLATE_NOOP("BaseWindow", "Y out"), QT_TRANSLATE_NOOP("BaseWindow", "Chyba"),
        QT_TRANSLATE_NOOP("BaseWindow", "X"), QT_TRANSLATE_NOOP("BaseWindow", "Y a Y out"),
        QT_TRANSLATE_NOOP("BaseWindow", "Y out (1 krok)")};
    auto translated = [](const QString& title) {
        for (const char* czech : titles)
            if (title == QString::fromUtf8(czech)) return QCoreApplication::translate("BaseWindow", czech);
        return title;
    };
    for (QAbstractSeries* one : chart.Chart()->series()) one->setName(translated(one->name()));
    for (QAbstractAxis* axis : chart.Chart()->axes()) axis->setTitleText(translated(axis->titleText()));
}

void BaseWindow::ShowOneStep(bool shown) {
    Run([this, shown] {
        chart.SetOneStepShown(shown);
        workbench->MenuOneStepClick(w.chartView);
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

QSize BaseWindow::SmallestSize(QSize design, QSize available, QMargins frame) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    return design.boundedTo(room.expandedTo({1, 1}));
}

BaseWindow::LowerLayout BaseWindow::LayOutLower(int height) {
    LowerLayout lower{GridHeight, ErrorLabelTop, ChartTop, height - ChartTop};
    // Below the design height the chart gives way first, then the grid down to a few rows,
    // then the chart again.
    if (lower.chartHeight < ChartComfortHeight) {
        const int cut = std::min(ChartComfortHeight - lower.chartHeight, GridHeight - GridLeastHeight);
        lower.gridHeight -= cut;
        lower.errorLabelTop -= cut;
        lower.chartTop -= cut;
        lower.chartHeight += cut;
    }
    lower.chartHeight = std::max(lower.chartHeight, 0);
    return lower;
}

QMargins BaseWindow::FrameMargins() const {
    const QRect frame = frameGeometry(), inner = geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

void BaseWindow::FitToScreen(QSize available) {
    const QSize smallest = SmallestSize(DesignMinimum(), available, FrameMargins());
    setMinimumSize(smallest);
    // A window taller or wider than the screen's free area shrinks onto it.
    const QSize fitted = size().boundedTo(SmallestSize(size(), available, FrameMargins()))
                             .expandedTo(smallest);
    if (fitted != size()) resize(fitted);
}

void BaseWindow::ShowCentred() {
    QScreen* screen = QGuiApplication::primaryScreen();
    show();
    if (screen == nullptr) return;
    // The frame is known (where the window manager tells it) only once the window is shown:
    // the window fits onto the screen again with it, then it is centred with its frame;
    // move() places the frame's corner.
    const QRect available = screen->availableGeometry();
    FitToScreen(available.size());
    const QRect frame = frameGeometry();
    QPoint corner = available.center() - frame.center() + frame.topLeft();
    // Never with its title bar above the free area.
    corner.setY(std::max(corner.y(), available.top()));
    corner.setX(std::max(corner.x(), available.left()));
    move(corner);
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
    const LowerLayout lower = LayOutLower(height());
    w.grid->setGeometry(GridLeft, GridTop, width() - GridLeft - GridRightMargin, lower.gridHeight);
    labelChybaNW.Place(GridLeft, lower.errorLabelTop);
    labelChyba.Place(width() - ErrorLabelRightMargin, lower.errorLabelTop);
    w.chartView->setGeometry(0, lower.chartTop, width(), lower.chartHeight);
    PlaceChartTabs(lower.chartTop, lower.chartHeight);
}

void BaseWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager may tell the frame late, or the window may have moved to another
    // screen: the smallest size follows, the size the user chose stays.
    if (!isVisible()) return;
    if (const QScreen* shown = screen()) {
        const QSize smallest =
            SmallestSize(DesignMinimum(), shown->availableGeometry().size(), FrameMargins());
        if (smallest != minimumSize()) setMinimumSize(smallest);
    }
}

void BaseWindow::SaveChartAs() {
    SaveChartImageAs(w.chartView);
}

void BaseWindow::CreateLearningCurve() {
    learningView = new LearningCurveView(state.history, this);
    learningView->hide();
    chartTabs = new QTabBar(this);
    chartTabs->setObjectName(QStringLiteral("ChartTabs"));
    chartTabs->setDocumentMode(true);
    chartTabs->setExpanding(false);
    chartTabs->setDrawBase(false);
    // The keyboard's Tab keeps to the workbench's own controls in their order; the tabs switch
    // by the mouse or, as tabs usually do, by Ctrl+PgDown and Ctrl+PgUp.
    chartTabs->setFocusPolicy(Qt::NoFocus);
    for (const auto& [key, name] : {std::pair{Qt::CTRL | Qt::Key_PageDown, "NextChartTab"},
                                    std::pair{Qt::CTRL | Qt::Key_PageUp, "PreviousChartTab"}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setObjectName(QLatin1String(name));
        const bool next = key == (Qt::CTRL | Qt::Key_PageDown);
        connect(shortcut, &QShortcut::activated, this, [this, next] {
            const int count = chartTabs->count();
            chartTabs->setCurrentIndex((chartTabs->currentIndex() + (next ? 1 : count - 1)) % count);
        });
    }
    chartTabs->addTab(tr("Graf"));
    chartTabs->addTab(tr("Průběh učení"));
    chartTabs->setTabToolTip(1, tr("Chyba učení v každém cyklu a průměrné chyby každého učení "
                                   "od posledního vytvoření či načtení sítě nebo učení se "
                                   "zaškrtnutým Start"));
    // The two views share the chart's place; the tab shows one of them.
    connect(chartTabs, &QTabBar::currentChanged, this, [this](int index) {
        w.chartView->setVisible(index == 0);
        learningView->setVisible(index == 1);
    });
    const LowerLayout lower = LayOutLower(height());
    PlaceChartTabs(lower.chartTop, lower.chartHeight);
}

void BaseWindow::PlaceChartTabs(int chartTop, int chartHeight) {
    if (chartTabs == nullptr) return;
    learningView->setGeometry(0, chartTop, width(), chartHeight);
    // Centred just above the chart, between the two error labels.
    const QSize tabs = chartTabs->sizeHint();
    chartTabs->setGeometry((width() - tabs.width()) / 2, chartTop - tabs.height(), tabs.width(),
                           tabs.height());
    chartTabs->raise();
}

// ---- the training run on the worker

TrainingController::View BaseWindow::TrainingView() {
    TrainingController::View view;
    view.showRunning = [this](bool on) { SetTrainingControls(on); };
    view.showButton = [this](bool stop) {
        w.buttonNaucit->setText(stop ? tr("Zastavit") : tr("Naučit"));
    };
    view.showFraction = [this](double fraction) { progressBar.ShowFraction(fraction); };
    view.showHistory = [this] {
        if (learningView != nullptr) learningView->Refresh();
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
