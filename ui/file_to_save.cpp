/*
 * Runs the save dialog for exports and reports a save that failed. AskFileToSave opens in the
 * folder last stored under the dialog's name, stores the folder of the new choice and returns a
 * path, writing nothing itself. Both ShowSaveFailure forms end in the same box; the one with a
 * number first turns it into the system's text.
 */
#include "ui/file_to_save.h"

#include <cstring>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/window_settings.h"

QString AskFileToSave(QWidget* parent, const char* dialogName, const QString& title,
                      const QList<SaveFileType>& types) {
    QFileDialog dialog(parent != nullptr ? parent->window() : nullptr, title);
    dialog.setObjectName(QLatin1String(dialogName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const SaveFileType& type : types) filters.append(type.filter);
    dialog.setNameFilters(filters);
    const QString name = QLatin1String(dialogName);
    const QString lastFolder = WindowSettings::Shared().LastFolder(name);
    if (!lastFolder.isEmpty()) dialog.setDirectory(lastFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString path = dialog.selectedFiles().front();
    WindowSettings::Shared().SetLastFolder(name, QFileInfo(path).absolutePath());
    // "run" becomes "run.png" under a PNG type, but "run.v2" already counts as having the suffix
    // "v2" and is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        for (const SaveFileType& type : types)
            if (type.filter == dialog.selectedNameFilter() && !type.suffix.isEmpty())
                path += QLatin1Char('.') + type.suffix;
    return path;
}

void ShowSaveFailure(QWidget* parent, const QString& path, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ZarnLab"), QString(), QMessageBox::Ok,
                    parent != nullptr ? parent->window() : nullptr);
    box.setObjectName(QStringLiteral("SaveFailure"));
    // A path may hold characters such as "<b>", which Qt's automatic format detection could
    // otherwise render as markup.
    box.setTextFormat(Qt::PlainText);
    // Both values go into one arg call, so a "%2" inside the path is not taken for the reason's
    // place.
    box.setText(QCoreApplication::translate("BaseWindow", "Soubor '%1' nelze uložit: %2")
                    .arg(path, reason));
    box.exec();
}

void ShowSaveFailure(QWidget* parent, const QString& path, int error) {
    ShowSaveFailure(parent, path, QString::fromLocal8Bit(std::strerror(error)));
}
