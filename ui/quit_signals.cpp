/*
 * Turns SIGINT and SIGTERM into a call of quit from the event loop, through a pipe and a socket
 * notifier. The pipe and the previous handlers are globals, because a signal handler receives no
 * object.
 */
#include "ui/quit_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

int wakeFds[2] = {-1, -1};
struct sigaction previousInt, previousTerm;

extern "C" void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
    // The interrupted code may be about to read errno.
    errno = saved;
}

} // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit(std::move(quit)) {
    // Non-blocking ends matter twice: the handler cannot hang on a full pipe, and the draining
    // loop below ends when it is empty.
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return; // the default handlers stay
    notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        if (this->quit) this->quit();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

QuitOnSignals::~QuitOnSignals() {
    if (notifier == nullptr) return;
    // Handlers are restored before the pipe closes, so none writes to a closed descriptor.
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    delete notifier;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}
