#pragma once
// The modes of zarnlab-cli. Each gives the exit status.
#include <optional>

#include "cli/options.h"
#include "sweep/run_record.h"

// Exit statuses.
constexpr int ExitOk = 0;
constexpr int ExitMessage = 1;  // a message was shown, or a calculator program failed
constexpr int ExitUsage = 2;

// The window's commands, headless, in the order of the options; then the summary.
int RunWorkbench(const WorkbenchOptions& options);
// One workbench run for a sweep's thread: no output, signals left to the sweep; its record
// (id `id`), which is the one `--json --run-id ID` prints for the same options.
RunRecord RunWorkbenchQuietly(const WorkbenchOptions& options, const std::string& id);
// zarnlab-cli sweep: args after "sweep"; `program` is how zarnlab-cli was started (for --list),
// `startDir` the folder relative file names are taken from. Throws UsageError.
int RunSweep(const std::vector<std::string>& args, const std::string& program,
             const std::string& startDir);
// zarnlab-cli report: args after "report".
int RunReport(const std::vector<std::string>& args);
// The programs on one evaluator; result or error lines, then the variables.
int RunCalc(const CalcOptions& options);
// Prints the help of `mode` or the version when `request` asks for it, and gives the exit
// status; nothing for a request to run.
std::optional<int> Answer(CliRequest request, CliMode mode);
