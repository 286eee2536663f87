#pragma once
// Helpers for driving the window: waiting for a condition, answering the next modal box or
// dialog, reading widgets by their object names.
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
