/*
 * Walks a command line once, left to right, handing operands and option values to the callbacks of
 * a CliSyntax as it meets them. Callbacks therefore run before later arguments are checked, and a
 * UsageError can follow settings already made. WholeNumber and FileName check a value's text and
 * throw BadValue, which ReadArguments turns into a UsageError when it comes out of an option's
 * callback.
 */
#include "cli/arguments.h"

#include <charconv>

namespace {

bool IsOptionText(const std::string& arg) {
    // A lone "-" is an operand.
    return arg.size() > 1 && arg.front() == '-';
}

} // namespace

CliRequest ReadArguments(const std::vector<std::string>& args, const CliSyntax& syntax) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOptionText(arg)) {
            if (!syntax.operand) throw UsageError("unexpected argument '" + arg + "'");
            syntax.operand(arg);
            continue;
        }
        // Without operands, "--" is looked up like an option name.
        if (arg == "--" && syntax.operand) {
            optionsEnded = true;
            continue;
        }
        // "--name=value": the name up to the first "=", the value after it.
        const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
        std::optional<std::string> attached;
        if (eq != std::string::npos) attached = arg.substr(eq + 1);

        if (name == "--help" || name == "-h" || name == "--version") {
            if (attached) throw UsageError(name + " takes no value");
            // Returns at once, so whatever follows is not checked.
            return name == "--version" ? CliRequest::Version : CliRequest::Help;
        }
        std::optional<CliOption> found;
        for (const CliOption& option : syntax.options)
            if (option.name == name) {
                found = option;
                break;
            }
        if (!found && syntax.more) found = syntax.more(name);
        if (!found) throw UsageError(syntax.unknown + " '" + name + "'" + syntax.unknownHint);

        if (!found->take) {
            if (attached) throw UsageError(name + " takes no value");
            found->set();
            continue;
        }
        if (!attached) {
            // The next argument is the value even if it starts with "-"; "--name=" instead gives
            // an empty one.
            if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
            attached = args[++i];
        }
        try {
            found->take(*attached);
        } catch (const BadValue& e) {
            // Puts the name before the reason: "--n needs a file name".
            throw UsageError(name + " " + e.what());
        }
    }
    return CliRequest::Run;
}

uint64_t WholeNumber(const std::string& text, uint64_t max) {
    uint64_t value = 0;
    const bool digitsOnly =
        !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number past 64 bits fails through ec, one merely above max through the last test.
    if (!digitsOnly || ec != std::errc() || end != text.data() + text.size() || value > max)
        throw BadValue("needs a whole number from 0 to " + std::to_string(max) + ", not '" +
                       text + "'");
    return value;
}

// Returns the argument itself, not a copy, so the result lives only as long as text.
const std::string& FileName(const std::string& text) {
    if (text.empty()) throw BadValue("needs a file name");
    return text;
}
