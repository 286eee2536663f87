/*
 * Builds the window's menu bar and turns its entries into calls of the commands handed to the
 * constructor. Entries that double a push button click that button, while the others call a
 * function. Afterwards the window keeps the menu in step through three calls: one greys out what a
 * run must not disturb, one checks the tab on show and one rebuilds the list of recent files. The
 * run state and the recent paths are both remembered, because together they decide whether the
 * recent files can be opened.
 */
#include "ui/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

// The buttons in the commands must already exist, since their entries are connected to them here.
MainMenu::MainMenu(QWidget* window, const QStringList& tabCaptions, Commands commandsIn)
    : QObject(window), commands(std::move(commandsIn)) {
    bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // In the window on every desktop: the tests and the help describe it there.
    bar->setNativeMenuBar(false);

    QMenu* file = bar->addMenu(QCoreApplication::translate("BaseWindow", "&Soubor"));
    file->setObjectName(QStringLiteral("MenuFile"));
    AddButtonEntry(file, QCoreApplication::translate("BaseWindow", "&Načíst síť..."), commands.loadNetwork,
                   QKeySequence(Qt::CTRL | Qt::Key_O))
        ->setObjectName(QStringLiteral("ActionLoadNetwork"));
    AddButtonEntry(file, QCoreApplication::translate("BaseWindow", "&Uložit síť..."), commands.saveNetwork,
                   QKeySequence(Qt::CTRL | Qt::Key_S))
        ->setObjectName(QStringLiteral("ActionSaveNetwork"));
    AddButtonEntry(file, QCoreApplication::translate("BaseWindow", "Načíst &data ze souboru..."), commands.openData)
        ->setObjectName(QStringLiteral("ActionOpenData"));
    recent = file->addMenu(QCoreApplication::translate("BaseWindow", "&Nedávné soubory"));
    recent->setObjectName(QStringLiteral("MenuRecent"));
    // Starts the submenu empty and therefore disabled, until a list of paths arrives.
    SetRecentFiles({});
    file->addSeparator();
    QMenu* exports = file->addMenu(QCoreApplication::translate("BaseWindow", "&Exportovat"));
    exports->setObjectName(QStringLiteral("MenuExport"));
    AddEntry(exports, QCoreApplication::translate("BaseWindow", "&Graf..."), commands.exportChart, "ActionExportChart");
    AddEntry(exports, QCoreApplication::translate("BaseWindow", "&Tabulku (TSV)..."), commands.exportTable, "ActionExportTable");
    AddEntry(exports, QCoreApplication::translate("BaseWindow", "&Průběh učení (CSV)..."), commands.exportHistory, "ActionExportHistory");
    AddEntry(exports, QCoreApplication::translate("BaseWindow", "Př&edpovědi (CSV)..."), commands.exportPredictions,
             "ActionExportPredictions");
    AddEntry(exports, QCoreApplication::translate("BaseWindow", "Chybu podle &horizontu (CSV)..."), commands.exportHorizon,
             "ActionExportHorizon");
    AddEntry(exports, QCoreApplication::translate("BaseWindow", "&Obrázek sítě..."), commands.exportNetworkPicture,
             "ActionExportNetworkPicture");
    file->addSeparator();
    AddEntry(file, QCoreApplication::translate("BaseWindow", "&Zapomenout nastavení"), commands.forgetSettings, "ActionForgetSettings")
        ->setToolTip(QCoreApplication::translate("BaseWindow", "Zapomene složky dialogů, nedávné soubory, velikost a polohu okna a "
                       "zobrazenou záložku; tvar, funkce a rozsah při startu jsou vždy výchozí"));
    file->addSeparator();
    AddEntry(file, QCoreApplication::translate("BaseWindow", "&Konec"), commands.quit, "ActionQuit", QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* view = bar->addMenu(QCoreApplication::translate("BaseWindow", "&Zobrazit"));
    view->setObjectName(QStringLiteral("MenuView"));
    tabs = new QActionGroup(this);
    tabs->setExclusive(true);
    for (int i = 0; i < tabCaptions.size(); ++i) {
        // The index picks the tab, the key and the object name together: i = 0 gives Ctrl+1 and
        // ActionTab1, i = 1 gives Ctrl+2 and ActionTab2.
        QAction* tab = AddEntry(view, tabCaptions[i], [this, i] { commands.showTab(i); },
                                nullptr, QKeySequence(Qt::CTRL | (Qt::Key_1 + i)));
        tab->setObjectName(QStringLiteral("ActionTab%1").arg(i + 1));
        tab->setCheckable(true);
        tabs->addAction(tab);
    }
    ShowTabChecked(0);
    view->addSeparator();
    oneStep = view->addAction(QCoreApplication::translate("BaseWindow", "Y out (1 krok)"));
    oneStep->setObjectName(QStringLiteral("ActionOneStep"));
    oneStep->setCheckable(true);
    // Connected to triggered, which fires on the user's choice and not on setChecked, so bringing
    // the check up to date when the menu opens does not run the command again.
    connect(oneStep, &QAction::triggered, this, [this](bool shown) { commands.showOneStep(shown); });
    // The check follows the chart, which the chart's own menu may have switched.
    connect(view, &QMenu::aboutToShow, this,
            [this] { oneStep->setChecked(commands.oneStepShown()); });

    QMenu* help = bar->addMenu(QCoreApplication::translate("BaseWindow", "&Nápověda"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    // F1 itself belongs to the window's own key, which opens the same help.
    QAction* helpEntry = AddEntry(help, QCoreApplication::translate("BaseWindow", "&Nápověda"), commands.showHelp, "ActionHelp");
    helpEntry->setShortcut(QKeySequence::HelpContents);
    // With the default window-wide context this entry would compete with the window's own key for
    // F1. This context confines the shortcut to the menu itself, and the key still shows beside
    // the caption.
    helpEntry->setShortcutContext(Qt::WidgetShortcut);
    AddEntry(help, QCoreApplication::translate("BaseWindow", "&O programu ZarnLab"), commands.showAbout, "ActionAbout");
}

// The button is the connection's context object, so Qt drops the connection when the button is
// destroyed and the captured pointer is not used after that. The entry is returned for the caller
// to name.
QAction* MainMenu::AddButtonEntry(QMenu* menu, const QString& caption, QPushButton* button,
                                  const QKeySequence& key) {
    QAction* entry = menu->addAction(caption);
    if (!key.isEmpty()) entry->setShortcut(key);
    // The button's own click: the same command through the same gate, refused where the
    // button is greyed out.
    connect(entry, &QAction::triggered, button, [button] {
        if (button->isEnabled()) button->click();
    });
    return entry;
}

// The command is copied into the connection, so the entry keeps working on its own copy. A null
// name leaves the object unnamed and an empty key leaves it without a shortcut.
QAction* MainMenu::AddEntry(QMenu* menu, const QString& caption,
                            const std::function<void()>& command, const char* name,
                            const QKeySequence& key) {
    QAction* entry = menu->addAction(caption);
    if (name != nullptr) entry->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) entry->setShortcut(key);
    connect(entry, &QAction::triggered, this, [command] { command(); });
    return entry;
}

void MainMenu::SetRunning(bool on) {
    // Kept for SetRecentFiles, which may get a new list in the middle of a run. The entries below
    // are looked up by object name, through the submenus too, and a name that is not found is
    // skipped silently, so renaming an action means changing it here as well. Disabling an action
    // also stops its shortcut, such as Ctrl+O.
    running = on;
    // The table export reads the table, which the run reads too until it ends.
    for (const char* name : {"ActionLoadNetwork", "ActionSaveNetwork", "ActionOpenData",
                             "ActionExportTable", "ActionForgetSettings"})
        if (auto* entry = bar->findChild<QAction*>(QLatin1String(name))) entry->setEnabled(!on);
    // Opening a recent file loads a network or reads data; the one-step series runs the network.
    recent->setEnabled(!on && !recentPaths.isEmpty());
    oneStep->setEnabled(!on);
}

void MainMenu::ShowTabChecked(int tab) {
    const QList<QAction*> entries = tabs->actions();
    // An index outside the list changes nothing. setChecked does not emit triggered, so following
    // the window's tab does not call showTab back; the exclusive group unchecks the previous
    // entry.
    if (tab >= 0 && tab < entries.size()) entries[tab]->setChecked(true);
}

void MainMenu::SetRecentFiles(const QStringList& paths) {
    recentPaths = paths;
    // Removes the old entries together with the separator and the clearing entry, which are added
    // anew below.
    recent->clear();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // "&1 a351.ini  (/home/…/nets)": the number for the keyboard, the folder to tell
        // files of one name apart.
        const QFileInfo info(path);
        // A single & would mark a keyboard letter, so those in names are doubled: R&D.ini as the
        // first file becomes "&1 R&&D.ini". The name and folder go in through one arg call, so a
        // %3 inside a file name is not taken for the folder's place.
        QAction* entry = recent->addAction(
            QStringLiteral("&%1 %2  (%3)")
                .arg(i + 1)
                .arg(info.fileName().replace(QLatin1Char('&'), QStringLiteral("&&")),
                     QDir::toNativeSeparators(info.absolutePath())
                         .replace(QLatin1Char('&'), QStringLiteral("&&"))));
        entry->setData(path);
        // The path is captured by value, as the list passed in may be gone by the time the entry
        // is chosen.
        connect(entry, &QAction::triggered, this, [this, path] { commands.openRecent(path); });
    }
    if (!paths.isEmpty()) {
        recent->addSeparator();
        QAction* clear = recent->addAction(QCoreApplication::translate("BaseWindow", "&Vymazat seznam"));
        clear->setObjectName(QStringLiteral("ActionClearRecent"));
        connect(clear, &QAction::triggered, this, [this] { commands.clearRecent(); });
    }
    // A list that arrives during a run stays disabled; SetRunning(false) then enables it from the
    // remembered paths.
    recent->setEnabled(!running && !paths.isEmpty());
}
