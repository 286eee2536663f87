#pragma once
// The two modes of zarnlab-cli. Each gives the exit status.
#include "cli/options.h"

// Exit statuses.
constexpr int ExitOk = 0;
constexpr int ExitMessage = 1;  // a message was shown, or a calculator program failed
constexpr int ExitUsage = 2;

// The window's commands, headless, in the order of the options; then the summary.
int RunWorkbench(const WorkbenchOptions& options);
// The programs on one evaluator; result or error lines, then the variables.
int RunCalc(const CalcOptions& options);
