#pragma once
// SIGINT and SIGTERM to the window's process do what closing the window does. The handler
// only writes a byte into a pipe (all a signal handler may safely do); a socket notifier on the
// pipe's other end calls `quit` on the window's thread, from its event loop, so a save in
// progress finishes (or removes its temporary file) before the window goes.
#include <functional>

#include <QObject>

class QSocketNotifier;

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of SIGINT and SIGTERM; one object at a time.
    explicit QuitOnSignals(std::function<void()> quit, QObject* parent = nullptr);
    // Restores the handlers that were there before.
    ~QuitOnSignals() override;

private:
    std::function<void()> quit;
    QSocketNotifier* notifier = nullptr;
};
