#pragma once
// One reader of the command line for every mode of zarnlab-cli, by GNU conventions:
//   --name VALUE   the value is always the next argument, even when it begins with "-"
//                  ("--net --help" builds the shape "--help");
//   --name=VALUE   the value is what follows the first "=", which may be empty or begin
//                  with "-";
//   -h, --help     the mode's help; --version the program's version; reading stops there;
//   --             where the mode takes operands, every later argument is one;
//   -              an operand (standard input or output where the mode says so).
// A mode lists its options, one entry each: the name and what its value (or its presence)
// sets. Adding an option is adding its entry (and its line in the help).
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/options.h"

// A value that an option cannot take. The text says what the option needs ("needs a whole
// number from 0 to 100, not '150'"); the reader puts the option's name before it.
class BadValue : public std::runtime_error {
public:
    explicit BadValue(const std::string& needs) : std::runtime_error(needs) {}
};

struct CliOption {
    // An option that takes a value.
    CliOption(std::string name, std::function<void(const std::string& value)> take)
        : name(std::move(name)), take(std::move(take)) {}
    // An option without a value.
    CliOption(std::string name, std::function<void()> set)
        : name(std::move(name)), set(std::move(set)) {}

    std::string name; // "--net"
    std::function<void(const std::string& value)> take;
    std::function<void()> set;
};

struct CliSyntax {
    std::vector<CliOption> options;
    // Options beyond the list, looked up by name (the sweep's plan options): none when unset or
    // when it gives nothing.
    std::function<std::optional<CliOption>(const std::string& name)> more;
    // Takes an operand; unset, an operand is a usage error ("unexpected argument").
    std::function<void(const std::string& operand)> operand;
    // The words that name an unknown option ("unknown sweep option"), and what follows it.
    std::string unknown = "unknown option";
    std::string unknownHint;
};

// Reads `args` by `syntax`, applying each option in order. Throws UsageError (or what an
// option's entry throws); gives Help or Version at the first -h, --help or --version, whose
// later arguments are not read.
CliRequest ReadArguments(const std::vector<std::string>& args, const CliSyntax& syntax);

// Values that several modes read, checked whole; BadValue otherwise.
// A whole decimal number within [0, max], digits only (no sign, blanks, exponent or separators).
uint64_t WholeNumber(const std::string& text, uint64_t max);
// A file name for an option: not empty.
const std::string& FileName(const std::string& text);
