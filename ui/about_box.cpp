/*
 * Fills a translated rich text with the program's version, the engine's kernel set and two Qt
 * versions, then shows it in a modal message box that returns once the user closes it.
 */
#include "ui/about_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QtGlobal>

#include "engine/network_storage.h"

QString AboutText() {
    const QString kernels =
        QString::fromLatin1(zarn_engine::KernelSetName(zarn_engine::CurrentKernelSet()));
    // One arg call fills all four places, so a % inside a value is not replaced again; %3 is the
    // Qt loaded, %4 the one built with.
    return QCoreApplication::translate("BaseWindow",
               "<p><b>ZarnLab %1</b></p>"
               "<p>Pracovní stůl, ve kterém se malý vícevrstvý perceptron učí sledovat funkci "
               "jedné proměnné nebo datovou řadu a předpovídat ji.</p>"
               "<p>Sada instrukcí jádra: %2<br>Qt %3 (sestaveno s Qt %4)</p>"
               "<p>Licence: <a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">GNU GPL "
               "verze 3 nebo pozdější</a> (GPL-3.0-or-later). Program je bez jakékoli "
               "záruky.</p>")
        .arg(QStringLiteral(ZARN_VERSION), kernels, QString::fromLatin1(qVersion()),
             QStringLiteral(QT_VERSION_STR));
}

void ShowAboutBox(QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QCoreApplication::translate("BaseWindow", "O programu ZarnLab"));
    // The parent must not be null: its icon is read here.
    box.setIconPixmap(parent->windowIcon().pixmap(48, 48));
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.setText(AboutText());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
