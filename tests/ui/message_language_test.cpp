// The lower layers' messages in the interface's language: an evaluator error, a refused network
// load, the engine's refusal of a network too large and the help's table of the evaluator's
// messages read in English in an English window and stay as they were in a Czech one.
#include <memory>
#include <vector>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/test_support.h"
#include "tests/ui/window_probe.h"
#include "ui/base_window.h"
#include "ui/language.h"
#include "workbench/workbench.h"

namespace {

struct Case {
    UiLanguage language;
    const char* evaluatorError; // UTF-8
    const char* refusedLoad;
    const char* tooBigNetwork;  // the engine's refusal of a shape
    const char* tooBigLoaded;   // the same refusal inside the load's, %1 the file
    std::vector<const char*> errorTable; // the help's table of the evaluator's messages, in part
    std::vector<const char*> notShown;   // the same messages in the other language
};

// A shown window in the case's language, its program folder a temporary one.
class MessageLanguageTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallTranslations(*QCoreApplication::instance(), GetParam().language) ||
                    GetParam().language == UiLanguage::Czech);
        window = std::make_unique<BaseWindow>(state);
        WindowProbe(*window).SetExeName((dir.path() + "/zarnlab").toStdString());
        window->Create();
        window->ShowCentred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        RemoveTranslations(*QCoreApplication::instance());
    }
    // Types `text` into the box `edit`, clicks `button` and gives the message box's text.
    QString BoxAfter(const char* edit, const char* text, const char* button);
    // A file of the program folder with `content`; gives its path.
    QString FileWith(const char* name, const char* content) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
    ProgramState state;
    std::unique_ptr<BaseWindow> window;
};

QString MessageLanguageTest::BoxAfter(const char* edit, const char* text, const char* button) {
    window->findChild<QLineEdit*>(QLatin1String(edit))->setText(QLatin1String(text));
    return NextBoxText([&] { window->findChild<QPushButton*>(QLatin1String(button))->click(); });
}

TEST_P(MessageLanguageTest, EvaluatorErrorAndRefusedLoad) {
    const Case& c = GetParam();
    EXPECT_EQ(BoxAfter("EditFce", "y=foo(x)", "ButtonData"), QString::fromUtf8(c.evaluatorError));

    const QString path = FileWith("empty.ini", "[OTHER]\r\nKey=1\r\n");
    const QString load = NextBoxText([&] { DropOnto(window.get(), path); });
    EXPECT_EQ(load, QString::fromUtf8(c.refusedLoad).arg(path));
}

// The engine's refusal of a network too large, alone and inside the refusal of a load, and the
// help's table of the evaluator's messages, in the window's language.
TEST_P(MessageLanguageTest, TheEnginesRefusalAndTheHelpsErrorTable) {
    const Case& c = GetParam();
    EXPECT_EQ(BoxAfter("EditNet", "100000-100000-1", "ButtonBuild"), QString::fromUtf8(c.tooBigNetwork));

    const QString path = FileWith("huge.ini", "[NEURON NETWORK]\r\nNetwork=100000-100000-1\r\n");
    QString loaded;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        OnNextModal([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            loaded = message->text();
            message->accept();
        });
        dialog->selectFile(path);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BitBtnLoad")), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(loaded, QString::fromUtf8(c.tooBigLoaded).arg(path));

    // F1, as a user opens the help.
    QApplication::setActiveWindow(window.get());
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("EditNet"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    auto* help = window->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    ASSERT_NE(help, nullptr);
    const QString text = help->toPlainText();
    for (const char* shown : c.errorTable) EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    for (const char* other : c.notShown) EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MessageLanguageTest,
    testing::Values(
        Case{UiLanguage::English, "ERROR MAKRO 11 - 'y=foo(x)' - Unknown identifier.",
             "Cannot load the file '%1': it holds no network (a [NEURON NETWORK] section with the "
             "key Network).",
             "The network 100000-100000-1 is too large: 10000200000 weights, at most 20000000.",
             "Cannot load the file '%1': The network 100000-100000-1 is too large: 10000200000 "
             "weights, at most 20000000.",
             {"Syntax error.", "Division by zero.", "Unknown identifier.", "Too deeply nested."},
             {"Dělení nulou.", "Neznámý identifikátor.", "Příliš mnoho vnoření."}},
        Case{UiLanguage::Czech, "ERROR MAKRO 11 - 'y=foo(x)' - Neznámý identifikátor.",
             "Nelze načíst soubor '%1': neobsahuje síť (sekci [NEURON NETWORK] s klíčem "
             "Network).",
             "Síť 100000-100000-1 je příliš velká: 10000200000 vah, nejvýše 20000000.",
             "Nelze načíst soubor '%1': Síť 100000-100000-1 je příliš velká: 10000200000 vah, "
             "nejvýše 20000000.",
             {"Syntax error.", "Dělení nulou.", "Neznámý identifikátor.", "Příliš mnoho vnoření."},
             {"Division by zero.", "Unknown identifier.", "Too deeply nested."}}));

} // namespace
