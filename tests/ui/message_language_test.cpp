// The lower layers' messages in the interface's language: an evaluator error and a refused
// network load read in English in an English window and stay as they were in a Czech one.
#include <memory>

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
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
    WindowProbe(*window).SetExeName((dir.path() + "/zarnlab").toStdString());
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
    const QString load = NextBoxText([&] { DropOnto(window.get(), path); });
    EXPECT_EQ(load, QString::fromUtf8(c.refusedLoad).arg(path));

    window.reset();
    RemoveTranslations(*QCoreApplication::instance());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MessageLanguageTest,
    testing::Values(
        Case{UiLanguage::English, "ERROR MAKRO 11 - 'y=foo(x)' - Unknown identifier.",
             "Cannot load the file '%1': it holds no network (a [NEURON NETWORK] section with the "
             "key Network)."},
        Case{UiLanguage::Czech, "ERROR MAKRO 11 - 'y=foo(x)' - Neznámý identifikátor.",
             "Nelze načíst soubor '%1': neobsahuje síť (sekci [NEURON NETWORK] s klíčem "
             "Network)."}));

} // namespace
