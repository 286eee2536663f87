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

class MessageLanguageTest : public testing::TestWithParam<Case> {};

QString NextBoxText(const std::function<void()>& action) {
    QString text;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
    });
    action();
    return text;
}

TEST_P(MessageLanguageTest, EvaluatorErrorAndRefusedLoad) {
    const Case& c = GetParam();
    ASSERT_TRUE(InstallTranslations(*QCoreApplication::instance(), c.language) ||
                c.language == UiLanguage::Czech);
    QTemporaryDir dir;
    ProgramState state;
    auto window = std::make_unique<BaseWindow>(state);
    window->SetExeName((dir.path() + "/zarnlab").toStdString());
    window->Create();
    window->ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    window->findChild<QLineEdit*>(QStringLiteral("EditFce"))->setText(QStringLiteral("y=foo(x)"));
    const QString calc = NextBoxText([&] {
        window->findChild<QPushButton*>(QStringLiteral("ButtonData"))->click();
    });
    EXPECT_EQ(calc, QString::fromUtf8(c.evaluatorError));

    const QString path = dir.filePath(QStringLiteral("empty.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[OTHER]\r\nKey=1\r\n");
    file.close();
    const QString load = NextBoxText([&] { window->DropFile(path); });
    EXPECT_EQ(load, QString::fromUtf8(c.refusedLoad).arg(path));

    window.reset();
    RemoveTranslations(*QCoreApplication::instance());
}

// The engine's refusal of a network too large, alone and inside the refusal of a load, and the
// help's table of the evaluator's messages, in the window's language.
TEST_P(MessageLanguageTest, TheEnginesRefusalAndTheHelpsErrorTable) {
    const Case& c = GetParam();
    ASSERT_TRUE(InstallTranslations(*QCoreApplication::instance(), c.language) ||
                c.language == UiLanguage::Czech);
    QTemporaryDir dir;
    ProgramState state;
    auto window = std::make_unique<BaseWindow>(state);
    window->SetExeName((dir.path() + "/zarnlab").toStdString());
    window->Create();
    window->ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    window->findChild<QLineEdit*>(QStringLiteral("EditNet"))->setText(QStringLiteral("100000-100000-1"));
    const QString built = NextBoxText([&] {
        window->findChild<QPushButton*>(QStringLiteral("ButtonBuild"))->click();
    });
    EXPECT_EQ(built, QString::fromUtf8(c.tooBigNetwork));

    const QString path = dir.filePath(QStringLiteral("huge.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[NEURON NETWORK]\r\nNetwork=100000-100000-1\r\n");
    file.close();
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

    window.reset();
    RemoveTranslations(*QCoreApplication::instance());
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
