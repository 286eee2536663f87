// The main window driven as a user drives it: keys, clicks, the slider, the timer, the message
// boxes and the file dialogs (answered by the test), offscreen.
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QAbstractSlider>
#include <QAbstractItemView>
#include <QTabBar>
#include <QAbstractButton>
#include <gtest/gtest.h>

#include "chart/workbench_chart_view.h"
#include "text/cp1250.h"
#include "text/error.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_probe.h"
#include "ui/base_window.h"
#include "ui/data_grid.h"
#include "workbench/form/headless_form.h"
#include "workbench/form/start_values.h"
#include "workbench/workbench.h"

namespace {

// Reads a literal's bytes as UTF-8. The Czech captions need it: a letter such as "č" takes two
// bytes, which QLatin1String would turn into two wrong characters. Plain ASCII texts in these
// tests go through QLatin1String instead.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// What a modal message box showed before the test closed it with its OK button.
struct SeenBox {
    // Stays false until AnswerNextBox has met a box, so a test asserts it before it looks at the
    // other members, which would otherwise still hold their starting values.
    bool seen = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Data rows that the grid had while the box was still open; -1 means that no box was read. It
    // lets a test tell what the user saw behind the message from what the table held afterwards.
    int gridRows = -1;
};

// One shown window per test, with a program folder that is created empty and removed afterwards.
// Widgets are found by object name and driven with real mouse and key events. What cannot be
// reached that way goes through WindowProbe.
class WindowTest : public testing::Test {
protected:
    // Notes the process's current folder before the window exists, because the dialog tests
    // compare against it later. An invalid temporary folder ends the set-up here, before a window
    // could be opened on it.
    void SetUp() override {
        startDir = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        window = Open(state, ExePath());
    }

    // The window goes while `state` and the temporary folder still exist, since it was built on
    // the one and may have files in the other. The current folder is then put back, so that a test
    // which moved it does not influence the next.
    void TearDown() override {
        window.reset();
        QDir::setCurrent(startDir);
    }

    // The file itself is not created; just its folder matters, because the program's folder, and
    // with it the place of Autosave.ini, is derived from this path.
    std::string ExePath() const { return (dir.path() + "/zarnlab").toStdString(); }

    // Follows the program's own start: construct, name the executable, Create, show. The name has
    // to be set before Create, which is when the program's folder is taken from it. The exposure
    // check is an EXPECT because GoogleTest's ASSERT macros need a function that returns void. It
    // is static and takes its state and path, so a test can also open a window on a program folder
    // of its choosing.
    static std::unique_ptr<BaseWindow> Open(ProgramState& programState, const std::string& exe) {
        auto opened = std::make_unique<BaseWindow>(programState);
        WindowProbe(*opened).SetExeName(exe);
        opened->Create();
        opened->ShowCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(opened.get()));
        return opened;
    }

    // Searches the whole tree below the window for an object with both this name and this type. A
    // miss is recorded as a failure with the name, but the null pointer is still returned, so the
    // callers that dereference it at once depend on the name being right.
    template <class T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    QString EditText(const char* name) const { return Edit(name)->text(); }
    QString LabelText(const char* name) const { return Find<QLabel>(name)->text(); }
    // The grid's model holds data rows only; the titles are its header. Model row 0 is therefore
    // table row 1, the numbering that Cell uses: Cell("Y", 2) reads model index (1, 1).
    QAbstractItemModel* Model() const { return Find<DataGridView>("StringGridData")->model(); }
    int DataRows() const { return Model()->rowCount(); }

    // A cell of the grid by its column title and table row (row 1 is the first data row).
    QString Cell(const char* title, int row) const { return GridCell(Model(), title, row); }

    WindowProbe Probe() const { return WindowProbe(*window); }
    // The chart as the view "Chart" shows it.
    WorkbenchChart& Chart() const { return Find<WorkbenchChartView>("Chart")->Builder(); }
    // Index is the place in the chart's list of series: 0 the learned part, 1 the part not
    // learned, 2 the network's output, 3 the error. The count is cast because Qt's and the tests'
    // integer types differ.
    int SeriesCount(int index) const { return static_cast<int>(Chart().Series(index)->count()); }

    void Click(const char* name) { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }
    // "Naučit", and the run on the worker to its end.
    void Train() {
        // The click returns while the worker is still training, so labels read right after it
        // would be those of an unfinished run. Waiting on the probe handles events until the end
        // of the run has been shown. If the click started no run, the wait returns at once.
        Click("ButtonNaucit");
        EXPECT_TRUE(Probe().WaitForRunEnd(60000));
    }

    // Sends one key event per character, as typing does, where setText would put the text in
    // whole. Tests of what happens to typed keys need this way; tests that just want a value in
    // the box can use setText.
    void Retype(const char* name, const QString& text) {
        Edit(name)->clear();
        QTest::keyClicks(Edit(name), text);
    }

    // Closes the next modal box with its OK button, noting what it showed.
    void AnswerNextBox(SeenBox& seen) {
        // Must be called before the action that raises the box: a modal box runs its own event
        // loop inside that action, so the code after the click is not reached until the box has
        // closed. `seen` is held by reference and has to live until then.
        OnNextModal([this, &seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            seen.seen = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = static_cast<int>(box->buttons().size());
            // Read before the OK click, while the box is still up.
            seen.gridRows = DataRows();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
    }

    // The process's current folder at the start of the test. The file dialogs must leave it alone,
    // and TearDown restores it.
    QString startDir;
    // Declared before the state and the window, so that it is destroyed after them: C++ destroys
    // members in reverse order, and removing the folder is the last step.
    QTemporaryDir dir;
    ProgramState state;
    std::unique_ptr<BaseWindow> window;
};

// Create alone has to build the network, fill the table and evaluate it, since the test touches
// nothing before reading. The synapse count follows from the shape: 4-7-1 has 4*7 + 7*1 = 35
// connections.
TEST_F(WindowTest, StartsWithTheDefaultsAFilledTableAndAChart) {
    EXPECT_EQ(window->objectName(), QLatin1String("FormBase"));
    EXPECT_EQ(window->windowTitle(), QLatin1String("ZarnLab"));

    const struct {
        const char* edit;
        const char* text;
    } edits[] = {{"EditNet", "4-7-1"}, {"EditFce", "y=sin(x)"}, {"EditOd", "0"},
                 {"EditDo", "12.6"},   {"EditPo", "0.1"},       {"EditPocet", "1000"},
                 {"EditProcent", "50"}};
    for (const auto& e : edits) EXPECT_EQ(EditText(e.edit), U(e.text)) << e.edit;
    EXPECT_EQ(LabelText("LabelSynapse"), QLatin1String("Synapse 35"));
    EXPECT_EQ(LabelText("LabelCelkem"), QLatin1String("0"));
    EXPECT_TRUE(LabelText("LabelChyba").startsWith(QLatin1String("Chyba Y out ")));
    EXPECT_TRUE(LabelText("LabelChybaNW").startsWith(QLatin1String("Chyba Y norm out ")));
    EXPECT_TRUE(Find<QCheckBox>("CheckBoxStart")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxAuto")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxSaveErr")->isChecked());
    EXPECT_EQ(Find<QSlider>("TrackBarProc")->value(), 50);
    EXPECT_EQ(Find<QProgressBar>("ProgressBar")->value(), 0);
    // The starting mark for the automatic save: an evaluation has to come out below it to count as
    // the best so far.
    EXPECT_EQ(state.BestError, 1e8);
    EXPECT_EQ(state.ProgramDir, dir.path().toStdString());

    // y=sin(x) from 0 to 12.6 by 0.1: 127 samples under the seven titles, evaluated.
    const char* titles[] = {"X", "Y", "X norm", "Y norm", "Y norm out", "Y out", "Chyba"};
    ASSERT_EQ(Model()->columnCount(), 7);
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(Model()->headerData(col, Qt::Horizontal).toString(), QLatin1String(titles[col]));
    ASSERT_EQ(DataRows(), 127);
    EXPECT_EQ(Cell("X", 1), QLatin1String("0"));
    EXPECT_EQ(Cell("X", 127), QLatin1String("12.6"));
    EXPECT_EQ(Cell("Y", 2), QLatin1String("0.09983341665"));
    // The network has four inputs, so rows 1 to 4 have too few rows before them for an output and
    // stay empty; row 5 is the first with one.
    EXPECT_EQ(Cell("Y out", 4), QString());
    EXPECT_FALSE(Cell("Y out", 5).isEmpty());

    // 128 rows with the title, 50 %: rows 1..63 learned, 63..127 not, outputs from row 5.
    const int expected[] = {63, 65, 123, 123};
    // The last two counts come from outputs in rows 5 to 127, which makes 123. Row 63 belongs to
    // both the learned and the other part, so that the two lines meet: 63 + 65 is one more than
    // the 127 samples. The series on screen and the builder's own points must agree.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SeriesCount(i), expected[i]) << i;
        EXPECT_EQ(Chart().Points(i).size(), static_cast<size_t>(expected[i]));
    }
}

// The window's layout and the headless form open with the same control values, the form's
// start values; start-up then builds the shape into EditNet.
TEST(FormStartValues, TheWindowAndTheHeadlessFormOpenWithThem) {
    using Read = std::function<std::string(ZarnForm&)>;
    // Turns a tick box into text, so that one table and one comparison of strings cover edits,
    // labels, bars and boxes alike.
    auto flag = [](bool on) { return std::string(on ? "ticked" : "clear"); };
    const struct {
        const char* control;
        Read read;
        std::string start;
    } controls[] = {
        {"EditNet", [](ZarnForm& f) { return f.EditNet().Text(); }, ""},
        {"EditFce", [](ZarnForm& f) { return f.EditFce().Text(); }, FormStart.function},
        {"EditOd", [](ZarnForm& f) { return f.EditOd().Text(); }, FormStart.from},
        {"EditDo", [](ZarnForm& f) { return f.EditDo().Text(); }, FormStart.to},
        {"EditPo", [](ZarnForm& f) { return f.EditPo().Text(); }, FormStart.step},
        {"EditPocet", [](ZarnForm& f) { return f.EditPocet().Text(); }, FormStart.cycles},
        {"EditProcent", [](ZarnForm& f) { return f.EditProcent().Text(); },
         std::to_string(FormStart.percent)},
        {"TrackBarProc", [](ZarnForm& f) { return std::to_string(f.TrackBarProc().Position()); },
         std::to_string(FormStart.percent)},
        {"ProgressBar",
         [](ZarnForm& f) {
             // Position and maximum are joined into one text, as in "0/" followed by the maximum,
             // because a right position with a wrong range would also be a wrong start.
             return std::to_string(f.ProgressBar().Position()) + "/" +
                    std::to_string(f.ProgressBar().Maximum());
         },
         "0/" + std::to_string(FormStart.progressMaximum)},
        {"LabelSynapse", [](ZarnForm& f) { return f.LabelSynapse().Caption(); },
         FormStart.synapseCaption},
        {"LabelCelkem", [](ZarnForm& f) { return f.LabelCelkem().Caption(); },
         FormStart.trainedCaption},
        {"LabelChyba", [](ZarnForm& f) { return f.LabelChyba().Caption(); }, FormStart.errorCaption},
        {"LabelChybaNW", [](ZarnForm& f) { return f.LabelChybaNW().Caption(); },
         FormStart.errorCaption},
        {"CheckBoxStart", [&](ZarnForm& f) { return flag(f.CheckBoxStart().Checked()); }, "clear"},
        {"CheckBoxAuto", [&](ZarnForm& f) { return flag(f.CheckBoxAuto().Checked()); }, "clear"},
        {"CheckBoxSaveErr", [&](ZarnForm& f) { return flag(f.CheckBoxSaveErr().Checked()); }, "clear"},
    };
    // No Create and no show here, unlike in the fixture: Create would already build the network
    // and fill the boxes, and the layout's own values could no longer be seen. That is also why
    // EditNet is expected to be empty while the shape waits in the state.
    ProgramState state;
    BaseWindow window(state); // before its start-up: the layout
    HeadlessForm headless;
    for (const auto& c : controls) {
        // Both forms are read through the same ZarnForm interface with the same reader, so a
        // difference can come from the control's value alone and not from how it was read.
        EXPECT_EQ(c.read(WindowProbe(window).Form()), c.start) << c.control;
        EXPECT_EQ(c.read(headless), c.start) << c.control;
    }
    EXPECT_EQ(state.startShape, FormStart.shape);
}

// Layout positions are counted from below the menu bar, while the window's size includes it. The
// test takes the bar's height as the difference between the design height and ClientHeight and
// adds it to each height it asks for, so the expected places do not depend on how tall the
// platform's menu is.
TEST_F(WindowTest, IsCentredAtItsLayoutSizeAndNeverSmaller) {
    const QSize design = window->DesignSize();
    const int menu = design.height() - BaseWindow::ClientHeight;
    EXPECT_EQ(window->size(), design);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel is allowed, because halving an odd width or height has to round to one side.
    EXPECT_LE((window->frameGeometry().center() - desktop.center()).manhattanLength(), 1);

    EXPECT_EQ(state.MinWidth, design.width());
    EXPECT_EQ(state.MinHeight, design.height());
    EXPECT_EQ(window->minimumSize(), design);

    // Noted before the resizing: these two controls must keep place and size while the grid, the
    // chart and the right error label follow the window.
    const QRect editNet = Edit("EditNet")->geometry();
    const QRect slider = Find<QSlider>("TrackBarProc")->geometry();
    // Narrower and taller: the width stays at its minimum, the height is taken.
    window->resize(600, 900 + menu);
    EXPECT_TRUE(WaitUntil([&] { return window->size() == QSize(design.width(), 900 + menu); }, 5000));
    // Wider: the grid widens, the chart grows both ways, the right error label follows.
    const int wide = design.width() + 100;
    window->resize(wide, 1000 + menu);
    EXPECT_TRUE(WaitUntil([&] { return window->size() == QSize(wide, 1000 + menu); }, 5000));
    // The grid keeps its margins of 8 on the left and 7 on the right, hence the width less 15, and
    // its height of 185. The chart starts at 416 and takes what is left of the 1000 pixels below
    // the menu: 1000 - 416 = 584.
    EXPECT_EQ(Find<QWidget>("StringGridData")->geometry(), QRect(8, 200, wide - 15, 185));
    EXPECT_EQ(Find<QWidget>("Chart")->geometry(), QRect(0, 416, wide, 584));
    const QRect chyba = Find<QLabel>("LabelChyba")->geometry();
    // Written as x plus width, since QRect::right() gives the last pixel inside, one less than the
    // edge.
    EXPECT_EQ(chyba.x() + chyba.width(), wide - 8);
    EXPECT_EQ(chyba.y(), 392);
    EXPECT_EQ(Edit("EditNet")->geometry(), editNet);
    EXPECT_EQ(Find<QSlider>("TrackBarProc")->geometry(), slider);
}

TEST_F(WindowTest, ControlsHaveTheirCaptionsAndPlaces) {
    // Left, top, width, height; a width of 0 marks a label sized to its text.
    const struct {
        // Object name, caption and place of a control. A null caption means that the text is not
        // compared here, as with edits, pictures and the error label, whose text changes. Sizes
        // given as 0 are skipped, because they depend on the font or on the window's width.
        const char* name;
        const char* caption;
        QRect place;
    } controls[] = {
        {"Label1", "Tvar neuronové sítě (např.: n-5-1, n vstupů x a 1 výstup y)", {8, 8, 0, 0}},
        {"ButtonBuild", "Vytvořit síť", {624, 24, 89, 21}},
        {"Label4",
         "Funkce (např.: y=sin(x), y=sqrt(x), y=x/2 apod. nebo file=<cesta k souboru> - X a Y "
         "oddělené TAB na jednotlivých řádcích)",
         {8, 48, 0, 0}},
        {"ButtonData", "Nová data", {624, 64, 89, 21}},
        {"Label5", "X od", {8, 92, 0, 0}},
        {"Label6", "X do", {8, 116, 0, 0}},
        {"Label7", "X po", {8, 140, 0, 0}},
        {"ButtonSoubor", "Načíst data ze souboru...", {151, 88, 154, 21}},
        {"Label2", "% učení", {192, 140, 0, 0}},
        {"CheckBoxStart", "Start", {264, 140, 0, 17}},
        {"Label9", "Provést cyklů", {320, 88, 0, 0}},
        {"ButtonNaucit", "Naučit", {320, 136, 73, 21}},
        {"Label3", "Celkem vzorů", {408, 108, 0, 0}},
        {"CheckBoxAuto", "Auto učení", {408, 139, 0, 17}},
        {"ButtonVypocet", "Výpočet", {496, 136, 73, 21}},
        {"CheckBoxSaveErr", "Auto save", {635, 136, 0, 17}},
        {"Label8", "Data (použitá lineární normalizace)", {8, 184, 0, 0}},
        {"LabelChybaNW", nullptr, {8, 392, 0, 0}},
        {"EditNet", nullptr, {8, 24, 609, 21}},
        {"EditFce", nullptr, {8, 64, 609, 21}},
        {"EditOd", nullptr, {40, 88, 105, 21}},
        {"EditDo", nullptr, {40, 112, 105, 21}},
        {"EditPo", nullptr, {40, 136, 105, 21}},
        {"EditProcent", nullptr, {152, 136, 33, 21}},
        {"EditPocet", nullptr, {320, 104, 73, 21}},
        {"ProgressBar", nullptr, {320, 124, 73, 6}},
        {"TrackBarProc", nullptr, {4, 161, 713, 25}},
        {"ImageIkona", nullptr, {584, 96, 33, 33}},
        {"BitBtnLoad", nullptr, {624, 96, 41, 21}},
        {"BitBtnSave", nullptr, {672, 96, 41, 21}},
        {"StringGridData", nullptr, {8, 200, 0, 185}},
        {"Chart", nullptr, {0, 416, 0, 380}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* widget = Find<QWidget>(c.name);
        if (c.caption != nullptr) {
            // Labels, push buttons and tick boxes share no base class with a text, but each has a
            // Qt property named "text", so reading the property serves them all without a cast.
            const QVariant text = widget->property("text");
            EXPECT_EQ(text.toString(), U(c.caption));
        }
        EXPECT_EQ(widget->x(), c.place.x());
        EXPECT_EQ(widget->y(), c.place.y());
        if (c.place.width() > 0) {
            EXPECT_EQ(widget->width(), c.place.width());
        }
        if (c.place.height() > 0) {
            EXPECT_EQ(widget->height(), c.place.height());
        }
    }
    // The two right-aligned labels keep their right edges.
    const QRect synapse = Find<QLabel>("LabelSynapse")->geometry();
    EXPECT_EQ(synapse.x() + synapse.width(), 616);
    EXPECT_EQ(synapse.y(), 8);
    EXPECT_TRUE(Find<QLineEdit>("EditProcent")->isReadOnly());
    EXPECT_EQ(Find<QLineEdit>("EditProcent")->maxLength(), 3);
    for (const char* name : {"EditNet", "EditFce", "EditOd", "EditPocet", "EditProcent"})
        EXPECT_TRUE(Edit(name)->font().bold()) << name;
    EXPECT_FALSE(Find<QLabel>("Label1")->font().bold());

    QSlider* slider = Find<QSlider>("TrackBarProc");
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->pageStep(), 5);
    EXPECT_EQ(slider->tickInterval(), 1);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar")->isTextVisible());
    EXPECT_EQ(Find<QLabel>("ImageIkona")->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(Find<QPushButton>("BitBtnLoad")->iconSize(), QSize(16, 16));
    EXPECT_EQ(Find<QPushButton>("BitBtnSave")->iconSize(), QSize(14, 14));
    EXPECT_TRUE(Find<QPushButton>("BitBtnLoad")->text().isEmpty());
}

TEST_F(WindowTest, NoCaptionIsClippedOrCovered) {
    // The platform's font differs from the layout's: every caption must still fit its control
    // and no label may run into a neighbour.
    ExpectCaptionsFit(window.get());
}

TEST_F(WindowTest, OnlyTheControlsWithAHintShowOne) {
    // The map sorts by object name, which is why the list of expected names further down has to be
    // in alphabetical order. A control that gains or loses a hint must be entered there at its
    // sorted place.
    std::map<QString, QString> hints;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (!widget->toolTip().isEmpty()) hints[widget->objectName()] = widget->toolTip();
    const std::map<QString, QString> layoutHints{
        {QStringLiteral("ImageIkona"), U("Zarn")},
        {QStringLiteral("BitBtnLoad"), U("Načíst")},
        {QStringLiteral("BitBtnSave"), U("Uložit")},
        {QStringLiteral("EditProcent"), U("Učení bude probíhat na X % dat od počátku")}};
    // Looking up a missing name with [] adds it with an empty hint. The comparison with the real
    // text then fails here, on the control's own line, even though the list of names below would
    // contain it.
    for (const auto& [name, hint] : layoutHints) EXPECT_EQ(hints[name], hint) << name.toStdString();
    // Besides them, the controls whose meaning their captions do not tell.
    std::vector<QString> named;
    for (const auto& entry : hints) named.push_back(entry.first);
    const std::vector<QString> expected{
        QStringLiteral("BitBtnLoad"),   QStringLiteral("BitBtnSave"),
        QStringLiteral("ButtonCancelHorizon"), QStringLiteral("CheckBoxAuto"), QStringLiteral("CheckBoxSaveErr"),
        QStringLiteral("CheckBoxStart"), QStringLiteral("ComboAutoSaveBy"),
        QStringLiteral("ComboNormalise"), QStringLiteral("ComboSelectBy"),
        QStringLiteral("EditLearningRate"), QStringLiteral("EditMomentum"),
        QStringLiteral("EditPocet"),
        QStringLiteral("EditProcent"),  QStringLiteral("EditWeightDecay"),
        QStringLiteral("HorizonErrorTable"),
        QStringLiteral("ImageIkona"),
        QStringLiteral("LabelEnsemble"), QStringLiteral("LabelForecast"),
        QStringLiteral("LabelLearningRate"), QStringLiteral("LabelMomentum"), QStringLiteral("LabelPatience"),
        QStringLiteral("LabelSplit"), QStringLiteral("LabelValidation"), QStringLiteral("LabelWeightDecay"),
        QStringLiteral("NetworkPattern"), QStringLiteral("SpinEnsemble"), QStringLiteral("SpinForecast"),
        QStringLiteral("SpinHorizon"),
        QStringLiteral("SpinPatience"), QStringLiteral("SpinValidation"),
        QStringLiteral("TrackBarProc")};
    EXPECT_EQ(named, expected);
    // The cells offer no hint of their own: the model answers the tool tip role with an invalid
    // value.
    EXPECT_FALSE(Model()->index(0, 0).data(Qt::ToolTipRole).isValid());
}

// A screen reader names every control: the boxes by their captions ("Tvar neuronové sítě,
// edit"), the picture buttons by their hints, the rest by their own texts; hints become the
// controls' descriptions.
TEST_F(WindowTest, EveryControlHasANameForScreenReaders) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // The kinds of widget a user operates or reads a value from. Plain labels and containers
        // are left out, since labels serve to name their neighbours.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
                             qobject_cast<QProgressBar*>(widget) || qobject_cast<QTabBar*>(widget);
        // Skipped are widgets without an object name, such as the parts Qt builds inside its own
        // controls, and widgets that live in another top-level window, such as an opened menu.
        if (!control || widget->objectName().isEmpty() || widget->window() != window.get()) continue;
        // A spin box contains a line edit of Qt's. The spin box around it is what carries the
        // name, so the inner edit is not asked for one.
        if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QAbstractSpinBox*>(widget->parent())) continue;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(reader, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
        if (!widget->toolTip().isEmpty()) {
            EXPECT_FALSE(widget->accessibleDescription().isEmpty()) << widget->objectName().toStdString();
        }
    }
    // The short name leaves out the caption's example in brackets, which would be tiresome to hear
    // at each visit; the full caption is kept in the description.
    EXPECT_EQ(Edit("EditNet")->accessibleName(), U("Tvar neuronové sítě"));
    EXPECT_TRUE(Edit("EditNet")->accessibleDescription().startsWith(U("Tvar neuronové sítě (např.")));
    EXPECT_EQ(Find<QWidget>("BitBtnLoad")->accessibleName(), U("Načíst"));
}

// Walks the focus chain with real Tab keys and compares the whole path. The list ends with EditNet
// a second time, which shows that the chain closes on itself after the automatic save's choice.
TEST_F(WindowTest, TabVisitsTheControlsInTheLayoutOrder) {
    // Keyboard focus is given only within the active window, and offscreen there is no window
    // manager to activate one. Without this, focusWidget() could stay null and the walk would have
    // no start.
    QApplication::setActiveWindow(window.get());
    Edit("EditNet")->setFocus();
    ASSERT_TRUE(WaitUntil([] { return QApplication::focusWidget() != nullptr; }));
    // The progress bar and the chart keep their places in the order but take no focus; the
    // settings beside the form follow it, a group from the top, then the automatic save's
    // choice.
    const std::vector<std::string> expected{
        "EditNet",     "ButtonBuild", "BitBtnSave",     "BitBtnLoad",   "CheckBoxStart",
        "EditFce",     "EditOd",      "EditDo",         "EditPo",       "ButtonSoubor",
        "ComboNormalise", "EditProcent", "ButtonData",  "StringGridData", "ButtonNaucit", "EditPocet",
        "ButtonVypocet", "CheckBoxAuto", "TrackBarProc", "CheckBoxSaveErr",
        "EditLearningRate", "EditMomentum", "EditWeightDecay", "SpinPatience",
        "SpinValidation", "ComboSelectBy", "SpinForecast", "SpinEnsemble", "ComboAutoSaveBy", "EditNet"};
    std::vector<std::string> visited{QApplication::focusWidget()->objectName().toStdString()};
    // Bounded by the expected length, so a chain that is stuck or has extra stops ends in a failed
    // comparison and not in an endless loop.
    while (visited.size() < expected.size()) {
        QWidget* focused = QApplication::focusWidget();
        // Inside the grid Tab walks the cells; from the last one it leaves the grid.
        if (auto* grid = qobject_cast<DataGridView*>(focused))
            grid->setCurrentIndex(
                grid->model()->index(grid->model()->rowCount() - 1, grid->model()->columnCount() - 1));
        QTest::keyClick(focused, Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited, expected);
}

// Both kinds of boxes are in one table: the first four cases must turn the comma into a point, the
// last two must keep it. The text has to be typed with Retype, key by key, because the change
// happens to typed characters.
TEST_F(WindowTest, TypedCommasBecomePointsOnlyInTheRangeAndFunctionBoxes) {
    const struct {
        const char* edit;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"EditOd", "1,5", "1.5"},          {"EditDo", "2,25", "2.25"},
        {"EditPo", "0,5", "0.5"},          {"EditFce", "y=x*0,5", "y=x*0.5"},
        {"EditPocet", "1,5", "1,5"},       {"EditNet", "4,5", "4,5"},
    };
    for (const auto& c : cases) {
        Retype(c.edit, U(c.typed));
        EXPECT_EQ(EditText(c.edit), U(c.shown)) << c.edit;
    }
}

TEST_F(WindowTest, CzechCharactersReachTheFunctionBoxAsWindows1250) {
    QLineEdit* fce = Edit("EditFce");
    fce->clear();
    // Characters outside ASCII are typed as a keyboard layout delivers them: as key text.
    for (const char* ch : {"y", "=", "ř", "¤", "ž", "中"})
        QTest::sendKeyEvent(QTest::Click, fce, Qt::Key_unknown, U(ch), Qt::NoModifier);
    EXPECT_EQ(fce->text(), U("y=ř¤ž中"));
    // Windows-1250 has no "中": the workbench reads it as "?".
    EXPECT_EQ(Probe().Form().EditFce().Text(), Win1250("y=ř¤ž") + "?");
    // The string has one byte per character, so index 3 is the "¤" after "y", "=" and "ř". In
    // UTF-8 the "ř" would take two bytes and the index would fall elsewhere.
    EXPECT_EQ(Probe().Form().EditFce().Text()[3], '\xA4');
}

// Each case changes one box, fills the table with Enter, checks one cell and then puts the old
// text back with another Enter, so the next case starts again from 127 rows. The row counts
// include both ends: 0 to 1 by 0.1 gives 11 rows, and 0 to 12.6 by 0.5 gives 26, the last at 12.5.
TEST_F(WindowTest, EnterInARangeOrFunctionBoxFillsTheTableAnew) {
    const struct {
        const char* edit;
        const char* typed;
        int rows;  // 0: not checked
        const char* title;
        int row;
        const char* cell;
    } cases[] = {
        {"EditOd", "1", 0, "X", 1, "1"},
        {"EditDo", "1", 11, "X", 11, "1"},
        {"EditPo", "0.5", 26, "X", 26, "12.5"},
        {"EditFce", "y=2*x", 127, "Y", 2, "0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const QString before = EditText(c.edit);
        Retype(c.edit, U(c.typed));
        EXPECT_EQ(DataRows(), 127);  // typing alone starts nothing
        QTest::keyClick(Edit(c.edit), Qt::Key_Return);
        EXPECT_EQ(EditText(c.edit), U(c.typed));
        if (c.rows > 0) {
            EXPECT_EQ(DataRows(), c.rows);
        }
        EXPECT_EQ(Cell(c.title, c.row), U(c.cell));
        Retype(c.edit, before);
        QTest::keyClick(Edit(c.edit), Qt::Key_Return);
        ASSERT_EQ(DataRows(), 127);
    }
    // The shape box has no key command: Enter there builds nothing.
    Retype("EditNet", QStringLiteral("2-3-1"));
    QTest::keyClick(Edit("EditNet"), Qt::Key_Return);
    // Had the shape 2-3-1 been built, the label would show 2*3 + 3*1 = 9.
    EXPECT_EQ(LabelText("LabelSynapse"), QLatin1String("Synapse 35"));
}

TEST_F(WindowTest, NaucitTrainsFillsTheProgressBarAndCountsThePatterns) {
    auto* bar = Find<QProgressBar>("ProgressBar");
    Retype("EditPocet", QStringLiteral("10"));
    // Ten cycles over 59 patterns make the 590 expected below, and the progress bar counts cycles,
    // so it ends at 10 of 10.
    Train();

    // 59 patterns (targets in rows 5 to 63) per cycle after a fresh start.
    EXPECT_EQ(LabelText("LabelCelkem"), QLatin1String("590"));
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(bar->maximum(), 10);
    // The run itself clears the tick for a fresh start. That is what makes the second run add to
    // the count, 590 + 590 = 1180, without the user doing anything.
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxStart")->isChecked());
    // A second run continues the first.
    Train();
    EXPECT_EQ(LabelText("LabelCelkem"), QLatin1String("1180"));
}

// The progress bar refuses a negative number of cycles and the command ends there, before a
// pattern is learned. The count and the bar must still be at zero, and the next run must work as a
// first one.
TEST_F(WindowTest, AnEscapingErrorIsShownAndTheWindowGoesOn) {
    Retype("EditPocet", QStringLiteral("-5"));
    SeenBox box;
    AnswerNextBox(box);
    Click("ButtonNaucit");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, QLatin1String("TProgressBar property out of range"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(LabelText("LabelCelkem"), QLatin1String("0"));
    EXPECT_EQ(Find<QProgressBar>("ProgressBar")->value(), 0);

    Retype("EditPocet", QStringLiteral("2"));
    Train();
    // Two cycles of 59 patterns: the failed attempt has added nothing.
    EXPECT_EQ(LabelText("LabelCelkem"), QLatin1String("118"));
}

TEST_F(WindowTest, ADataErrorIsShownOverTheTableItLeft) {
    // A formula without "y=" leaves y undefined, which shows when the macro is asked for its
    // value, after the table has been reset.
    Edit("EditFce")->setText(QStringLiteral("sin(x)"));
    SeenBox box;
    AnswerNextBox(box);
    Click("ButtonData");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, U("ERROR MAKRO 12 - 'get y' - Proměnná nenalezena."));
    EXPECT_EQ(box.title, QString());
    EXPECT_EQ(box.buttons, 1);
    // This value was taken while the box was open; the check of the empty cell below looks at the
    // table after it was closed. Together they show that the grid was refreshed before the
    // message, not after.
    EXPECT_EQ(box.gridRows, 1);  // the grid already showed the reset table under the box
    EXPECT_EQ(Cell("X", 1), QString());

    // The range boxes were not changed, so a valid formula brings back the full 127 rows.
    Edit("EditFce")->setText(QStringLiteral("y=x"));
    Click("ButtonData");
    EXPECT_EQ(DataRows(), 127);
}

// The slider has two ways in: the user's keys, which arrive as Qt events, and the workbench, which
// sets the position through the form. Both must lead to the same change command, which updates the
// share box and splits the series anew.
TEST_F(WindowTest, TheSliderEvaluatesWhenTheUserOrACommandMovesIt) {
    QSlider* slider = Find<QSlider>("TrackBarProc");
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(slider->value(), 55);
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("55"));
    // U = 45 * 128 / 100 = 57, L = 70.
    EXPECT_EQ(SeriesCount(0), 70);
    EXPECT_EQ(SeriesCount(1), 58);

    // Set by the workbench: clamped, and only a change runs the change event.
    Probe().Form().TrackBarProc().SetPosition(150);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("100"));
    // The "x" is a marker. Setting the position that the slider already has must run no change
    // event, so the marker stays; an event would overwrite it with "100".
    Probe().Form().EditProcent().SetText("x");
    Probe().Form().TrackBarProc().SetPosition(100);
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("x"));
    Probe().Form().TrackBarProc().SetPosition(-3);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("0"));
    // At 0 % no row is left for learning, so the first series is empty.
    EXPECT_EQ(SeriesCount(0), 0);
}

TEST_F(WindowTest, ASliderErrorEndsTheCommandThatMovedItOrIsShownForTheUser) {
    // Autosave.ini cannot be written where this window's program lives.
    ProgramState otherState;
    window.reset();
    // The folder "missing" does not exist. Assigning to the fixture's `window` makes Find, Click
    // and Probe work on this new window. With Auto save ticked, a change of the slider evaluates
    // and then fails on the file.
    window = Open(otherState, (dir.path() + "/missing/zarnlab").toStdString());
    Click("CheckBoxSaveErr");

    // Moved by the form, the slider passes the error on to the caller, so that a command which
    // moves it ends there. The position has been taken all the same, as the next check shows.
    EXPECT_THROW(Probe().Form().TrackBarProc().SetPosition(70), ZarnError);
    EXPECT_EQ(Find<QSlider>("TrackBarProc")->value(), 70);

    SeenBox box;
    AnswerNextBox(box);
    // Moved by a key, there is no command to pass the error to, so it appears in a box. One page
    // up from 70 gives 75, which stays although the evaluation's save failed.
    QTest::keyClick(Find<QSlider>("TrackBarProc"), Qt::Key_PageUp);
    ASSERT_TRUE(box.seen);
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_EQ(Find<QSlider>("TrackBarProc")->value(), 75);

    // This second click takes the tick off again, so the calculation after it has nothing to write
    // and raises no box.
    Click("CheckBoxSaveErr");
    Click("ButtonVypocet");  // no box: the window went on
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("75"));
}

// The calculation needs no training first: even the fresh network's error is below the starting
// mark of 1e8, so it counts as the best so far and is saved under the folder of ExePath.
TEST_F(WindowTest, AutoSaveWritesIntoTheProgramsFolder) {
    Click("CheckBoxSaveErr");
    Click("ButtonVypocet");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Autosave.ini"))));
    EXPECT_LT(state.BestError, 1e8);
}

TEST_F(WindowTest, AutoTrainingRunsFromTheTimerAndContinuesItsTraining) {
    // Three cycles of 59 patterns make 177 per run, and two runs make the 354 waited for. If each
    // run began afresh, the count would return to 177 and the wait would time out.
    Retype("EditPocet", QStringLiteral("3"));
    Click("CheckBoxAuto");
    // Two runs at least: the second continues the first instead of starting afresh.
    EXPECT_TRUE(WaitUntil([&] { return LabelText("LabelCelkem").toInt() >= 354; }));
    Click("CheckBoxAuto");
    // Unticking does not cut off a run that is already on. It is waited for, so that the count is
    // final and a whole multiple of 177.
    ASSERT_TRUE(Probe().WaitForRunEnd(60000));
    const int steps = LabelText("LabelCelkem").toInt();
    EXPECT_EQ(steps % 177, 0) << steps;
    // Unticked: the timer trains no more.
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(QMetaObject::invokeMethod(Find<QObject>("Timer"), "timeout"));
    EXPECT_FALSE(Probe().Running());
    EXPECT_EQ(LabelText("LabelCelkem").toInt(), steps);
}

// A command that has a dialog open is still unfinished, and automatic training must not change the
// network under it. The test shows both halves: ticks behind the dialog start nothing, and
// training begins by itself once the dialog has gone.
TEST_F(WindowTest, AutoTrainingWaitsWhileADialogIsOpen) {
    Retype("EditPocet", QStringLiteral("3"));
    Find<QCheckBox>("CheckBoxAuto")->setChecked(true);
    // Starts as true, so that the test fails if the dialog's handler was never reached.
    bool trainedMeanwhile = true;
    OnNextModal([&](QWidget* modal) {
        // The timer goes on ticking behind the dialog; its ticks start nothing.
        int ticks = 0;
        const auto counting = QObject::connect(Find<QTimer>("Timer"), &QTimer::timeout,
                                               [&ticks] { ++ticks; });
        // Waiting for three real ticks makes sure that there was an occasion to train; without
        // them the check below would pass for the wrong reason.
        EXPECT_TRUE(WaitUntil([&] { return ticks >= 3; }));
        // The counter is a local that the connection refers to, so the connection has to end
        // before the handler returns; the timer goes on ticking after that.
        QObject::disconnect(counting);
        trainedMeanwhile = Probe().Running() || LabelText("LabelCelkem") != "0";
        qobject_cast<QDialog*>(modal)->reject();
    });
    Click("ButtonSoubor");
    EXPECT_FALSE(trainedMeanwhile);
    EXPECT_EQ(EditText("EditFce"), QLatin1String("y=sin(x)"));  // cancelled: nothing changed
    // Once the command has ended, automatic training goes on.
    EXPECT_TRUE(WaitUntil([&] { return LabelText("LabelCelkem") != "0"; }));
    Find<QCheckBox>("CheckBoxAuto")->setChecked(false);
    EXPECT_TRUE(Probe().WaitForRunEnd(60000));
}

// Saves a changed session, changes it again in each of its parts, then loads it. The second set of
// values differs from both the saved ones and the start values where possible, so that what comes
// back can only be from the file.
TEST_F(WindowTest, SavesAndLoadsANetworkThroughTheDialogs) {
    QSlider* slider = Find<QSlider>("TrackBarProc");
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    Edit("EditFce")->setText(QStringLiteral("y=cos(x)"));

    QTemporaryDir elsewhere;
    QString saveName, saveDir;
    QStringList saveFilters;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        saveName = dialog->objectName();
        saveDir = dialog->directory().absolutePath();
        saveFilters = dialog->nameFilters();
        // The name is given without an extension; the file looked for afterwards is net.ini, so
        // the dialog has to add it.
        ChooseInDialog(dialog, elsewhere.filePath(QStringLiteral("net")));
    });
    Click("BitBtnSave");
    EXPECT_EQ(saveName, QLatin1String("SaveDialog"));
    // With nothing chosen before, the dialog opens in the program's folder.
    EXPECT_EQ(saveDir, dir.path());
    EXPECT_EQ(saveFilters, QStringList{QStringLiteral("Soubory INI (*.ini)")});
    const QString saved = elsewhere.filePath(QStringLiteral("net.ini"));
    ASSERT_TRUE(QFile::exists(saved));
    // The dialog's folder becomes the workbench's; the process's own stays.
    EXPECT_EQ(QString::fromStdString(state.currentDir), elsewhere.path());
    EXPECT_EQ(QDir::currentPath(), startDir);

    // Change what the file holds, then load it back.
    QTest::keyClick(slider, Qt::Key_PageDown);
    QTest::keyClick(slider, Qt::Key_PageDown);
    QTest::keyClick(slider, Qt::Key_PageDown);
    Edit("EditFce")->setText(QStringLiteral("y=x"));
    Edit("EditNet")->setText(QStringLiteral("2-2-1"));
    Click("ButtonBuild");
    // 2*2 + 2*1 = 6 connections, proof that the other network really replaced the saved one before
    // the load.
    ASSERT_EQ(LabelText("LabelSynapse"), QLatin1String("Synapse 6"));

    QString openName;
    QStringList openFilters;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        openName = dialog->objectName();
        openFilters = dialog->nameFilters();
        ChooseInDialog(dialog, saved);
    });
    Click("BitBtnLoad");
    EXPECT_EQ(openName, QLatin1String("OpenDialog"));
    EXPECT_EQ(openFilters, QStringList{QStringLiteral("Soubory INI (*.ini)")});
    EXPECT_EQ(EditText("EditFce"), QLatin1String("y=cos(x)"));
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("60"));
    EXPECT_EQ(EditText("EditNet"), QLatin1String("4-7-1"));
    EXPECT_EQ(LabelText("LabelSynapse"), QLatin1String("Synapse 35"));
    // The number of patterns a loaded network was trained on is not known, and the label says so
    // with "?". The tick for a fresh start is cleared too, so that training would go on from the
    // loaded weights.
    EXPECT_EQ(LabelText("LabelCelkem"), QLatin1String("?"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBoxStart")->isChecked());
    // Loading also fills the table from the loaded function. Counted as for the other shares: 40 *
    // 128 / 100 = 51, and 128 - 51 - 1 = 76 rows learned.
    EXPECT_EQ(SeriesCount(0), 76);  // the table of cos(x), split at 60 %
}

TEST_F(WindowTest, ChoosesADataFileAndReadsItFromItsFolder) {
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    const QString folder = dir.filePath(QStringLiteral("data"));
    {
        // The inner block closes both files, and so writes them out, before the dialog lists the
        // folder. The data has an empty line and a decimal comma on purpose: the reader must pass
        // over the one and take the other as a point.
        std::ofstream file((folder + "/data.txt").toStdString(), std::ios::binary);
        file << "1\t2\n\n3,5\t-4\n";
        std::ofstream((folder + "/samples").toStdString()) << "0\t0\n";
    }
    QStringList filters;
    QString chosenFilter;
    // Starting at -1 keeps them apart from a real count, so a dialog that never came cannot look
    // like an empty folder.
    int listedByText = -1, listedAll = -1;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QLatin1String("OpenDialogData"));
        filters = dialog->nameFilters();
        chosenFilter = dialog->selectedNameFilter();
        dialog->setDirectory(folder);
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const auto listed = [&] { return files->rowCount(files->index(folder)); };
        // Qt's file model reads folders in the background, so the count is polled until it is
        // right. The result of the wait is not checked here; a time-out shows in the count
        // compared after the dialog.
        WaitUntil([&] { return listed() == 1; }, 5000);
        listedByText = listed();
        // "Všechny soubory" lists every file, also one without an extension.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        QTest::keyClick(types, Qt::Key_Down);
        WaitUntil([&] { return listed() == 2; }, 5000);
        listedAll = listed();
        ChooseInDialog(dialog, folder + "/data.txt");
    });
    Click("ButtonSoubor");
    EXPECT_EQ(filters,
              (QStringList{U("Datové soubory (*.txt)"), U("Všechny soubory (*.*)")}));
    EXPECT_EQ(chosenFilter, U("Datové soubory (*.txt)"));
    EXPECT_EQ(listedByText, 1);
    EXPECT_EQ(listedAll, 2);
    // The box gets the bare file name; its folder is kept in the workbench's state, and the name
    // is read relative to that. The process's own current folder plays no part in it.
    EXPECT_EQ(EditText("EditFce"), QLatin1String("file=data.txt"));
    EXPECT_EQ(QString::fromStdString(state.currentDir), folder);
    EXPECT_EQ(QDir::currentPath(), startDir);
    ASSERT_EQ(DataRows(), 2);
    EXPECT_EQ(Cell("X", 2), QLatin1String("3.5"));
    EXPECT_EQ(Cell("Y", 2), QLatin1String("-4"));
}

// Tries the three usual ways to open an editor in a table: typing, F2 and a double click. The
// model's flags already rule editing out; the absence of a line edit inside the grid shows that
// the view keeps to them.
TEST_F(WindowTest, NeitherTheShareBoxNorTheGridTakesTyping) {
    QTest::keyClicks(Edit("EditProcent"), QStringLiteral("7"));
    EXPECT_EQ(EditText("EditProcent"), QLatin1String("50"));

    auto* grid = Find<DataGridView>("StringGridData");
    EXPECT_FALSE(Model()->flags(Model()->index(0, 0)) & Qt::ItemIsEditable);
    grid->setCurrentIndex(Model()->index(1, 1));
    QTest::keyClicks(grid, QStringLiteral("5"));
    QTest::keyClick(grid, Qt::Key_F2);
    const QRect cell = grid->visualRect(Model()->index(1, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(grid->findChildren<QLineEdit*>().isEmpty());  // no cell editor opened
    EXPECT_EQ(Cell("Y", 2), QLatin1String("0.09983341665"));
}

TEST_F(WindowTest, CtrlCCopiesTheSelectedCellsAsTabSeparatedLines) {
    auto* grid = Find<DataGridView>("StringGridData");
    // A block of two columns by two rows, X and Y of the first two samples. In the copied text a
    // tab parts the columns and each line ends with a line feed, the last one too.
    grid->selectionModel()->select(QItemSelection(Model()->index(0, 0), Model()->index(1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String("0\t0\n0.1\t0.09983341665\n"));
}

// Widths pass both ways between the view and the workbench's table. A drag must reach the table,
// or the next refresh from it would undo the user's width. An evaluation keeps 150; filling the
// table with new data sets 96 again.
TEST_F(WindowTest, TheColumnWidthsAreTheTablesAndADraggedWidthStaysUntilTheNextFill) {
    QHeaderView* header = Find<DataGridView>("StringGridData")->horizontalHeader();
    for (int col = 0; col < 7; ++col) EXPECT_EQ(header->sectionSize(col), 96);
    header->resizeSection(2, 150);  // as a drag does
    EXPECT_EQ(Probe().Workbench().StringGridData().ColWidth(2), 150);
    Click("ButtonVypocet");
    EXPECT_EQ(header->sectionSize(2), 150);
    Click("ButtonData");
    EXPECT_EQ(header->sectionSize(2), 96);
}

TEST_F(WindowTest, TheChartHasItsSeriesInOrderOnTheirAxes) {
    // The builder owns the meaning of the chart's parts (which line is a mark, which axis is the
    // left one), while the QChart shows what was really added to it. The test holds one against
    // the other.
    WorkbenchChart& builder = Chart();
    QChart* chart = builder.Chart();
    EXPECT_TRUE(chart->title().isEmpty());
    EXPECT_TRUE(chart->legend()->alignment() == Qt::AlignBottom);
    // Listed in the order of the series in the chart, which is also the index that Points and
    // SeriesCount take. A new series put between them would shift those numbers in the other
    // tests. The error has the right axis to itself, as its size has nothing to do with that of Y.
    const struct {
        const char* title;
        QColor colour;
        int width;
        QValueAxis* axis;
    } looks[] = {
        {"Y učená", QColor(255, 255, 0), 6, builder.AxisLeft()},
        {"Y neučená", QColor(6, 255, 6), 6, builder.AxisLeft()},
        {"Y out", QColor(0, 128, 255), 2, builder.AxisLeft()},
        {"Chyba", QColor(255, 0, 0), 1, builder.AxisRight()},
        {"Y out (1 krok)", QColor(160, 0, 200), 2, builder.AxisLeft()},
        {"Předpověď", QColor(255, 140, 0), 3, builder.AxisLeft()},
    };
    // Every series of the list (the one-step-ahead series hidden until asked for, the
    // forecast while there is none), then the learn mark, the validation mark and an ensemble's
    // band, the last two hidden without a validation part or an ensemble.
    ASSERT_EQ(std::size(looks), size_t(ChartSeriesCount));
    // Six series of data and three helpers. The count is asserted before the places are used, so a
    // missing series ends the test and is not read past the end of the list.
    ASSERT_EQ(chart->series().size(), 9);
    EXPECT_EQ(chart->series()[6], builder.LearnMarkLine());
    EXPECT_EQ(chart->series()[7], builder.ValidationMarkLine());
    EXPECT_FALSE(chart->series()[7]->isVisible());
    EXPECT_EQ(chart->series()[8], static_cast<QAbstractSeries*>(builder.SpreadBandArea()));
    EXPECT_FALSE(chart->series()[8]->isVisible());
    EXPECT_FALSE(chart->series()[4]->isVisible());
    EXPECT_FALSE(chart->series()[5]->isVisible());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* series = qobject_cast<QLineSeries*>(chart->series()[i]);
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->name(), U(looks[i].title));
        EXPECT_EQ(series->pen().color(), looks[i].colour);
        EXPECT_EQ(series->pen().width(), looks[i].width);
        EXPECT_TRUE(series->attachedAxes().contains(looks[i].axis));
        EXPECT_TRUE(series->attachedAxes().contains(builder.AxisX()));
    }
    EXPECT_EQ(builder.AxisX()->titleText(), QLatin1String("X"));
    EXPECT_EQ(builder.AxisLeft()->titleText(), QLatin1String("Y a Y out"));
    EXPECT_EQ(builder.AxisRight()->titleText(), QLatin1String("Chyba"));
    // The axes cover the data: X from 0 to 12.6, sin(x) within the left axis.
    EXPECT_LE(builder.AxisX()->min(), 0.0);
    EXPECT_GE(builder.AxisX()->max(), 12.6);
    EXPECT_LE(builder.AxisLeft()->min(), -0.99);
    EXPECT_GE(builder.AxisLeft()->max(), 0.99);
}

// Three things wait for one another here: the menu blocks the signal's sender, the dialog blocks
// the menu's command, and the answers to both have to be arranged beforehand.
TEST_F(WindowTest, TheChartsMenuSavesItAsSvg) {
    auto* view = Find<QChartView>("Chart");
    const QString target = dir.filePath(QStringLiteral("chart"));
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The filter decides the format and the extension: "chart" is typed without one and
        // chart.svg is expected.
        dialog->selectNameFilter(U("Obrázek SVG (*.svg)"));
        ChooseInDialog(dialog, target);
    });
    // Fires inside the menu's own event loop. Down selects the first entry and Return runs it,
    // which opens the save dialog that the handler above answers.
    QTimer::singleShot(50, [] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The signal is sent directly, in place of a right click. It returns when the menu and the
    // dialog have finished, so the file can be opened on the next line.
    emit view->customContextMenuRequested(QPoint(100, 100));
    QFile svg(target + ".svg");
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray content = svg.readAll();
    EXPECT_TRUE(content.contains("<svg"));
    // The series' name is searched as UTF-8 bytes, so the legend must be in the picture as text
    // with its Czech letters whole.
    EXPECT_TRUE(content.contains("Y učená"));
}

} // namespace
