#pragma once
// SIGINT and SIGTERM for a long-running tool: the first asks the training to stop (the run
// ends as the window's Stop ends it, and the steps after it still run), the second ends the
// program at once. Either way the temporary file of a save in progress is not left behind.
#include <atomic>

// Installs the handlers: outside training every signal ends the program at once. A signal
// that the starting shell ignores stays ignored.
void InstallInterruptHandlers();
// While training (`on`), the first signal only sets the stop request.
void SetTrainingInterruptible(bool on);
// Set by the first signal; RunTraining reads it as its stop request.
const std::atomic<bool>* InterruptRequest();
// The number of the first signal that arrived, 0 when none did.
int InterruptSignal();
