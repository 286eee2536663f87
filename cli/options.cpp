#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "text/cp1250.h"
#include "text/text.h"
#include "workbench/form.h"

namespace {

constexpr const char* CalcCommand = "calc";

// The argument in Windows-1250, or a usage error that names the character it cannot hold.
std::string ToWin1250(const std::string& arg) {
    std::string out, bad;
    if (!Utf8ToCp1250(arg, out, &bad)) {
        bool validUtf8 = !bad.empty() && static_cast<unsigned char>(bad[0]) >= 0xC0;
        throw UsageError("the argument '" + arg + "' holds " +
                         (validUtf8 ? "the character '" + bad + "', which Windows-1250 cannot hold"
                                    : std::string("bytes that are not UTF-8")));
    }
    return out;
}

// A file name from the command line: checked like every argument, kept as a file-system path,
// and fixed to the start folder now, since the commands may move the current folder later.
std::string AbsolutePath(const std::string& option, const std::string& path,
                         const std::string& startDir) {
    ToWin1250(path);
    if (path.empty()) throw UsageError(option + " needs a file name");
    if (path.front() == '/' || startDir.empty()) return path;
    return startDir + (startDir.back() == '/' ? "" : "/") + path;
}

// The text of a range box as typing it in gives it: a decimal comma becomes a point.
std::string RangeText(const std::string& text) { return ReplaceAll(text, ",", "."); }

// A whole decimal number within [0, max], digits only (no sign, blanks, exponent or
// separators); a usage error that names the option otherwise.
template <typename T>
T WholeNumber(const std::string& option, const std::string& text, T max) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (text.empty() || !digitsOnly || ec != std::errc() ||
        end != text.data() + text.size() || value > max)
        throw UsageError(option + " needs a whole number from 0 to " + std::to_string(max) +
                         ", not '" + text + "'");
    return value;
}

// Walks the arguments; the value of an option is always the next argument, whatever it holds.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& args) : args(args) {}
    bool Done() const { return index >= args.size(); }
    const std::string& Next() { return args[index++]; }
    const std::string& Value(const std::string& option) {
        if (Done()) throw UsageError(option + " needs a value");
        return Next();
    }

private:
    const std::vector<std::string>& args;
    size_t index = 0;
};

} // namespace

bool IsCalcMode(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == CalcCommand;
}

WorkbenchOptions ParseWorkbenchOptions(const std::vector<std::string>& args,
                                       const std::string& startDir) {
    WorkbenchOptions o;
    for (const std::string& arg : args) ToWin1250(arg);
    ArgumentReader in(args);
    while (!in.Done()) {
        const std::string& option = in.Next();
        auto text = [&] { return ToWin1250(in.Value(option)); };
        auto path = [&] { return AbsolutePath(option, in.Value(option), startDir); };
        if (option == "--help") {
            o.help = true;
            return o;
        } else if (option == "--net") {
            o.net = text();
        } else if (option == "--function") {
            o.function = text();
        } else if (option == "--from") {
            o.from = RangeText(text());
        } else if (option == "--to") {
            o.to = RangeText(text());
        } else if (option == "--step") {
            o.step = RangeText(text());
        } else if (option == "--percent") {
            // A script gets what it asked for or a usage error, never a clamped or guessed
            // value: the window's slider and boxes keep their own, forgiving reading.
            o.percent = WholeNumber<int>(option, in.Value(option), TrackBarControl::Max);
        } else if (option == "--cycles") {
            o.cycles = std::to_string(WholeNumber<int>(option, in.Value(option), INT_MAX));
        } else if (option == "--runs") {
            o.runs = WholeNumber<int>(option, in.Value(option), INT_MAX);
        } else if (option == "--patience") {
            o.patience = WholeNumber<int>(option, in.Value(option), INT_MAX);
        } else if (option == "--auto-save-by") {
            const std::string& by = in.Value(option);
            if (by != "whole" && by != "unseen")
                throw UsageError("--auto-save-by needs whole or unseen, not '" + by + "'");
            o.autoSaveByUnseen = by == "unseen";
        } else if (option == "--continue") {
            o.continueTraining = true;
        } else if (option == "--auto-save") {
            o.autoSave = true;
        } else if (option == "--load") {
            o.load = path();
        } else if (option == "--save") {
            o.save = path();
        } else if (option == "--table") {
            const std::string& value = in.Value(option);
            o.table = value == "-" ? value : AbsolutePath(option, value, startDir);
        } else if (option == "--chart") {
            o.chart = path();
        } else if (option == "--history") {
            o.history = path();
        } else if (option == "--horizon") {
            o.horizon = path();
        } else if (option == "--horizon-steps") {
            o.horizonSteps = WholeNumber<int>(option, in.Value(option), 1000000);
            if (o.horizonSteps == 0) throw UsageError("--horizon-steps needs at least 1 step");
        } else if (option == "--seed") {
            o.seed = WholeNumber<uint64_t>(option, in.Value(option), UINT64_MAX);
        } else if (option == "--progress") {
            o.progress = true;
        } else if (option.rfind('-', 0) == 0) {
            throw UsageError("unknown option '" + option + "'");
        } else {
            throw UsageError("unexpected argument '" + option + "'");
        }
    }
    return o;
}

CalcOptions ParseCalcOptions(const std::vector<std::string>& args) {
    CalcOptions o;
    for (const std::string& arg : args) ToWin1250(arg);
    ArgumentReader in(args);
    bool optionsEnded = false;
    while (!in.Done()) {
        const std::string& arg = in.Next();
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            o.programs.push_back(ToWin1250(arg));
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            o.help = true;
            return o;
        } else if (arg == "--set") {
            const std::string assignment = ToWin1250(in.Value(arg));
            const size_t eq = assignment.find('=');
            if (eq == std::string::npos || eq == 0)
                throw UsageError("--set needs NAME=VALUE, not '" + Cp1250ToUtf8(assignment) + "'");
            o.sets.emplace_back(assignment.substr(0, eq), assignment.substr(eq + 1));
        } else {
            throw UsageError("unknown option '" + arg + "' (put \"--\" before a program that "
                             "begins with \"-\")");
        }
    }
    if (o.programs.empty()) throw UsageError("calc needs at least one PROGRAM");
    return o;
}

std::string UsageText() {
    return R"(Usage:
  zarnlab-cli [OPTION]...
      Runs the workbench's commands without a window: start-up, --load, --continue,
      the training runs, --save, --table, --chart, --history, --horizon, in this order;
      then prints the summary.
  zarnlab-cli calc [--set NAME=VALUE]... [--] PROGRAM [PROGRAM...]
      Runs programs of the function language on one evaluator, one after the other.

Workbench options (the value of an option is always the next argument, even when it
begins with "-"; relative file names are taken from the folder zarnlab-cli started in):
  --net SHAPE       network shape built at start-up (default 4-7-1)
  --function TEXT   function of x, or file= and a data file of X TAB Y lines
                    (default y=sin(x))
  --from X, --to X, --step X
                    the X range (defaults 0, 12.6, 0.1); a decimal comma is read as a
                    point, as in the window's boxes (0,5 is 0.5)
  --percent P       share of the table that training uses: a whole number from 0 to 100,
                    digits only (default 50)
  --cycles N        training cycles of each run: a whole number from 0 to 2147483647,
                    digits only (default 1000)
  --runs K          training runs, each followed by its evaluation (default 1; 0 allowed)
  --patience N      stop the training runs early: once N runs in a row have not beaten
                    the best mean error over the unseen rows (those after the learned
                    share; the whole table's when none is unseen), training ends and the
                    network of the best run is restored from memory; the summary then
                    adds best_run=. 0 (default) is off
  --continue        train on from the current weights instead of starting afresh
  --auto-save       tick "Auto save": an evaluation with a smaller mean error writes
                    Autosave.ini beside the program, or into $XDG_DATA_HOME/zarnlab
                    (~/.local/share/zarnlab) when the program's folder cannot be written
  --auto-save-by WHAT
                    the error that --auto-save follows: whole (default, the whole
                    table's mean error) or unseen (the unseen rows' mean error; the
                    whole table's when no row is unseen)
  --load FILE       load a network file after start-up (the current folder moves to its
                    folder, as after the window's open dialog)
  --save FILE       save the network file; its extension becomes .ini
  --table FILE      write the data table as tab-separated text; "-" is standard output
  --chart FILE      draw the chart as a PNG picture, or SVG for a name ending in .svg
  --history FILE    write the learning history as CSV: run,cycle,training_error,
                    error_norm,error,error_learned_norm,error_learned,error_unseen_norm,
                    error_unseen; one line per training cycle, the run's mean errors on
                    its last line
  --horizon FILE    write the error by horizon as CSV: h,starts,error,error_norm. From
                    every unseen row the network runs on its own outputs, starting from
                    the true values before it; line h gives the mean error h steps ahead
                    over the starts that reach that far (h=1 is the one-step error).
                    Changes nothing else
  --horizon-steps H the steps of --horizon, 1 to 1000000 (default: the number of unseen
                    rows, at most 100)
  --seed N          make every random choice reproducible
  --progress        show the training's progress on standard error, "run 3/5, 42 %":
                    redrawn in place on a terminal, otherwise a line every few seconds
  --help            print this text

Standard output ends with the summary, one line each:
  synapses=N  trained=N  error=MEAN  error_norm=MEAN
  error_learned=MEAN  error_unseen=MEAN  error_learned_norm=MEAN  error_unseen_norm=MEAN
  best_run=K (only with --patience; empty when no run ended)
The first four are the whole table's mean errors as the window's labels show them (its sum
divided by one more than the rows evaluated); the next four are the plain means over the
learned rows and over the unseen rows apart, empty when that part has no evaluated row.

Calculator options:
  --set NAME=VALUE  set a variable before the first program (the value is stored as given)
  --                every argument after it is a PROGRAM, even one that begins with "-"
Each program prints result=TEXT, or error=CODE position=N message=TEXT and nothing more is
run; then every variable follows as var NAME=VALUE, in the order of creation.

Messages that the window shows in a box go to standard error, one line each.
A value that --percent, --cycles, --runs or --seed cannot take whole ("1e6", "abc", "150",
"-5", " +3", "1,5") is a usage error, never clamped or read in part.

SIGINT (Ctrl+C) or SIGTERM during training stops the run as the window's "Zastavit" does:
the weights trained so far stay, and the steps after training still run (--save, --table,
--chart, --history, the summary); then the exit status is 130 (143 for SIGTERM). A second
signal ends at once; a save in progress leaves no temporary file behind.

Exit status: 0 when no message was shown, 1 when one was (or a calculator program failed, or
standard output or standard error could not be written), 2 for a usage error, 130 or 143
after an interrupt.
)";
}
