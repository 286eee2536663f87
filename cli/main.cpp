// zarnlab-cli: the workbench's commands without a window, for scripted experiments, and a
// calculator mode for the function language.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/interrupt.h"
#include "cli/modes.h"

namespace {

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// ---- Output that is lost is a failure, not a success.

// A closed standard stream is opened on /dev/null for reading only: writes to it then fail and
// are reported, and no file the program opens later can take its number and receive them.
void GuardClosedStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

// The exit status once every write has been flushed: 1 when standard output or standard error
// lost something, with a message on standard error while it still works.
int FinishOutput(int status) {
    errno = 0;
    const bool outFailed = std::fflush(stdout) != 0 || std::ferror(stdout);
    const int outErrno = errno;
    if (outFailed) {
        if (outErrno != 0)
            std::fprintf(stderr, "zarnlab-cli: cannot write standard output (%s)\n",
                         std::strerror(outErrno));
        else
            std::fputs("zarnlab-cli: cannot write standard output\n", stderr);
    }
    const bool errFailed = std::fflush(stderr) != 0 || std::ferror(stderr);
    return outFailed || errFailed ? (status == ExitUsage ? ExitUsage : ExitMessage) : status;
}

} // namespace

std::optional<int> Answer(CliRequest request, CliMode mode) {
    if (request == CliRequest::Run) return std::nullopt;
    const std::string text = request == CliRequest::Help ? UsageText(mode) : VersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return ExitOk;
}

namespace {

int Run(const std::string& program, const std::vector<std::string>& args) {
    try {
        const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
        if (!args.empty() && args.front() == "sweep") return RunSweep(rest, program, CurrentFolder());
        if (!args.empty() && args.front() == "report") return RunReport(rest);
        if (IsCalcMode(args)) {
            const CalcOptions options = ParseCalcOptions(rest);
            if (const auto answered = Answer(options.request, CliMode::Calc)) return *answered;
            return RunCalc(options);
        }
        const WorkbenchOptions options = ParseWorkbenchOptions(args, CurrentFolder());
        if (const auto answered = Answer(options.request, CliMode::Workbench)) return *answered;
        return RunWorkbench(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "zarnlab-cli: %s\nTry 'zarnlab-cli --help'.\n", e.what());
        return ExitUsage;
    }
}

} // namespace

int main(int argc, char** argv) {
    GuardClosedStreams();
    InstallInterruptHandlers();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return FinishOutput(Run(argc > 0 ? argv[0] : "zarnlab-cli", args));
}
