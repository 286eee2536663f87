/*
 * Sends messages, errors and training progress to standard error through Write. Both message
 * callbacks end the progress line first, so that a message does not land in the middle of it, then
 * convert the Windows-1250 text to UTF-8.
 */
#include "cli/cli_form.h"

#include <string>
#include <unistd.h>

#include "cli/catalogue.h"
#include "text/cp1250.h"

CliForm::CliForm() : line(isatty(STDERR_FILENO) == 1) {
    // The callback keeps a pointer to this form, so the form must stay where it was built.
    auto toStderr = [this](const std::string& text) {
        EndProgress();
        std::string utf8 = Cp1250ToUtf8(text);
        utf8 += '\n';
        Write(utf8);
        shown = true;
    };
    onMessage = toStderr;
    onException = toStderr;
}

void CliForm::Report(const std::string& text1250) { MessageBox(text1250); }

void CliForm::ShowMessageBox(const Message& message) {
    MessageBox(Win1250(CliMessageText(message)));
}

void CliForm::ShowError(const Message& message) {
    ShowException(Win1250(CliMessageText(message)));
}

void CliForm::Progress(int64_t run, int64_t runs, const RunProgress& progress) {
    if (!progressOn) return;
    Write(line.Update(run, runs, progress, ProgressLine::Clock::now()));
}

void CliForm::EndProgress() { Write(line.Finish()); }

void CliForm::Write(const std::string& text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
