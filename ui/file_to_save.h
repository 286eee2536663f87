#pragma once
// The one way the window asks where to save something that is not a network (a chart's
// picture, the learning history, the horizon's table, the data table), and the one message
// when that save fails. The network's own dialogs are the workbench's (WindowForm).
#include <QList>
#include <QString>

class QWidget;

// A choice of file type in the dialog: its description with its pattern, as Qt shows it
// ("Obrázek PNG (*.png)"), and the suffix a name without one gets when it is chosen.
struct SaveFileType {
    QString filter;
    QString suffix; // without the dot; empty: a name is kept as typed
};

// Asks for the file to save into, in a dialog named `dialogName` (its object name, also what
// remembers the dialog's last folder, WindowSettings) titled `title`; the first type is
// chosen at first. A name typed without a suffix gets the chosen type's. Empty when the user
// cancelled.
QString AskFileToSave(QWidget* parent, const char* dialogName, const QString& title,
                      const QList<SaveFileType>& types);

// "Soubor '...' nelze uložit: ..." in a warning box over `parent`.
void ShowSaveFailure(QWidget* parent, const QString& path, const QString& reason);
// The same with the reason of a system error number.
void ShowSaveFailure(QWidget* parent, const QString& path, int error);
