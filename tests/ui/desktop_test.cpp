// The window on the user's desktop: its size on small screens, its language, the help window,
// the hints, files dropped onto it and the network file in its title.
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QtCharts/QChart>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

#include "calc/calc.h"
#include "tests/ui/test_support.h"
#include "tests/ui/window_probe.h"
#include "ui/base_window.h"
#include "ui/data_grid.h"
#include "ui/help_window.h"
#include "ui/language.h"
#include "ui/qt_controls.h"
#include "ui/window_layout.h"
#include "ui/window_wiring.h"
#include "workbench/form/chart_series.h"
#include "workbench/workbench.h"

namespace {

// Decodes a literal as UTF-8. Texts with Czech letters must pass through here: QLatin1String would
// turn each byte of a two-byte letter into a character of its own, and the comparison would fail.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Gives a test its own program state, temporary folder and window. A test calls Open() first,
// since the helpers below dereference `window`; it then drives the widgets and reads the outcome
// from them or from `state`, which the window works on.
class DesktopTest : public testing::Test {
protected:
    // The current folder is recorded before the assertion, because TearDown runs even when SetUp
    // fails and would otherwise go back to an empty path.
    void SetUp() override {
        startDir = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
    }

    // The window is destroyed before the translators are removed. Translators belong to the
    // application object, which the tests of one process share, so one left installed would change
    // the captions that later tests compare.
    void TearDown() override {
        window.reset();
        RemoveTranslations(*QCoreApplication::instance());
        QDir::setCurrent(startDir);
    }

    // `language` counts only together with `translate`; without it no translator is installed and
    // the window shows the Czech source texts. The assertions here end only this function, not the
    // test that called it.
    void Open(UiLanguage language = UiLanguage::Czech, bool translate = false) {
        if (translate) {
            // Must come before the window is built, so that texts looked up during its
            // construction already find the translation.
            ASSERT_TRUE(InstallTranslations(*QCoreApplication::instance(), language));
        }
        window = std::make_unique<BaseWindow>(state);
        // Set before Create(), so that anything derived there from the program's path points into
        // the test's temporary folder and not to the real program.
        Probe().SetExeName((dir.path() + "/zarnlab").toStdString());
        window->Create();
        window->ShowCentred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Searches the whole widget tree below the window, so controls inside FormClient are found
    // from here too. The name must exist with type T: a miss is recorded as a failure, but the
    // null pointer is still returned.
    template <class T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString EditText(const char* name) const { return Find<QLineEdit>(name)->text(); }
    QAbstractItemModel* Model() const { return Find<DataGridView>("StringGridData")->model(); }
    QString Cell(const char* title, int row) const { return GridCell(Model(), title, row); }

    // Made afresh on each call, so a probe refers to the window that is open now, even after
    // Open() has replaced an earlier one.
    WindowProbe Probe() const { return WindowProbe(*window); }
    // Returns whether the window accepted the drag; a refused one, such as a folder, gives false.
    bool Drop(const QString& path) { return DropOnto(window.get(), path); }
    // The window fitted onto a screen whose free area is `available`, as on start-up: the
    // design size that the workbench holds, bounded by the area less the frame; the window's
    // own size follows once the window system has applied it.
    void FitOnto(QSize available, QSize expected) {
        // `available` includes the frame, while `expected` is the window's size without it.
        // Callers therefore subtract Frame() from the height themselves.
        FitWindowToScreen(window.get(), {state.MinWidth, state.MinHeight}, available);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == expected; }, 20000))
            << window->width() << "x" << window->height();
    }
    // Height of the title bar and borders together. It has a meaning only once the window is
    // exposed, because the frame is added by the window system when the window is shown.
    int Frame() const { return window->frameGeometry().height() - window->height(); }

    QString startDir;
    QTemporaryDir dir;
    // Declared before `window`, so it is destroyed after it and outlives the window that uses it.
    ProgramState state;
    std::unique_ptr<BaseWindow> window;
};

// ---- size

TEST(WindowSize, IsTheDesignSizeOrTheScreensFreeAreaWhicheverIsSmaller) {
    const QSize design(BaseWindow::ClientWidth, BaseWindow::ClientHeight);
    // The frame's margins (left, top, right, bottom) come off the free area first, then the
    // smaller value counts for each side separately. For 1366 x 728 with {1, 30, 1, 1} there
    // remain 1364 x 697; the design width 719 is smaller than 1364, but 697 is smaller than the
    // design height, hence 719 x 697.
    const struct {
        QSize available;
        QMargins frame;
        QSize smallest;
    } cases[] = {
        {{1920, 1080}, {}, design},
        {{1920, 1080}, {4, 30, 4, 4}, design},
        {{1366, 768}, {}, {719, 768}},
        // A panel of 40 pixels and a title bar of 30.
        {{1366, 728}, {1, 30, 1, 1}, {719, 697}},
        {{640, 480}, {}, {640, 480}},
        {{800, 600}, {2, 20, 2, 2}, {719, 578}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmallestSize(design, c.available, c.frame), c.smallest)
            << c.available.width() << "x" << c.available.height();
}

TEST(WindowSize, TheChartGivesWayFirstThenTheGrid) {
    // Down to a height of 616 only the chart shrinks, until it has 200 pixels (416 + 200). Then
    // the grid gives up pixel for pixel, and labels and chart move up with it: 600 is 16 less, so
    // 185, 392 and 416 become 169, 376 and 400. At 521 the grid has reached its least height of
    // 90, and from there the chart shrinks again: 500 - 321 = 179.
    const struct {
        int height;
        LowerLayout lower;
    } cases[] = {
        {1000, {185, 392, 416, 584}},
        {796, {185, 392, 416, 380}},
        {768, {185, 392, 416, 352}},
        {616, {185, 392, 416, 200}},
        {600, {169, 376, 400, 200}},
        {521, {90, 297, 321, 200}},
        {500, {90, 297, 321, 179}},
        {200, {90, 297, 321, 0}},
    };
    for (const auto& c : cases) {
        // In each row but the last, chartTop + chartHeight equals the height, so the chart ends at
        // the lower edge. At 200 the chart would begin at 321, below the area, and its height
        // stops at 0 instead of going negative.
        const LowerLayout lower = LayOutLower(c.height);
        EXPECT_EQ(lower.gridHeight, c.lower.gridHeight) << c.height;
        EXPECT_EQ(lower.errorLabelTop, c.lower.errorLabelTop) << c.height;
        EXPECT_EQ(lower.chartTop, c.lower.chartTop) << c.height;
        EXPECT_EQ(lower.chartHeight, c.lower.chartHeight) << c.height;
    }
}

TEST_F(DesktopTest, OnALaptopScreenTheWholeWindowFitsWithItsChart) {
    Open();
    // The frame (title bar and borders) takes its part of the screen's height, the menu bar
    // its part of the window's.
    const int frame = Frame();
    const QSize design = window->DesignSize();
    // The design size includes the menu bar, whose height depends on style and font. It is
    // therefore measured as the difference from the form's fixed height and not written as a
    // number.
    const int menu = design.height() - BaseWindow::ClientHeight;
    EXPECT_LE(design.width(), 1366);
    FitOnto({1366, 768}, QSize(design.width(), 768 - frame));
    // The minimum has to fall together with the size: Qt does not let a window become smaller than
    // its minimum, so one left at the design height would push the window off the screen.
    EXPECT_EQ(window->minimumSize(), QSize(design.width(), 768 - frame));
    EXPECT_EQ(window->size(), QSize(design.width(), 768 - frame));
    // The workbench still holds the design size as the size at start-up.
    EXPECT_EQ(state.MinHeight, design.height());
    // Only direct children are compared, because geometry() is relative to the parent; a deeper
    // widget's rectangle would be in other coordinates than the window's rect().
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        EXPECT_TRUE(window->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    // The same check one level down, in the coordinates of the form's area below the menu bar.
    QWidget* formClient = Find<QWidget>("FormClient");
    const QRect client = formClient->rect();
    for (QWidget* child : formClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible()) continue;
        EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
    }
    const QRect chart = Find<QWidget>("Chart")->geometry();
    EXPECT_EQ(chart.bottom(), client.bottom());
    // 352 is the chart's height for a form of 768 pixels. Frame and menu bar both take from the
    // form, and the chart alone pays for it: with a frame of 30 and a menu of 20 the form has 718
    // and the chart 302. The grid keeps its 185 below as long as the form has at least 616.
    EXPECT_EQ(chart.height(), 352 - frame - menu);
    EXPECT_EQ(Find<QWidget>("StringGridData")->height(), 185);

    // Smaller still: the grid gives way too, and the error labels stay between grid and chart.
    FitOnto({1024, 560}, QSize(design.width(), 560 - frame));
    EXPECT_EQ(window->size(), QSize(design.width(), 560 - frame));
    const QRect grid = Find<QWidget>("StringGridData")->geometry();
    const QRect label = Find<QLabel>("LabelChybaNW")->geometry();
    const QRect lowerChart = Find<QWidget>("Chart")->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison is enough to
    // show that the two do not overlap.
    EXPECT_LT(grid.bottom(), label.top());
    EXPECT_LT(label.bottom(), lowerChart.top());
    EXPECT_EQ(lowerChart.bottom(), formClient->rect().bottom());
    // The form has 560 - frame - menu pixels. If that is below 521, the chart gets the form's
    // height less 321, which is 239 - frame - menu; the bound therefore holds for frames up to 60
    // pixels high. Above 521 the chart has its 200.
    EXPECT_GE(lowerChart.height(), 179 - menu);

    // The user may make it larger again, up to the design and beyond.
    const int wide = design.width() + 100;
    // The menu's height is added so that the form itself gets exactly 1000 pixels, the first row
    // of the layout table: chart at 416, 584 high.
    window->resize(wide, 1000 + menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(wide, 1000 + menu); }, 20000));
    EXPECT_EQ(Find<QWidget>("Chart")->geometry(), QRect(0, 416, wide, 584));
    // The grid follows the width with a margin of 8 on the left and 7 on the right, together 15,
    // while its height stays at 185 however large the window becomes.
    EXPECT_EQ(Find<QWidget>("StringGridData")->geometry(), QRect(8, 200, wide - 15, 185));
}

TEST_F(DesktopTest, OnALargeScreenTheSizeIsTheDesignSize) {
    Open();
    const QSize design = window->DesignSize();
    // The free area exceeds the design size in both directions, so fitting must leave the window
    // as designed and not stretch it to the screen.
    FitOnto({1920, 1080}, design);
    EXPECT_EQ(window->minimumSize(), design);
    EXPECT_EQ(window->size(), design);
    // Below the menu bar the form's area has the layout's size.
    EXPECT_EQ(Find<QWidget>("FormClient")->size(),
              QSize(design.width(), BaseWindow::ClientHeight));
}

TEST_F(DesktopTest, TheErrorLabelsShowTheirWholeValue) {
    Open();
    // The literal is UTF-8, whatever the variable is called: U() decodes it, and FromQt() turns it
    // into the workbench's string type. It is far longer than a usual error value, so a label of
    // fixed width would cut it off.
    const std::string long1250 = "Chyba Y out 1.23456789012345E-300 a ještě mnohem delší text";
    Probe().Form().LabelChyba().SetCaption(FromQt(U(long1250.c_str())));
    Probe().Form().LabelChybaNW().SetCaption(FromQt(U(long1250.c_str())));
    for (const char* name : {"LabelChyba", "LabelChybaNW"}) {
        auto* label = Find<QLabel>(name);
        EXPECT_EQ(label->text(), U(long1250.c_str()));
        // horizontalAdvance() measures the text in the label's own font, so the check holds for
        // whatever font the platform supplies.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    }
}

// ---- language

TEST(UiLanguageChoice, EnglishOnlyForAnEnglishSystem) {
    using Env = std::map<std::string, std::string>;
    // One set of variables per row, with the expected choice. A LANGUAGE list with neither English
    // nor Czech in it decides nothing: with "de" the search goes on to LANG, where en_US gives
    // English. In "de:en_GB:cs" the entry "de" is passed over and en_GB wins before "cs" is
    // reached.
    const struct {
        Env env;
        UiLanguage language;
    } cases[] = {
        {{}, UiLanguage::Czech},
        {{{"LANG", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "en"}}, UiLanguage::English},
        {{{"LANG", "en_GB@euro"}}, UiLanguage::English},
        {{{"LANG", "cs_CZ.UTF-8"}}, UiLanguage::Czech},
        {{{"LANG", "de_DE.UTF-8"}}, UiLanguage::Czech},
        {{{"LANG", "C"}}, UiLanguage::Czech},
        {{{"LANG", "C.UTF-8"}}, UiLanguage::Czech},
        {{{"LANG", "POSIX"}}, UiLanguage::Czech},
        {{{"LANG", "eo.UTF-8"}}, UiLanguage::Czech},  // Esperanto is not English
        {{{"LANG", "enx"}}, UiLanguage::Czech},
        // LC_ALL before LC_MESSAGES before LANG.
        {{{"LANG", "cs_CZ.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "cs_CZ.UTF-8"}}, UiLanguage::Czech},
        {{{"LC_MESSAGES", "cs_CZ.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, UiLanguage::Czech},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, UiLanguage::English},  // empty is unset
        // LANGUAGE, a list of preferences, comes first; its first English or Czech entry decides.
        {{{"LANGUAGE", "en_US"}, {"LANG", "cs_CZ.UTF-8"}}, UiLanguage::English},
        {{{"LANGUAGE", "en"}}, UiLanguage::English},
        {{{"LANGUAGE", "cs:en"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Czech},
        {{{"LANGUAGE", "de:en_GB:cs"}, {"LANG", "de_DE.UTF-8"}}, UiLanguage::English},
        {{{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANGUAGE", "de:fr"}, {"LANG", "de_DE.UTF-8"}}, UiLanguage::Czech},
        // An explicit C locale outweighs LANGUAGE, as in gettext.
        {{{"LANGUAGE", "en"}, {"LANG", "C"}}, UiLanguage::Czech},
    };
    for (const auto& c : cases) {
        // Stands in for getenv: null for a variable that is not set, the text otherwise. This
        // keeps unset and empty apart, which the row with the empty LC_ALL needs, and leaves the
        // real environment of the test run out of the result.
        const UiLanguage chosen = ChooseUiLanguage([&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        });
        std::string shown;
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        EXPECT_EQ(chosen, c.language) << shown;
    }
}

TEST(Translation, TheEnglishTranslationCoversEveryText) {
    // The translation source is read from the source tree and compared with the compiled catalogue
    // in the program's resources, so a catalogue that lags behind its source fails as well.
    QFile ts(QStringLiteral(ZARN_SOURCE_DIR "/ui/translations/zarnlab_en.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("zarnlab_en"), QStringLiteral(":/i18n")));
    QXmlStreamReader xml(&ts);
    QString context, source;
    int messages = 0;
    while (!xml.atEnd()) {
        // Only opening tags matter. Context and source are remembered as they pass, because each
        // translation element comes after the source it belongs to, and a context's name before
        // its messages.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto tag = xml.name();
        if (tag == QLatin1String("TS")) {
            EXPECT_EQ(xml.attributes().value(QLatin1String("sourcelanguage")), QLatin1String("cs"));
        } else if (tag == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (tag == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (tag == QLatin1String("translation")) {
            ++messages;
            SCOPED_TRACE((context + QLatin1String(": ") + source).toStdString());
            // Qt's tools mark a message as unfinished, obsolete or vanished in this attribute; a
            // finished translation has none.
            EXPECT_TRUE(xml.attributes().value(QLatin1String("type")).isEmpty());
            const QString translation = xml.readElementText();
            EXPECT_FALSE(translation.isEmpty());
            // Looks the text up as the running program does, by context and source text, and must
            // get the very words of the source file.
            EXPECT_EQ(english.translate(context.toUtf8().constData(), source.toUtf8().constData()),
                      translation);
        }
    }
    // atEnd() is also true after a parse error, so without this check a damaged file would end the
    // loop early and pass with only part of its messages seen.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Guards against a file without messages, for which none of the checks in the loop would have
    // run.
    EXPECT_GT(messages, 0);
}

// Czech letters that an English interface must not show.
bool HasCzechLetters(const QString& text) {
    // Built once, on the first call, as the function runs for several texts of each widget. An
    // empty text contains none of the letters and gives false.
    static const QString czech = U("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    for (const QChar ch : text)
        if (czech.contains(ch)) return true;
    return false;
}

TEST_F(DesktopTest, AnEnglishSystemGetsAnEnglishWindow) {
    Open(UiLanguage::English, true);
    EXPECT_EQ(Find<QPushButton>("ButtonSoubor")->text(), QLatin1String("Load data from file..."));
    EXPECT_EQ(Find<QPushButton>("ButtonNaucit")->text(), QLatin1String("Train"));
    EXPECT_EQ(Find<QCheckBox>("CheckBoxAuto")->text(), QLatin1String("Auto train"));
    // Every caption and hint of the window itself; the error labels' texts and the table's
    // cells come from the workbench.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name == QLatin1String("LabelChyba") || name == QLatin1String("LabelChybaNW")) continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(HasCzechLetters(widget->toolTip()));
        // qobject_cast gives null for a widget of another kind, so each widget is tested only for
        // the texts it has. QAbstractButton below covers push buttons and check boxes alike.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_FALSE(HasCzechLetters(label->text()));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_FALSE(HasCzechLetters(button->text()));
        }
    }
    // The English captions fit the layout made for the Czech ones.
    ExpectCaptionsFit(window.get());
}

// The charts' titles are made in the window's language: the series in their list's order, the
// axes, the learning curve's axes, and the chart menu's entry for the series on demand.
TEST_F(DesktopTest, TheChartsTitlesAreInTheWindowsLanguage) {
    const struct {
        UiLanguage language;
        std::vector<const char*> series, axes, curveAxes;
        const char* onDemand;
    } cases[] = {
        {UiLanguage::English,
         {"Y trained", "Y not trained", "Y out", "Error", "Y out (1 step)", "Forecast"},
         {"X", "Y and Y out", "Error"},
         {"Cycle", "Error"},
         "Y out (1 step)"},
        {UiLanguage::Czech,
         {"Y učená", "Y neučená", "Y out", "Chyba", "Y out (1 krok)", "Předpověď"},
         {"X", "Y a Y out", "Chyba"},
         {"Cyklus", "Chyba"},
         "Y out (1 krok)"},
    };
    // Takes only the first `count` series, so that any further ones the chart holds do not disturb
    // the comparison. The order counts, since the two lists are compared element by element.
    auto titles = [](const QChart* chart, qsizetype count) {
        QStringList names;
        for (const QAbstractSeries* one : chart->series().mid(0, count)) names << one->name();
        return names;
    };
    auto axisTitles = [](const QChart* chart) {
        QStringList names;
        for (const QAbstractAxis* axis : chart->axes()) names << axis->titleText();
        return names;
    };
    auto expected = [](const std::vector<const char*>& texts) {
        QStringList list;
        for (const char* text : texts) list << U(text);
        return list;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDemand);
        Open(c.language, true);
        const QChart* chart = Find<QChartView>("Chart")->chart();
        EXPECT_EQ(titles(chart, ChartSeriesCount), expected(c.series));
        EXPECT_EQ(axisTitles(chart), expected(c.axes));
        EXPECT_EQ(axisTitles(Find<QChartView>("LearningChart")->chart()), expected(c.curveAxes));

        QStringList entries;
        // The timer must be set before the menu is requested. The handler does not return while
        // the menu is open, so the entries can be read only from its event loop; closing the menu
        // there lets the test continue. If no menu appears, `entries` stays empty and the
        // expectation below fails.
        QTimer::singleShot(50, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            for (const QAction* action : menu->actions()) entries << action->text();
            menu->close();
        });
        auto* view = Find<QChartView>("Chart");
        emit view->customContextMenuRequested(view->rect().center());
        EXPECT_TRUE(entries.contains(U(c.onDemand))) << entries.join(QLatin1Char('|')).toStdString();
        // The window is closed before the next round installs the other language, so each window
        // lives under one language only.
        window.reset();
    }
}

TEST_F(DesktopTest, ACzechWindowGetsQtsOwnCzechTexts) {
    Open(UiLanguage::Czech, true);
    EXPECT_EQ(Find<QPushButton>("ButtonNaucit")->text(), U("Naučit"));
    // Made after Open(), because a standard button takes its text from the installed translators
    // when it is created. The box itself need not be shown.
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    // The ampersand marks the shortcut letter and may stand anywhere in the word, so it is removed
    // before comparing.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), U("Zrušit"));
    EXPECT_EQ(box.button(QDialogButtonBox::Close)->text().remove(QLatin1Char('&')), U("Zavřít"));
}

// ---- the language's help

TEST_F(DesktopTest, TheHintsExampleSqrtWorksInTheWindow) {
    Open();
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=sqrt(x)"));
    // Setting the text alone does not compute anything here; Return confirms the formula as a user
    // would, and the table is filled from it.
    QTest::keyClick(Find<QLineEdit>("EditFce"), Qt::Key_Return);
    ASSERT_EQ(Model()->rowCount(), 127);
    EXPECT_EQ(Cell("Y", 5), QLatin1String("0.632455532"));  // x = 0.4
    // An error in the formula would be reported in a modal box, so none may be open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DesktopTest, F1OpensTheHelpWithTheWholeLanguage) {
    Open();
    // Focus and shortcuts work only in the active window, and under a test platform without a
    // window manager nothing else would activate it.
    QApplication::setActiveWindow(window.get());
    Find<QLineEdit>("EditNet")->setFocus();
    QTest::keyClick(Find<QLineEdit>("EditNet"), Qt::Key_F1);
    auto* help = window->findChild<HelpWindow*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // Not modal, so the user can keep the help open while typing a formula.
    EXPECT_FALSE(help->isModal());
    // The platform adds " — ZarnLab" after it; the title does not name the program twice.
    EXPECT_EQ(help->windowTitle(), U("Nápověda"));
    const QString text = help->findChild<QTextBrowser*>(QStringLiteral("HelpText"))->toPlainText();

    // Every function name, with the example's result as the evaluator gives it.
    for (const char* name : {"sin", "cos", "tan", "cotg", "exp", "ln", "asin", "acos", "atan",
                             "acotg", "log", "sqr", "sqrt", "abs", "int", "sinh", "cosh", "tanh",
                             "cotgh", "rnd", "use1", "use2", "use3", "pi"})
        EXPECT_TRUE(text.contains(QLatin1String(name) + QLatin1Char('('))) << name;
    EXPECT_TRUE(text.contains(QLatin1String("sqrt(2)")));
    // The square root of 2 is 1.41421356237309505, which rounded to 13 decimals gives this text;
    // it must stand beside the example above.
    EXPECT_TRUE(text.contains(QLatin1String("1.4142135623731")));
    EXPECT_TRUE(text.contains(QLatin1String("2^3^2")));
    for (const char* op : {"^", "*", "/", "%", "\\", "@", "+", "{", "}", "<=", ">=", "<>", "&", "|"})
        EXPECT_TRUE(text.contains(QLatin1String(op))) << op;
    EXPECT_TRUE(text.contains(U("¤")));
    for (const char* priority : {"255", "254", "253", "252", "251", "250", "249", "248", "200"})
        EXPECT_TRUE(text.contains(QLatin1String(priority))) << priority;
    // Every error code that the evaluator raises, with its message.
    for (int code = 1; code < static_cast<int>(calcErrorTexts.size()); ++code)
        if (!calcErrorTexts[code].empty()) {
            // The error texts are indexed by code. Codes with an empty text are skipped, since
            // there is no message to look for.
            EXPECT_TRUE(text.contains(ToQt(calcErrorTexts[code]))) << code;
        }
    EXPECT_TRUE(text.contains(QLatin1String("file=")));
    EXPECT_TRUE(text.contains(QLatin1String("F1")));
    EXPECT_TRUE(text.contains(QLatin1String("Ctrl+C")));

    // The chart's menu has it as well.
    help->close();
    bool offered = false;
    // Runs inside the open menu, as in the test of the titles. Making the entry active and
    // pressing Return triggers it as a user would from the keyboard.
    QTimer::singleShot(50, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions())
            if (action->text() == U("Nápověda")) {
                // The entry must also show F1 as its shortcut; `offered` stays false if either the
                // entry or the key is absent.
                offered = action->shortcut() == QKeySequence(Qt::Key_F1);
                menu->setActiveAction(action);
            }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    auto* chart = Find<QChartView>("Chart");
    emit chart->customContextMenuRequested(chart->rect().center());
    // The help was closed before, so being visible again shows that the menu opened it. It is
    // waited for, as it may appear only after the menu has closed.
    EXPECT_TRUE(WaitUntil([&] { return help->isVisible(); }, 5000));
    EXPECT_TRUE(offered);
}

TEST_F(DesktopTest, TheUnexplainedControlsHaveHints) {
    Open();
    for (const char* name : {"CheckBoxStart", "CheckBoxAuto", "CheckBoxSaveErr", "EditPocet",
                             "EditProcent", "TrackBarProc"})
        EXPECT_FALSE(Find<QWidget>(name)->toolTip().isEmpty()) << name;
}

// ---- files

TEST_F(DesktopTest, ADroppedDataFileIsReadAsTheFileButtonReadsIt) {
    Open();
    // A folder of its own below the temporary one, so that the check of currentDir can tell the
    // file's folder from the one the program's name lies in.
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    const QString folder = dir.filePath(QStringLiteral("data"));
    // Columns are separated by tabs and 3,5 has a decimal comma, which must be read as 3.5. The
    // stream is a temporary, so the file is written and closed by the end of this statement,
    // before it is dropped.
    std::ofstream((folder + "/body.txt").toStdString(), std::ios::binary) << "1\t2\n3,5\t-4\n5\t6\n";
    ASSERT_TRUE(Drop(folder + "/body.txt"));
    EXPECT_EQ(EditText("EditFce"), QLatin1String("file=body.txt"));
    // The name is found in the file's folder, as after choosing the file in the dialog; the
    // process's own current folder stays.
    EXPECT_EQ(QString::fromStdString(state.currentDir), folder);
    EXPECT_EQ(QDir::currentPath(), startDir);
    ASSERT_EQ(Model()->rowCount(), 3);
    EXPECT_EQ(Cell("X", 2), QLatin1String("3.5"));
    EXPECT_EQ(Cell("Y", 3), QLatin1String("6"));
    // A data file leaves the title alone; only a network file is named there.
    EXPECT_EQ(window->windowTitle(), QLatin1String("ZarnLab"));

    // A folder is no file: the drag is refused and nothing changes.
    EXPECT_FALSE(Drop(folder));
    EXPECT_EQ(EditText("EditFce"), QLatin1String("file=body.txt"));
}

TEST_F(DesktopTest, ADroppedNetworkFileIsLoadedAndNamedInTheTitle) {
    Open();
    EXPECT_EQ(window->windowTitle(), QLatin1String("ZarnLab"));
    QTemporaryDir elsewhere;
    // The letter í and ť in the name check that the path survives the way through std::string and
    // back.
    const QString saved = elsewhere.filePath(U("síť.ini"));
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=cos(x)"));
    // Saves the network built at start, 4-7-1, together with the formula now in the window. Both
    // are changed afterwards, so finding them again after the drop shows that they came from the
    // file.
    state.network.SaveToFile(saved.toStdString(), Probe().Workbench().ParameterText(), "");

    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=x"));
    Find<QLineEdit>("EditNet")->setText(QStringLiteral("2-2-1"));
    // Builds the 2-2-1 network for real, so that loading has to replace the network itself and not
    // just the text in the edit.
    QTest::mouseClick(Find<QPushButton>("ButtonBuild"), Qt::LeftButton);
    ASSERT_TRUE(Drop(saved));
    EXPECT_EQ(EditText("EditFce"), QLatin1String("y=cos(x)"));
    EXPECT_EQ(EditText("EditNet"), QLatin1String("4-7-1"));
    EXPECT_EQ(Find<QLabel>("LabelCelkem")->text(), QLatin1String("?"));
    EXPECT_EQ(window->windowTitle(), U("síť.ini"));
    EXPECT_EQ(QString::fromStdString(state.currentDir), elsewhere.path());
    EXPECT_EQ(QDir::currentPath(), startDir);
}

// "zarnlab FILE": the file named on the command line is opened once the window is up, as a
// dropped file is; a name that is no file is refused in a message box.
TEST_F(DesktopTest, AFileFromTheCommandLineIsOpenedAsADroppedOne) {
    Open();
    QTemporaryDir elsewhere;
    const QString saved = elsewhere.filePath(QStringLiteral("a351.ini"));
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=cos(x)"));
    state.network.SaveToFile(saved.toStdString(), Probe().Workbench().ParameterText(), "");
    Find<QLineEdit>("EditFce")->setText(QStringLiteral("y=x"));
    window->OpenFile(saved);
    EXPECT_EQ(EditText("EditFce"), QLatin1String("y=cos(x)"));
    EXPECT_EQ(window->windowTitle(), QLatin1String("a351.ini"));

    // The call runs inside NextBoxText, because the refusal opens a message box that must be read
    // and closed before the test can go on.
    const QString refused =
        NextBoxText([&] { window->OpenFile(elsewhere.filePath(QStringLiteral("missing.ini"))); });
    EXPECT_TRUE(refused.contains(QLatin1String("missing.ini"))) << refused.toStdString();
    // A refused file must leave the name of the one loaded before.
    EXPECT_EQ(window->windowTitle(), QLatin1String("a351.ini"));
}

// A usage error: an option the program does not know, or a second file, ends it with status 2
// and the usage on standard error, before any window opens.
TEST(WindowCommandLine, AnUnknownOptionOrASecondFileIsAUsageError) {
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("a.ini"), QStringLiteral("b.ini")}}) {
        QProcess program;
        // Starts the real program, since its exit status cannot be seen from inside the test. The
        // -platform option is taken by Qt itself, so it does not count among the program's
        // arguments, and offscreen needs no display.
        program.start(QStringLiteral(ZARN_BIN_DIR "/zarnlab"),
                      QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(program.readAllStandardError().contains("Usage: zarnlab"));
    }
}

TEST_F(DesktopTest, TheTitleNamesTheNetworkFileSavedThroughTheDialog) {
    Open();
    QTemporaryDir elsewhere;
    bool failed = false;
    // Saves through the dialog under `name`. The handler is registered before the click, as the
    // click opens a modal dialog that the handler has to fill in and accept.
    const auto saveAs = [&](const char* name, bool fails) {
        // `name` and `fails` are copied, so the handler does not depend on the parameters of the
        // call still existing when it runs.
        OnNextModal([&, name, fails](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            const QString path = elsewhere.filePath(QLatin1String(name));
            dialog->selectFile(path);
            // The name field of Qt's own dialog is set as well, because selectFile() need not fill
            // it in for a file that does not exist yet.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            // The error box comes once the dialog has closed.
            if (fails)
                OnNextModal([&](QWidget* next) {
                    auto* box = qobject_cast<QMessageBox*>(next);
                    ASSERT_NE(box, nullptr);
                    failed = true;
                    box->accept();
                });
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(Find<QPushButton>("BitBtnSave"), Qt::LeftButton);
    };
    // The name is given without a suffix, yet the file must be first.ini: saving adds the suffix.
    saveAs("first", false);
    ASSERT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("first.ini"))));
    EXPECT_EQ(window->windowTitle(), QLatin1String("first.ini"));

    // A save that fails names no file: the title keeps the file last saved.
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("second.ini")));
    // "second" becomes second.ini, which is already a folder, so the file cannot be written and
    // the error box must appear.
    saveAs("second", true);
    // The box may come after the click has returned, so its handler's flag is waited for before
    // the title is checked.
    ASSERT_TRUE(WaitUntil([&] { return failed; }, 5000));
    EXPECT_EQ(window->windowTitle(), QLatin1String("first.ini"));
    // Without a file the title is the program's name, as in a window just opened.
    EXPECT_EQ(WindowTitle(QString()), QLatin1String("ZarnLab"));
}

} // namespace
