/*
 * Turns the command line of the workbench and calculator modes into option structs, and builds the
 * help and version texts. A parser first checks that Windows-1250 can hold every argument, then
 * fills a table that pairs option names with small handlers, and passes it to ReadArguments. The
 * handlers write straight into the struct being built, and a bad value leaves by an exception, so
 * a caller gets either a whole struct or none. Rules that join two options are tested after the
 * table has run, and only for a request to run. The help is put together from constant blocks,
 * with the form's start values filled in.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "cli/arguments.h"
#include "workbench/ensemble/ensemble.h"
#include "engine/network_storage.h"
#include "text/cp1250.h"
#include "text/message.h"
#include "text/text.h"
#include "workbench/form/form.h"
#include "workbench/form/start_values.h"
#include "workbench/table/normalization.h"

namespace {

constexpr const char* CalcCommand = "calc";

// The argument in Windows-1250, or a usage error that names the character it cannot hold.
std::string ToWin1250(const std::string& arg) {
    // `bad` receives the bytes that stopped the conversion; here they only serve to word the
    // message, and `out` is dropped when the conversion fails.
    std::string out, bad;
    if (!Utf8ToCp1250(arg, out, &bad)) {
        // A byte from 0xC0 up can begin a character of several bytes in UTF-8, while 0x80 to 0xBF
        // can only continue one, so a first byte below 0xC0 is reported as broken UTF-8. The cast
        // matters where plain char is signed: 0xE2 would there be -30 and the comparison would
        // never hold.
        bool validUtf8 = !bad.empty() && static_cast<unsigned char>(bad[0]) >= 0xC0;
        throw UsageError("the argument '" + arg + "' holds " +
                         (validUtf8 ? "the character '" + bad + "', which Windows-1250 cannot hold"
                                    : std::string("bytes that are not UTF-8")));
    }
    return out;
}

// A file name from the command line: checked like every argument, kept as a file-system path,
// and fixed to the start folder now, since the commands may move the current folder later.
std::string AbsolutePath(const std::string& path, const std::string& startDir) {
    // Called for its exception alone: the converted text is dropped, and the path goes on in the
    // bytes it was typed in, which the file system needs.
    ToWin1250(FileName(path));
    // `path` must not be empty here, since front() of an empty string is undefined. With no start
    // folder known, a relative path stays relative and follows the current folder.
    if (path.front() == '/' || startDir.empty()) return path;
    // The slash is added only when the folder does not end in one: "/home/a" and "run.ini" give
    // "/home/a/run.ini", while the root folder "/" gives "/run.ini" and not "//run.ini".
    return startDir + (startDir.back() == '/' ? "" : "/") + path;
}

// A decimal number for a range box, checked whole as scripts need it (ReadWholeDecimal: a
// decimal point or comma, as typed into the window's boxes, an exponent allowed, finite).
// Gives the box's text, the comma made a point; a usage error that names the option otherwise.
std::string RangeNumber(const std::string& text) {
    // The number is read only to prove that the text is one; the value itself is thrown away. The
    // option keeps text because it stands in for what would be typed into a box, so "0,5" is
    // passed on as "0.5" and "1e-3" stays as written, with no rounding by a conversion there and
    // back.
    double value = 0;
    if (!ReadWholeDecimal(text, value))
        throw BadValue("needs a finite decimal number (a point or a comma, an exponent "
                       "allowed), not '" + text + "'");
    return ReplaceAll(text, ",", ".");
}

// A whole number option's value that fits an int.
int WholeInt(const std::string& text, int max = INT_MAX) {
    // `max` must be 0 or more, since a negative one would turn into a huge unsigned bound. The
    // cast back to int loses nothing, because the bound handed to WholeNumber is never above
    // INT_MAX.
    return int(WholeNumber(text, uint64_t(max)));
}

// A file that the run writes: "-" is standard output.
std::string OutputPath(const std::string& path, const std::string& startDir) {
    // "-" has to be caught before the path is made absolute; otherwise it would become a file
    // called "-" in the start folder.
    return path == StandardStream ? path : AbsolutePath(path, startDir);
}

} // namespace

// Only the first argument decides, so in "--net calc" the word is a value and not the mode. The
// test for an empty list comes first because front() of an empty vector is undefined.
bool IsCalcMode(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == CalcCommand;
}

// The handlers made below hold references to the members of `o` and to `startDir`, so both must
// stay in place until ReadArguments has returned. To add an option, add its handler to the table;
// a rule that needs a second option belongs after ReadArguments, because while a handler runs the
// other option may not have been read yet.
WorkbenchOptions ParseWorkbenchOptions(const std::vector<std::string>& args,
                                       const std::string& startDir) {
    WorkbenchOptions o;
    // This pass runs over all arguments before any is interpreted, names and values alike. An
    // argument that cannot be converted is therefore a usage error even beside --help, and
    // handlers that keep the raw text, such as the one of --run-id, need no check of their own.
    for (const std::string& arg : args) ToWin1250(arg);
    // Gives a handler that stores its value converted to Windows-1250. The handler outlives this
    // call, yet its reference stays good because `field` names a member of `o` and not a local
    // variable. The field is optional, so an option given as empty ("--net=") differs from one not
    // given.
    auto text = [](std::optional<std::string>& field) {
        return [&field](const std::string& v) { field = ToWin1250(v); };
    };
    auto range = [](std::optional<std::string>& field) {
        return [&field](const std::string& v) { field = RangeNumber(ToWin1250(v)); };
    };
    // For files that are read. "-" has no special meaning here: --load - names a file "-" in the
    // start folder, unlike the output options below.
    auto input = [&](std::optional<std::string>& field) {
        return [&field, &startDir](const std::string& v) { field = AbsolutePath(v, startDir); };
    };
    auto output = [&](std::optional<std::string>& field) {
        return [&field, &startDir](const std::string& v) { field = OutputPath(v, startDir); };
    };
    // `max` is captured by value because it is a parameter of this outer lambda and is gone by the
    // time the handler runs; `field` is a member of `o` and can be held by reference.
    auto whole = [](int& field, int max = INT_MAX) {
        return [&field, max](const std::string& v) { field = WholeInt(v, max); };
    };
    // This handler has no parameter, unlike the ones above, since the option's presence is all
    // there is to store. It can only switch a field on; none of these options has a form that
    // switches it off again.
    auto flag = [](bool& field) { return [&field] { field = true; }; };
    // `which` picks both the range that ReadSetting enforces and the words that describe it in the
    // message, so the two cannot drift apart. The number lands in a local first and reaches the
    // field only once accepted. An unset field means that the option was not given, which is how a
    // loaded file's own setting can be told from an explicit one.
    auto setting = [](std::optional<double>& field, TrainingSetting which) {
        return [&field, which](const std::string& v) {
            double value = 0;
            if (!ReadSetting(which, v, value))
                throw BadValue(std::string("needs a finite decimal number ") +
                               SettingRangeText(which) + ", not '" + v + "'");
            field = value;
        };
    };
    CliSyntax syntax;
    // The handlers are stored here and called from ReadArguments. The messages of BadValue begin
    // with "needs" because a handler does not know its option's name; the name is put in front
    // where the exception is turned into the usage error.
    syntax.options = {
        {"--net", text(o.net)},
        {"--function", text(o.function)},
        {"--from", range(o.from)},
        {"--to", range(o.to)},
        {"--step", range(o.step)},
        // A script gets what it asked for or a usage error, never a clamped or guessed value:
        // the window's slider and boxes keep their own, forgiving reading.
        {"--percent", [&](const std::string& v) { o.percent = WholeInt(v, TrackBarControl::Max); }},
        {"--cycles", [&](const std::string& v) { o.cycles = std::to_string(WholeInt(v)); }},
        {"--runs", whole(o.runs)},
        {"--patience", whole(o.patience)},
        {"--auto-save-by",
         [&](const std::string& v) {
             // The words are compared exactly, so "Whole" or "un" is refused; no abbreviations or
             // other letter cases are accepted.
             if (v != "whole" && v != "unseen")
                 throw BadValue("needs whole or unseen, not '" + v + "'");
             // Only the two words are left after the check, so one comparison settles it: "unseen"
             // gives true and "whole" gives false.
             o.autoSaveByUnseen = v == "unseen";
         }},
        {"--normalise-on",
         [&](const std::string& v) {
             if (v != "table" && v != "learned")
                 throw BadValue("needs table or learned, not '" + v + "'");
             // Goes into the same `o.normalisation` that --normalise-range fills: one option
             // chooses the rows the range is fitted on, the other the interval it is sent onto.
             o.normalisation.learnedOnly = v == "learned";
         }},
        {"--normalise-range",
         [&](const std::string& v) {
             // The parser writes into `o.normalisation` directly. What it may have written before
             // failing does not matter, since the exception ends this function and `o` with it.
             if (!ParseNormaliseRange(v, o.normalisation))
                 throw BadValue("needs A..B, two finite numbers with A below B, not '" + v + "'");
         }},
        {"--validation", [&](const std::string& v) { o.validation = WholeInt(v, 100); }},
        {"--select-by",
         [&](const std::string& v) {
             if (!ParseSelectBy(v, o.selectBy))
                 throw BadValue("needs one-step, horizon or closed-loop, not '" + v + "'");
             // `selectBy` holds a value even when the option is absent, so this flag is what tells
             // an explicit choice from the default, including an explicit choice of the default
             // itself.
             o.selectByGiven = true;
         }},
        {"--learning-rate", setting(o.learningRate, TrainingSetting::LearningRate)},
        {"--momentum", setting(o.momentum, TrainingSetting::Momentum)},
        {"--weight-decay", setting(o.weightDecay, TrainingSetting::WeightDecay)},
        {"--continue", flag(o.continueTraining)},
        {"--auto-save", flag(o.autoSave)},
        {"--load", input(o.load)},
        {"--save",
         [&](const std::string& v) {
             // Refused before AbsolutePath sees it, which would otherwise quietly turn "-" into a
             // file of that name in the start folder. OutputPath is not used here for the same
             // reason: it would let "-" through.
             if (v == StandardStream)
                 throw BadValue("needs a file name: a network file is not written to standard "
                                "output");
             o.save = AbsolutePath(v, startDir);
         }},
        {"--table", output(o.table)},
        {"--chart", output(o.chart)},
        {"--chart-parts", flag(o.chartParts)},
        {"--chart-one-step", flag(o.chartOneStep)},
        {"--chart-size",
         [&](const std::string& v) {
             // Splits at the first small "x": "1600x800" has it at index 4, which gives "1600" and
             // "800". With "800x600x2" the second half is "600x2", which is no whole number and is
             // refused below.
             const size_t x = v.find('x');
             // This test must come before the split. Without an "x" the position is npos, npos + 1
             // wraps round to 0, and both halves would be the whole text: a plain "800" would pass
             // as 800 by 800.
             if (x == std::string::npos) throw BadValue("needs WIDTHxHEIGHT in pixels, not '" + v + "'");
             // WholeInt's own message would speak of one half only. Catching it here lets the
             // usage error quote the whole value with the form and the range it needs.
             try {
                 o.chartWidth = WholeInt(v.substr(0, x), 20000);
                 o.chartHeight = WholeInt(v.substr(x + 1), 20000);
             } catch (const std::exception&) {
                 throw BadValue("needs WIDTHxHEIGHT in pixels (each 100 to 20000), not '" + v + "'");
             }
             // WholeInt bounds the numbers from above only, so the lower limit is tested here:
             // "99x500" reads well as two numbers and fails at this point. Because both sides end
             // up at 100 or more, a width of 0 can go on meaning that no size was given.
             if (o.chartWidth < 100 || o.chartHeight < 100)
                 throw BadValue("needs WIDTHxHEIGHT in pixels (each 100 to 20000), not '" + v + "'");
         }},
        {"--chart-text",
         [&](const std::string& v) {
             o.chartTextPixels = WholeInt(v, 200);
             // The upper limit of 200 is already enforced by WholeInt. Refusing what is below 4
             // also keeps 0 free as the sign that the option was not given, which the check after
             // ReadArguments relies on.
             if (o.chartTextPixels < 4) throw BadValue("needs 4 to 200 pixels, not '" + v + "'");
         }},
        {"--network-picture", output(o.networkPicture)},
        {"--history", output(o.history)},
        {"--horizon", output(o.horizon)},
        {"--horizon-steps",
         [&](const std::string& v) {
             o.horizonSteps = WholeInt(v, 1000000);
             // 0 stands for "not given", so that the default number of steps applies. An explicit
             // 0 must be an error, or it would silently mean the default and also slip past the
             // check that --horizon is there.
             if (o.horizonSteps == 0) throw BadValue("needs at least 1 step");
         }},
        {"--horizon-part",
         [&](const std::string& v) {
             // An unknown word ends in the exception of the last branch, so the part is never set
             // to anything but one of these three. A new part needs a branch here, its word in the
             // message and its line in the help text.
             if (v == "unseen") o.horizonPart = HorizonPart::Unseen;
             else if (v == "validation") o.horizonPart = HorizonPart::Validation;
             else if (v == "test") o.horizonPart = HorizonPart::Test;
             else throw BadValue("needs validation, test or unseen, not '" + v + "'");
         }},
        {"--predictions", output(o.predictions)},
        {"--forecast", whole(o.forecast, 1000000)},
        {"--seed", [&](const std::string& v) { o.seed = WholeNumber(v, UINT64_MAX); }},
        {"--ensemble",
         [&](const std::string& v) {
             // The field is optional, hence the dereference in the next line: "--ensemble 1" is
             // stored as 1 and stays distinct from an ensemble that was not asked for.
             // MaxEnsembleMembers is the upper bound, and 0 is refused separately because WholeInt
             // accepts it.
             o.ensemble = WholeInt(v, MaxEnsembleMembers);
             if (*o.ensemble == 0) throw BadValue("needs at least 1 member");
         }},
        {"--jobs",
         [&](const std::string& v) {
             // The cast to unsigned is exact, since WholeInt gives a number from 0 to 4096. The
             // default of one thread per core comes from leaving the option out, not from passing
             // 0.
             o.jobs = unsigned(WholeInt(v, 4096));
             if (o.jobs == 0) throw BadValue("needs at least 1");
         }},
        {"--progress", flag(o.progress)},
        {"--json", flag(o.json)},
        {"--run-id", [&](const std::string& v) { o.runId = v; }},
    };
    // The table's handlers run inside this call, so `o` is complete only once it returns. The
    // result tells whether to run the mode or to print something, and the two checks below depend
    // on it.
    o.request = ReadArguments(args, syntax);
    // Tested only for a run, so "--chart-size 800x600 --help" still prints the help. It has to
    // wait until here because --chart may come after the options that shape it. The height needs
    // no test of its own: one handler sets width and height together, and neither can be 0 once
    // given. A new option that shapes the chart belongs in this condition and in the message.
    if (o.request == CliRequest::Run && !o.chart &&
        (o.chartParts || o.chartOneStep || o.chartWidth != 0 || o.chartTextPixels != 0))
        throw UsageError("--chart-parts, --chart-one-step, --chart-size and --chart-text need "
                         "--chart, the picture they shape");
    // A step count other than 0 proves that --horizon-steps was given, because its handler refuses
    // 0. Without this check the option would be accepted and have no effect.
    if (o.request == CliRequest::Run && o.horizonSteps != 0 && !o.horizon)
        throw UsageError("--horizon-steps needs --horizon, the file its steps are written to");
    return o;
}

// Works like the workbench's parser, with one named option of its own and everything else taken as
// programs. Assignments and programs are kept in two lists, so their order relative to each other
// on the command line is lost; within each list it is kept.
CalcOptions ParseCalcOptions(const std::vector<std::string>& args) {
    CalcOptions o;
    for (const std::string& arg : args) ToWin1250(arg);
    CliSyntax syntax;
    syntax.options = {
        {"--set",
         [&](const std::string& v) {
             // The assignment is converted before it is split, so name and value are both stored
             // in Windows-1250, as the programs are.
             const std::string assignment = ToWin1250(v);
             const size_t eq = assignment.find('=');
             // The first "=" separates the name from the value, so "s=a=b" sets s to "a=b", and
             // "x=" sets x to an empty text. "=2" has its "=" at index 0 and no name, and is
             // refused like a text without "=". The message turns the text back into UTF-8, in
             // which the rest of it is written.
             if (eq == std::string::npos || eq == 0)
                 throw BadValue("needs NAME=VALUE, not '" + Cp1250ToUtf8(assignment) + "'");
             // Appended rather than merged: a name set twice stays in the list twice, in the order
             // given.
             o.sets.emplace_back(assignment.substr(0, eq), assignment.substr(eq + 1));
         }},
    };
    // Receives the arguments that are no options, each as one whole program, in the order given. A
    // program with spaces must therefore reach the command line as a single quoted argument.
    syntax.operand = [&](const std::string& program) { o.programs.push_back(ToWin1250(program)); };
    // A program such as "-x+1" looks like an option, so the error for an unknown option gets this
    // hint on how to pass it.
    syntax.unknownHint = " (put \"--\" before a program that begins with \"-\")";
    o.request = ReadArguments(args, syntax);
    // Only a run needs a program; "calc --help" has none and must still get through.
    if (o.request == CliRequest::Run && o.programs.empty())
        throw UsageError("calc needs at least one PROGRAM");
    return o;
}

namespace {

// The help's parts (UTF-8). The whole text is every part in this order; a mode's help is its
// usage lines and its part. packaging/make_man_page.cmake makes the manual page from the whole.
// The usage lines, one mode each.
constexpr const char* UsageWorkbench = R"(  zarnlab-cli [OPTION]...
      Runs the workbench's commands without a window: start-up, --load, --continue,
      the training runs, --save, --table, --chart, --network-picture, --history,
      --horizon, --predictions, in this order; then prints the summary.
)";
// This block is used twice, in the whole help and at the top of the mode's own help. It must end
// with a line break, because the usage blocks are joined with nothing between them and the next
// mode's line would otherwise run on from this one.
constexpr const char* UsageCalc = R"(  zarnlab-cli calc [--set NAME=VALUE]... [--] PROGRAM [PROGRAM...]
      Runs programs of the function language on one evaluator, one after the other.
)";
constexpr const char* UsageSweep = R"(  zarnlab-cli sweep [FILE] [OPTION]...
      Runs the workbench once for every combination of the values that lists and ranges
      give its options, and records each run as one line of JSON.
)";
constexpr const char* UsageReport = R"(  zarnlab-cli report [--error KEY] [--chart FILE] RESULTS...
      Ranks the configurations of sweeps' records by their mean error over the seeds.
)";
// Appears in the whole help only; the help of a single mode is built without it. It comes last
// among the usage blocks because it concerns every mode.
constexpr const char* UsageInfo = R"(  zarnlab-cli [MODE] --help | -h
      Prints this text; after calc, sweep or report, that mode's part of it.
  zarnlab-cli --version
      Prints the program's version, the instruction set its engine chose on this
      processor, and the compiler that built it.
)";

// The workbench's options and its summary; its defaults are the form's start values, filled
// in at %1 to %7.
constexpr const char* WorkbenchPart = R"(An option of every mode takes its value from the next argument, even one that begins with
"-" (--from -3), or from the same argument after "=" (--from=-3; --net= is empty).
A file name "-" is standard output where a file is written, standard input for RESULTS.
A character device (/dev/null, a terminal) or what standard output or error is open on
(/dev/stdout, /dev/fd/1: a file, a pipe) is written directly, after what standard output
holds; any other file is replaced whole, or stays as it was when the writing fails.

Workbench options (relative file names are taken from the folder zarnlab-cli started in):
  --net SHAPE       network shape built at start-up (default %1)
  --function TEXT   function of x, or file= and a data file of X TAB Y lines, or a
                    CSV file, its X and Y columns named or not (file=data.csv,
                    file=data.csv:year,value); a header line names the axes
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
                    the best selection error (--select-by) over the validation rows, or
                    the unseen rows (those after the learned share) without --validation,
                    or the whole table's when none is unseen, training ends and the
                    network of the best run is restored from memory; the start-up or
                    loaded network competes as run 0. The summary then adds best_run=.
                    0 (default) is off
  --normalise-on WHICH
                    the rows whose range the linear maps of "X norm" and "Y norm" are
                    fitted on: table (default, every row) or learned (the learned rows
                    only, so that nothing of the unseen rows reaches the training; they
                    may then leave the range). Outputs are turned back with the same map
  --normalise-range A..B
                    the interval the fitted range is sent onto (default 0..1); 0.1..0.9
                    leaves a logistic output room for values beyond those it learned
  --validation V    the first V % (0 to 100, default 0) of the unseen rows form the
                    validation part, the rest the test part. --patience and --auto-save-by
                    unseen follow the validation part; nothing reads the test part, so its
                    errors stay an honest estimate. Without it every unseen row is a test
                    row
  --select-by WHAT  the error --patience and --auto-save-by unseen follow: one-step
                    (default: each row predicted from the true values before it), horizon
                    (the mean over h = 1..H of the error by horizon of the same part, H its
                    rows, at most 100) or closed-loop (the network on its own outputs from
                    the top of the table). Earlier versions followed closed-loop; for a
                    trained network that run is chaotic and chooses poorly
  --learning-rate R the learning rate of every training step: a finite decimal number
                    above 0 (a point or a comma, an exponent allowed; default 0.1)
  --momentum M      the share of each weight's last change that its next change adds:
                    from 0 to below 1 (default 0.5)
  --weight-decay D  every step takes R * D * w from each weight w (never from a bias)
                    before the momentum's share is added: 0 or above (default 0, none).
                    A saved network file keeps the three (and --validation and
                    --select-by) when not the defaults; --load trains on with the file's
                    unless the options are given
  --continue        train on from the current weights instead of starting afresh
  --auto-save       tick "Auto save": an evaluation with a smaller mean error writes
                    Autosave.ini beside the program, or into $XDG_DATA_HOME/zarnlab
                    (~/.local/share/zarnlab) when the program's folder cannot be written
  --auto-save-by WHAT
                    the error that --auto-save follows: whole (default, the whole
                    table's mean error) or unseen (the selection error of --select-by
                    over the validation rows, else the unseen rows; the whole table's
                    when no row is unseen)
  --load FILE       load a network file after start-up (the current folder moves to its
                    folder, as after the window's open dialog)
  --save FILE       save the network file; its extension becomes .ini ("-" is refused)
  --table FILE      write the data table as tab-separated text
  --chart FILE      draw the chart as a PNG picture, or SVG for a name ending in .svg
  --chart-parts     the chart shades the learned, validation and test parts as light
                    bands and marks where the learned and the validation parts end
  --chart-one-step  the chart draws the one-step predictions too, as the window's series
                    Y out (1 krok) (with --forecast N the chart draws the forecast past
                    the last row in any case)
  --chart-size WxH  the chart's size in pixels (default 719x380, the window's)
  --chart-text PX   the height of the chart's letters in pixels (default 11, the window's);
                    e.g. --chart-size 1600x800 --chart-text 20 for a printed figure
  --network-picture FILE
                    draw the network as a picture (PNG, or SVG for a name ending in
                    .svg): weights as lines, blue positive and red negative, width and
                    opacity by size (beyond 300 weights the largest 300); neurons shaded
                    by their outputs for the last learned pattern, ringed by their bias
  --history FILE    write the learning history as CSV: run,cycle,training_error,
                    error_norm,error,error_learned_norm,error_learned,error_unseen_norm,
                    error_unseen; one line per training cycle, the run's mean errors on
                    its last line
  --horizon FILE    write the error by horizon as CSV: h,starts,error,error_norm,rmse,
                    nmse. From every unseen row the network runs on its own outputs,
                    starting from the true values before it; line h gives the mean error
                    h steps ahead over the starts that reach that far (h=1 is the
                    one-step error). Changes nothing else
  --horizon-steps H the steps of --horizon, 1 to 1000000 (default: the number of rows it
                    starts from, at most 100); only with --horizon
  --horizon-part P  the rows --horizon starts from: unseen (default), validation (its
                    steps never reach a test row) or test
  --predictions FILE
                    write every row's predictions as CSV: row,x,y,part,one_step,
                    closed_loop,persistence,ar. part is learned, validation or test;
                    one_step is the network fed the true values before the row,
                    closed_loop its "Y out"; persistence predicts the row before, ar a
                    least-squares linear autoregression of the network's input width
                    fitted on the learned rows. Shortest exact numbers, empty where none
  --forecast N      forecast N steps (0 to 1000000, default 0) past the table's last row:
                    the network on its own outputs from the last true values, X going on
                    by the function's step or a data file's last two X apart; lines of
                    part "forecast" in --predictions, "forecast" in --json, drawn by
                    --chart
  --seed N          make every random choice reproducible
  --ensemble K      train K networks of the same shape and options side by side (1 to
                    1000; default 1, one network): member M starts from the seed
                    N + (M - 1) * 4294967296 (member 1 is the run with --seed N), and the table, the chart and
                    the errors are the members' mean prediction's; --json adds the
                    members' seeds and the spread of their own errors (error_sd,
                    error_min, error_max, ...). --save NAME.ini writes NAME-1.ini ...
                    NAME-K.ini and NAME.ini, the index naming them, which --load reads
                    back as the ensemble
  --jobs N          the threads an ensemble's members train on (default: one per core)
  --progress        show the training's progress on standard error, "run 3/5, 42 %":
                    redrawn in place on a terminal, otherwise a line every few seconds
  --json            after the summary, print the run's record as one line of JSON:
                    version, instruction set, configuration (with the data file's
                    SHA-256), results, wall and CPU time, exit reason and messages
  --run-id ID       the id the --json line carries (the sweep's command lines set it)
  -h, --help        print this text
  --version         print the version

Standard output ends with the summary, one line each:
  synapses=N  trained=N  error=MEAN  error_norm=MEAN
  error_learned=MEAN  error_unseen=MEAN  error_learned_norm=MEAN  error_unseen_norm=MEAN
  best_run=K (only with --patience; empty when no run ended)
  error_validation=MEAN  error_test=MEAN  error_validation_norm=MEAN  error_test_norm=MEAN
                    (only with --validation)
The first four are the whole table's mean errors as the window's labels show them (its sum
divided by one more than the rows evaluated); the next four are the plain means over the
learned rows and over the unseen rows apart, empty when that part has no evaluated row; the
last four the same over the validation and the test part. All are the closed loop's mean
absolute errors; --json adds, per part, the root mean square error, NMSE (the mean square
error divided by the population variance of the table's Y) and the one-step, persistence
and autoregression errors.
With --json, the run's record follows them.
)";

// The sweep's options.
constexpr const char* SweepPart = R"(Sweep options (FILE holds the same options, one a line: "--net 4-7-1,8-16-1"; blank lines
and lines that begin with "#" are skipped; an option on the command line replaces the
file's values of that option):
  --net SHAPES      shapes separated by ",": 4-7-1,8-16-1
  --learning-rate LIST, --momentum LIST, --weight-decay LIST
                    decimal numbers with a point and ranges separated by ",":
                    0.05..0.2:0.05 is 0.05, 0.1, 0.15, 0.2 (a range needs its step)
  --percent LIST, --cycles LIST, --runs LIST, --validation LIST, --forecast LIST,
  --ensemble LIST, --seed LIST
                    whole numbers and ranges separated by ",": 40..80:10 is 40, 50, ...,
                    80; 1..20 counts by 1
  --function TEXT, --from X, --to X, --step X, --normalise-on WHICH,
  --normalise-range A..B, --select-by WHAT, --load FILE
                    one value each time the option is given; repeat it for more
  --continue        given to every run
  --list            print each run's zarnlab-cli command line instead of running it (with
                    --json and the run's id), one a line, shell-quoted; with --task, only
                    that run's
  --task N          run only run N, counting from 0 in the order of --list (a Slurm array
                    task: --task $SLURM_ARRAY_TASK_ID)
  --jobs N          runs side by side, each on one thread (default: one per core)
  --out FILE        append each run's line to FILE (default: standard output); runs whose
                    id FILE already holds are skipped, except stopped ones. A device or a
                    pipe (/dev/null, a FIFO, /dev/stdout) is written only, never read back
Runs are every combination: the options in the order above (--load and --continue first),
the values in the order given (a value given twice runs once), --seed changing fastest. A
run's id comes from its options alone, so a sweep with more seeds or shapes resumes with the
runs it has. When FILE cannot take a record (a full disk), no further run starts and the
sweep ends with status 1 after the runs in progress; the part of a line written is cut
off again. --list says on standard error which runs' lines are too long for the system to
start (a long function text from FILE): --task runs them. The progress,
"sweep 37/200 runs, 1 min 20 s left", goes to standard error. SIGINT or SIGTERM stops the
runs in progress, records them as stopped and ends with 130 or 143; the same command
resumes. --save, --table, --chart, --history, --auto-save, --horizon and --progress are not
for sweeps.
)";

// The report's options.
constexpr const char* ReportPart = R"(Report options (RESULTS: files of JSON lines, as sweep, --json or GNU parallel wrote them,
"-" for standard input; other lines are skipped):
  --error KEY       rank by this mean error of the records: error (default), error_norm,
                    error_learned, error_unseen, error_learned_norm or error_unseen_norm;
                    records of runs with --validation or --forecast also have
                    one_step_validation_mae (then the default), error_validation,
                    error_test (and _norm), and PREDICTION_PART_KIND for a PREDICTION
                    one_step, closed_loop, persistence or ar, a PART validation, test,
                    unseen or learned and a KIND mae, rmse or nmse
  --chart FILE      also draw every run's error by configuration, as PNG, or SVG for a
                    name ending in .svg; each configuration is labelled by the options
                    that vary between them ("4-7-1 percent 60")
A configuration is every option but the seed. Its line gives the runs, the mean, the
standard deviation and the best error with its seed; failed runs are counted apart, stopped
runs left out, and a run recorded twice counts once: a record that is not stopped wins over a
stopped one, else the last. Only regular files are read ("-" also a pipe); a last line without
its line end counts. The report's last line on standard error says what it left out and why:
stopped and failed runs, lines longer than 16 MiB, lines with NaN or Infinity (no JSON), other
lines.
)";

// The calculator's options.
constexpr const char* CalcPart = R"(Calculator options:
  --set NAME=VALUE  set a variable before the first program (the value is stored as given)
  --                every argument after it is a PROGRAM, even one that begins with "-"
Each program prints result=TEXT, or error=CODE position=N message=TEXT and nothing more is
run; then every variable follows as var NAME=VALUE, in the order of creation.
)";

// What every mode shares: messages, signals, exit status, environment, examples.
constexpr const char* CommonPart = R"(Messages that the window shows in a box go to standard error, one line each, as often as
the window shows them, in the window's language (see LANG below).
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
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG
                    the language of the messages and of the charts' texts, as the window
                    chooses it: English when LANGUAGE's first English or Czech entry is
                    English, else when the first of LC_ALL, LC_MESSAGES and LANG that
                    is set names English ("en", "en_GB.UTF-8"); Czech otherwise, and
                    always for "C" and "POSIX". Usage errors and this text are English

Examples:
  zarnlab-cli --net 8-16-1 --cycles 500 --runs 3 --seed 1 --table - --save run.ini
  zarnlab-cli calc --set x=2 -- "y=x^2" "y*3"

)";

} // namespace

// calc, sweep and report each get their own usage lines and option part, while the workbench gets
// the full text. The rules shared by all modes, such as the exit statuses and the environment, are
// therefore printed only with the full text.
std::string UsageText(CliMode mode) {
    // Used for the single modes and does not go through FillPlaces: a place such as %1 written
    // into one of their parts would be printed as it stands in that mode's help.
    const auto part = [](const char* usage, const char* options) {
        return std::string("Usage:\n") + usage + "\n" + options;
    };
    // Every mode is named and there is no default branch, so a compiler that warns about unhandled
    // enumerators can point here when a mode is added. Until it gets a case, a new mode would fall
    // through to the whole text.
    switch (mode) {
    case CliMode::Calc: return part(UsageCalc, CalcPart);
    case CliMode::Sweep: return part(UsageSweep, SweepPart);
    case CliMode::Report: return part(UsageReport, ReportPart);
    case CliMode::Workbench: break;
    }
    // The values are matched to the places by position: the shape goes to %1, the function to %2,
    // from, to and step to %3, %4 and %5, the percentage to %6 and the cycles to %7. Reordering
    // this list without the text would print wrong defaults. The places are filled in the joined
    // text, so a percent sign directly before a digit in any of the blocks could be taken for a
    // place; the help writes "42 %" with the sign last.
    return FillPlaces(std::string("Usage:\n") + UsageWorkbench + UsageCalc + UsageSweep +
                          UsageReport + UsageInfo + "\n" + WorkbenchPart + "\n" + SweepPart +
                          "\n" + ReportPart + "\n" + CalcPart + "\n" + CommonPart,
                      {FormStart.shape, FormStart.function, FormStart.from, FormStart.to,
                       FormStart.step, std::to_string(FormStart.percent), FormStart.cycles});
}

// Gives three lines, each with its line break: name and version, instruction set, compiler. The
// compiler is fixed when the program is built, while the instruction set is asked for at each
// call, since it depends on the processor and on ZARN_KERNELS.
std::string VersionText() {
#if defined(__clang__)
    // Clang has to be tested before GCC, because it defines __GNUC__ too and would otherwise be
    // reported as g++. The compiler's version macro is a string literal, so it joins the text
    // before it without an operator.
    const std::string compiler = "clang " __clang_version__;
#elif defined(__GNUC__)
    const std::string compiler = "g++ " __VERSION__;
#else
    const std::string compiler = "unknown";
#endif
    // The first piece is made a std::string so that the following + operators append text; two
    // plain literals cannot be added. ZARN_VERSION is a macro that must be defined for this file
    // to compile.
    return std::string("zarnlab-cli (ZarnLab) ") + ZARN_VERSION + "\ninstruction set: " +
           zarn_engine::KernelSetName(zarn_engine::CurrentKernelSet()) + "\ncompiler: " +
           compiler + "\n";
}
