/*
 * Runs the calculator programs in order on one evaluator, so that variables set by one are there
 * for the next, and prints a line for each outcome. The first error ends the loop, but the
 * variables are still listed.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "calc/calc.h"
#include "cli/modes.h"
#include "text/cp1250.h"

namespace {

void PrintLine(const std::string& text1250) {
    std::string line = Cp1250ToUtf8(text1250);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace

int RunCalc(const CalcOptions& options) {
    auto calc = std::make_unique<CALC>();
    for (const auto& [name, value] : options.sets) calc->variables.SetValue(name, value);

    int status = ExitOk;
    for (const std::string& program : options.programs) {
        // Cleared before each run, because the outcome is read from this field and not from the
        // returned text.
        calc->error = 0;
        const std::string result = calc->Run(program);
        if (calc->error != 0) {
            const int code = calc->error;
            const std::string& message = CalcErrorText(code);
            PrintLine("error=" + std::to_string(code) + " position=" +
                      std::to_string(calc->errorPosition) + " message=" + message);
            status = ExitMessage;
            break;
        }
        PrintLine("result=" + result);
    }
    const CALC_VAR& vars = calc->variables;
    // nameList and valueList are parallel: one index gives a variable's name and its value.
    for (size_t i = 0; i < vars.nameList.size(); ++i)
        PrintLine("var " + vars.nameList[i] + "=" + vars.valueList[i]);
    std::fflush(stdout);
    return status;
}
