#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "text/cp1250.h"
#include "text/message.h"
#include "text/text.h"
#include "workbench/form/form.h"
#include "workbench/form/start_values.h"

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

// A decimal number for a range box, checked whole as scripts need it: an optional sign,
// digits with a decimal point or comma (as typed into the window's boxes: 0,5 is 0.5), an
// optional exponent, nothing else, and finite. Gives the box's text, the comma made a point;
// a usage error that names the option otherwise.
std::string RangeNumber(const std::string& option, const std::string& text) {
    const std::string number = ReplaceAll(text, ",", ".");
    size_t i = 0, digits = 0;
    auto skipDigits = [&] {
        size_t start = i;
        while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
        return i - start;
    };
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    digits += skipDigits();
    if (i < number.size() && number[i] == '.') {
        ++i;
        digits += skipDigits();
    }
    bool whole = digits > 0;
    if (whole && i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        whole = skipDigits() > 0;
    }
    if (!whole || i != number.size() || !std::isfinite(ParseNumber(number)))
        throw UsageError(option + " needs a finite decimal number (a point or a comma, an "
                                  "exponent allowed), not '" + text + "'");
    return number;
}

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
            o.from = RangeNumber(option, text());
        } else if (option == "--to") {
            o.to = RangeNumber(option, text());
        } else if (option == "--step") {
            o.step = RangeNumber(option, text());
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
        } else if (option == "--json") {
            o.json = true;
        } else if (option == "--run-id") {
            o.runId = in.Value(option);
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
    // The workbench options' defaults are the form's start values, filled in at %1 to %7.
    return FillPlaces(R"(Usage:
  zarnlab-cli [OPTION]...
      Runs the workbench's commands without a window: start-up, --load, --continue,
      the training runs, --save, --table, --chart, --history, --horizon, in this order;
      then prints the summary.
  zarnlab-cli calc [--set NAME=VALUE]... [--] PROGRAM [PROGRAM...]
      Runs programs of the function language on one evaluator, one after the other.
  zarnlab-cli sweep [FILE] [OPTION]...
      Runs the workbench once for every combination of the values that lists and ranges
      give its options, and records each run as one line of JSON.
  zarnlab-cli report [--error KEY] [--chart FILE] RESULTS...
      Ranks the configurations of sweeps' records by their mean error over the seeds.

Workbench options (the value of an option is always the next argument, even when it
begins with "-"; relative file names are taken from the folder zarnlab-cli started in):
  --net SHAPE       network shape built at start-up (default %1)
  --function TEXT   function of x, or file= and a data file of X TAB Y lines
                    (default %2)
  --from X, --to X, --step X
                    the X range (defaults %3, %4, %5): a finite decimal number, an
                    exponent allowed (1e-3); a decimal comma is read as a point, as in the
                    window's boxes (0,5 is 0.5)
  --percent P       share of the table that training uses: a whole number from 0 to 100,
                    digits only (default %6)
  --cycles N        training cycles of each run: a whole number from 0 to 2147483647,
                    digits only (default %7)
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
  --json            after the summary, print the run's record as one line of JSON:
                    version, instruction set, configuration (with the data file's
                    SHA-256), results, wall and CPU time, exit reason and messages
  --run-id ID       the id the --json line carries (the sweep's command lines set it)
  --help            print this text

Standard output ends with the summary, one line each:
  synapses=N  trained=N  error=MEAN  error_norm=MEAN
  error_learned=MEAN  error_unseen=MEAN  error_learned_norm=MEAN  error_unseen_norm=MEAN
  best_run=K (only with --patience; empty when no run ended)
The first four are the whole table's mean errors as the window's labels show them (its sum
divided by one more than the rows evaluated); the next four are the plain means over the
learned rows and over the unseen rows apart, empty when that part has no evaluated row.
With --json, the run's record follows them.

Sweep options (FILE holds the same options, one a line: "--net 4-7-1,8-16-1"; blank lines
and lines that begin with "#" are skipped; an option on the command line replaces the
file's values of that option):
  --net SHAPES      shapes separated by ",": 4-7-1,8-16-1
  --percent LIST, --cycles LIST, --runs LIST, --seed LIST
                    whole numbers and ranges separated by ",": 40..80:10 is 40, 50, ...,
                    80; 1..20 counts by 1
  --function TEXT, --from X, --to X, --step X, --load FILE
                    one value each time the option is given; repeat it for more
  --continue        given to every run
  --list            print each run's zarnlab-cli command line instead of running it (with
                    --json and the run's id), one a line, shell-quoted; with --task, only
                    that run's
  --task N          run only run N, counting from 0 in the order of --list (a Slurm array
                    task: --task $SLURM_ARRAY_TASK_ID)
  --jobs N          runs side by side, each on one thread (default: one per core)
  --out FILE        append each run's line to FILE (default: standard output); runs whose
                    id FILE already holds are skipped, except stopped ones
Runs are every combination: the options in the order above (--load and --continue first),
the values in the order given, --seed changing fastest. A run's id comes from its options
alone, so a sweep with more seeds or shapes resumes with the runs it has. The progress,
"sweep 37/200 runs, 1 min 20 s left", goes to standard error. SIGINT or SIGTERM stops the
runs in progress, records them as stopped and ends with 130 or 143; the same command
resumes. --save, --table, --chart, --history, --auto-save, --horizon and --progress are not
for sweeps.

Report options (RESULTS: files of JSON lines, as sweep, --json or GNU parallel wrote them;
other lines are skipped):
  --error KEY       rank by this mean error of the records: error (default), error_norm,
                    error_learned, error_unseen, error_learned_norm or error_unseen_norm
  --chart FILE      also draw every run's error by configuration, as PNG, or SVG for a
                    name ending in .svg
A configuration is every option but the seed. Its line gives the runs, the mean, the
standard deviation and the best error with its seed; failed runs are counted apart, stopped
runs left out, and a run recorded twice counts once (its last record).

Calculator options:
  --set NAME=VALUE  set a variable before the first program (the value is stored as given)
  --                every argument after it is a PROGRAM, even one that begins with "-"
Each program prints result=TEXT, or error=CODE position=N message=TEXT and nothing more is
run; then every variable follows as var NAME=VALUE, in the order of creation.

Messages that the window shows in a box go to standard error, one line each.
A value that --percent, --cycles, --runs or --seed cannot take whole ("1e6", "abc", "150",
"-5", " +3", "1,5") is a usage error, never clamped or read in part; so is a value of
--from, --to or --step that is not a finite decimal number ("abc", "", "5abc", "0x10",
"nan", "1e400").

SIGINT (Ctrl+C) or SIGTERM during training stops the run as the window's "Zastavit" does:
the weights trained so far stay, and the steps after training still run (--save, --table,
--chart, --history, the summary); then the exit status is 130 (143 for SIGTERM). A second
signal ends at once. Outside training (start-up, loading, saving, writing the table, the
chart or the history), the signal ends the program at once with 130 or 143 and no summary.
A save in progress, or the history's file being written, leaves no temporary file behind.

Exit status: 0 when no message was shown, 1 when one was (or a calculator program failed, or
standard output or standard error could not be written; for a sweep, when a run failed or a
record could not be written), 2 for a usage error, 130 or 143 after an interrupt.

Environment:
  XDG_DATA_HOME     where Autosave.ini goes, in its folder zarnlab, when the program's
                    folder cannot be written (default ~/.local/share)
  TMPDIR            where the learning history keeps its per-cycle lines until they are
                    written (default /tmp; --history writes them beside its file instead)
  ZARN_KERNELS      the engine's instruction set: default, x86-64-v3 or x86-64-v4 (the
                    widest the processor has when unset or not available); every set gives
                    the same results to the bit

Examples:
  zarnlab-cli --net 8-16-1 --cycles 500 --runs 3 --seed 1 --table - --save run.ini
  zarnlab-cli calc --set x=2 -- "y=x^2" "y*3"
)",
                      {FormStart.shape, FormStart.function, FormStart.from, FormStart.to,
                       FormStart.step, std::to_string(FormStart.percent), FormStart.cycles});
}
