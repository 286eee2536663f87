#pragma once
// Helpers for driving the window: waiting for a condition, answering the next modal box or
// dialog, dropping a file, reading widgets by their object names.
#include <chrono>
#include <functional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

// Processes events until `done` holds; false when it did not within `limitMs` (generous: a
// failure to happen, not a measure of speed).
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// Runs `handle` once, on the next modal widget that opens; `handle` closes it. One that a
// failed handler left open is closed here, so that the test fails instead of hanging.
inline void OnNextModal(std::function<void(QWidget*)> handle) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        poll->stop();
        poll->deleteLater();
        const QPointer<QWidget> open(modal);
        handle(modal);
        if (open && open->isVisible()) {
            ADD_FAILURE() << "the test left " << modal->metaObject()->className() << " open";
            if (auto* dialog = qobject_cast<QDialog*>(open.data()))
                dialog->reject();
            else
                open->close();
        }
    });
    poll->start();
}

// The next modal widget must be a message box: its text goes into `text`, and it is accepted.
inline void TakeNextMessageBox(QString& text) {
    OnNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        text = box->text();
        box->accept();
    });
}

// The text of the message box that `action` shows (accepted); empty if none showed.
inline QString NextBoxText(const std::function<void()>& action) {
    QString text;
    TakeNextMessageBox(text);
    action();
    return text;
}

// Handles every event already waiting (the window system's, and calls and events posted
// before), and what they post in turn, a few rounds deep: what a click or a drop queued has
// happened once this returns.
inline void HandlePendingEvents() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

// Opens the context menu of `view` (a chart's view) and picks the entry captioned `caption`
// (the menu is closed when it has none); what the entry starts, dialogs and all, has run when
// this returns. False when the menu had no such entry.
inline bool ChooseFromContextMenu(QWidget* view, const QString& caption) {
    bool found = false;
    QTimer::singleShot(50, [&found, caption] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions())
            if (action->text() == caption && action->isEnabled()) {
                found = true;
                menu->setActiveAction(action);
            }
        QTest::keyClick(menu, found ? Qt::Key_Return : Qt::Key_Escape);
    });
    emit view->customContextMenuRequested(view->rect().center());
    return found;
}

// Confirms `path` in the file dialog `modal` as a user does who types it into the name box
// (selectFile alone leaves the box as it is once the box has the focus).
inline void ChooseInDialog(QWidget* modal, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    dialog->selectFile(path);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

// Drags a file over `window` and drops it there as a file manager does; the command that the
// drop starts (queued behind it) has run, message boxes and all, when this returns. False
// when the window refused the drag.
inline bool DropOnto(QWidget* window, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    HandlePendingEvents();
    return drop.isAccepted();
}

// Every caption fits its control: a push button's text its width, a label's or check box's
// text its width and the window's, and no label or check box runs into a neighbour on the same
// line of text. The window's own icon is a picture, not a caption.
inline void ExpectCaptionsFit(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 6;
        EXPECT_LE(needed, button->width()) << button->objectName().toStdString();
    }
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* caption : controls) {
        if (!qobject_cast<QLabel*>(caption) && !qobject_cast<QCheckBox*>(caption)) continue;
        if (caption->objectName() == QLatin1String("ImageIkona")) continue;
        SCOPED_TRACE(caption->objectName().toStdString());
        EXPECT_LE(caption->sizeHint().width(), caption->width());
        EXPECT_LE(caption->geometry().right(), window->width());
        // A neighbour on the same line of text (the layout itself lets the grid's caption
        // touch the slider's bottom edge, which covers no text).
        const int middle = caption->geometry().center().y();
        for (QWidget* other : controls) {
            const QRect place = other->geometry();
            if (other == caption || !other->isVisible() || middle < place.top() ||
                middle > place.bottom())
                continue;
            EXPECT_FALSE(caption->geometry().intersects(place)) << other->objectName().toStdString();
        }
    }
}

// A cell of the grid's model by its column title and table row (row 1 is the first data row).
inline QString GridCell(QAbstractItemModel* model, const char* title, int row) {
    for (int col = 0; col < model->columnCount(); ++col)
        if (model->headerData(col, Qt::Horizontal).toString() == QLatin1String(title))
            return model->index(row - 1, col).data().toString();
    ADD_FAILURE() << "no column " << title;
    return QString();
}
