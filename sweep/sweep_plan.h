#pragma once
// A sweep's plan: the workbench options with lists and ranges in place of single values, and
// the runs they expand to, each a zarnlab-cli command line with a stable id.
//
// Values (UTF-8, as typed):
//   --net         shapes separated by ",": 4-7-1,8-16-1
//   --percent, --cycles, --runs, --seed
//                 whole numbers and ranges separated by ",": 40..80:10 (40, 50, ..., 80),
//                 1..20 (step 1), 5,7,9
//   --learning-rate, --momentum, --weight-decay
//                 decimal numbers (with a point: "," separates them) and ranges separated by
//                 ",": 0.05..0.2:0.05 (0.05, 0.1, 0.15, 0.2, counted exactly), 0.1,0.3; each
//                 run gets the value's shortest exact text, within the setting's range
//   --validation, --forecast, --ensemble
//                 whole numbers and ranges, as --percent
//   --function, --from, --to, --step, --normalise-on, --normalise-range, --select-by, --load
//                 one value per occurrence (a function may hold commas, a range box reads a
//                 decimal comma); repeat the option for more
//   --continue    a flag, given to every run
// A value given twice counts once, where it first came.
// The runs are every combination: the options in one fixed order (the rules' table in
// sweep_plan.cpp: --load first, --seed last), each option's values in the order given, the
// last option (--seed) changing fastest.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

// A plan that cannot be run; the text (UTF-8) says why.
class SweepPlanError : public std::runtime_error {
public:
    explicit SweepPlanError(const std::string& text) : std::runtime_error(text) {}
};

// One option and its values, kept as given: a range stays a range however long, so that a
// plan's memory does not grow with its runs. A value given again is left out (a run is run
// once).
class SweepAxis {
public:
    explicit SweepAxis(std::string option) : option(std::move(option)) {}
    std::string option; // "--net"

    uint64_t Count() const { return ends.empty() ? 0 : ends.back(); }
    // Value `index` (below Count()) as its canonical text; "" for a flag.
    std::string Value(uint64_t index) const;
    // Appends a text, unless the axis has it already.
    void AddText(const std::string& text);
    // Appends FIRST, FIRST + STEP, ... (count values), leaving out those the axis has already.
    // Throws SweepPlanError (naming `item`) when it repeats values of a range too long to
    // sort out.
    void AddNumbers(uint64_t first, uint64_t step, uint64_t count, const std::string& item);

private:
    // Texts, or whole numbers in steps.
    struct Segment {
        std::string text;
        bool number = false;
        uint64_t first = 0, step = 1, count = 1;
    };
    void Append(Segment segment);
    bool HasNumber(uint64_t value) const;

    std::vector<Segment> segments;
    std::vector<uint64_t> ends; // the values up to the end of each segment
    std::unordered_set<std::string> texts;
    std::unordered_set<uint64_t> singles; // the numbers given one by one
};

// One run: its id and its workbench arguments (without the program's name).
struct SweepRun {
    std::string id;
    std::vector<std::string> args;
};

class SweepPlan {
public:
    // The most runs a plan may hold.
    static constexpr uint64_t MaxRuns = 100000000;

    // Adds an option with its value text ("" for --continue) as the command line or a file
    // line gives it. Throws SweepPlanError for an option a sweep does not vary or a bad value.
    void Add(const std::string& option, const std::string& value);
    // Every option of `later` replaces this plan's values of that option (the command line
    // over a file's lines).
    void Override(const SweepPlan& later);
    // True for the options that take a value (all but --continue).
    static bool TakesValue(const std::string& option);
    // True for the workbench options a plan can hold.
    static bool Known(const std::string& option);

    // The number of runs; throws SweepPlanError above MaxRuns.
    uint64_t RunCount() const;
    // Run `index` (0-based, below RunCount()).
    SweepRun Run(uint64_t index) const;
    const std::vector<SweepAxis>& Axes() const { return axes; }

private:
    // The axis of `option`, made (empty) in its place when the plan has none yet.
    SweepAxis& Place(const std::string& option);

    std::vector<SweepAxis> axes; // in the canonical order, only options given
};

// The id of a run's arguments: 16 hexadecimal digits of their SHA-256, so that the same
// options give the same id in any sweep (a sweep grown by more seeds resumes with the runs it
// has).
std::string RunId(const std::vector<std::string>& args);

// The longest line a sweep file may hold.
constexpr size_t MaxSweepFileLineBytes = size_t(16) << 20;

// One line of a sweep file: "--option value" (the value is the rest of the line after the
// blanks that follow the option), "--continue", or a blank or "#" comment line (nothing).
// Gives false for a blank or comment line.
bool ParseSweepLine(const std::string& line, std::string& option, std::string& value);

// A word quoted for a POSIX shell when it needs it: 'it'\''s'.
std::string ShellQuote(const std::string& word);
