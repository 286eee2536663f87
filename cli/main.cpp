// zarnlab-cli: the workbench's commands without a window, for scripted experiments, and a
// calculator mode for the function language.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (IsCalcMode(args)) {
            const CalcOptions options =
                ParseCalcOptions(std::vector<std::string>(args.begin() + 1, args.end()));
            if (options.help) {
                std::fputs(UsageText().c_str(), stdout);
                return ExitOk;
            }
            return RunCalc(options);
        }
        const WorkbenchOptions options = ParseWorkbenchOptions(args, CurrentFolder());
        if (options.help) {
            std::fputs(UsageText().c_str(), stdout);
            return ExitOk;
        }
        return RunWorkbench(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "zarnlab-cli: %s\nTry 'zarnlab-cli --help'.\n", e.what());
        return ExitUsage;
    }
}
