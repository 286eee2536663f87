/*
 * Carries out the form interface with Qt: the constructor wraps the window's widgets, dialogs and
 * chart series in control objects, and the methods show modal messages and answer for the grid,
 * the size and the path. A Message is translated, encoded by Win1250 and passed to the method
 * taking a string, which decodes it with ToQt.
 */
#include "ui/window_form.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include "text/cp1250.h"
#include "ui/data_grid.h"
#include "ui/message_text.h"

// Members are initialised in the header's order, so the dialogs and the series come before the
// private `window` and `chart`; in their initialisers these names mean the parameters, which are
// already valid.
WindowForm::WindowForm(QWidget* window, const WindowWidgets& w, WorkbenchChart& chart)
    : editNet(w.editNet), editFce(w.editFce), editOd(w.editOd), editDo(w.editDo), editPo(w.editPo),
      editPocet(w.editPocet), editProcent(w.editProcent),
      labelSynapse(w.labelSynapse, QtLabel::Anchor::Right),
      labelCelkem(w.labelCelkem, QtLabel::Anchor::Left),
      labelChyba(w.labelChyba, QtLabel::Anchor::Right),
      labelChybaNW(w.labelChybaNW, QtLabel::Anchor::Left), checkBoxStart(w.checkBoxStart),
      checkBoxAuto(w.checkBoxAuto), checkBoxSaveErr(w.checkBoxSaveErr),
      trackBarProc(w.trackBarProc), progressBar(w.progressBar),
      openDialog(window, "OpenDialog", QFileDialog::AcceptOpen, DialogFilter(NetworkFilter)),
      saveDialog(window, "SaveDialog", QFileDialog::AcceptSave, DialogFilter(NetworkFilter)),
      openDialogData(window, "OpenDialogData", QFileDialog::AcceptOpen, DialogFilter(DataFilter)),
      series(ChartSeriesControls(chart)), window(window), grid(w.grid), chart(chart) {}

void WindowForm::MessageBox(const std::string& text) {
    QMessageBox box(window);
    box.setWindowTitle(QString());
    box.setIcon(QMessageBox::NoIcon);
    // Messages quote the user's function texts and file names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.setStandardButtons(QMessageBox::Ok);
    // Blocks until the user closes the box, while the window's events go on being handled, so
    // timer ticks can arrive meanwhile.
    box.exec();
}

// The lower layers' messages in the interface's language; the same boxes.
void WindowForm::ShowMessageBox(const Message& message) {
    // toStdString gives UTF-8, so the text is re-encoded first, as MessageBox expects the encoding
    // that ToQt reads.
    MessageBox(Win1250(TranslateMessage(message).toStdString()));
}

void WindowForm::ShowError(const Message& message) {
    ShowException(Win1250(TranslateMessage(message).toStdString()));
}

void WindowForm::ShowException(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ZarnLab"), QString(), QMessageBox::Ok,
                    window);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.exec();
}

void WindowForm::GridChanged() {
    grid->TableChanged();
}

int WindowForm::Width() const {
    return window->width();
}

int WindowForm::Height() const {
    return window->height();
}

std::string WindowForm::ExeName() const {
    // A name that was set is returned as it stands; otherwise Qt supplies the path, which needs
    // the application object to exist already.
    if (!exeName.empty()) return exeName;
    return QCoreApplication::applicationFilePath().toStdString();
}
