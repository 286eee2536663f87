/*
 * Turns sweep options with lists and ranges into numbered runs, each a list of arguments with an
 * id hashed from it. Add expands a value into the axis that Place finds or inserts, and Override
 * replaces the values of whole axes. RunCount multiplies the axis sizes, and Run decodes an index
 * below that product into one value per axis. The axes stay in the order of the rules table, so
 * the order in which options were added does not affect the arguments or the id.
 */
#include "sweep/sweep_plan.h"

#include <algorithm>
#include <charconv>

#include "text/sha256.h"

namespace {

// Shapes and Whole split their text at commas, and Whole also expands ranges; Single keeps its
// text as one value, commas included.
enum class Kind { Flag, Shapes, Whole, Single };

struct OptionRule {
    const char* name;
    Kind kind;
    uint64_t max = 0; // for Kind::Whole
};

// The canonical order of a run's arguments.
const OptionRule Rules[] = {
    {"--load", Kind::Single},
    {"--continue", Kind::Flag},
    {"--net", Kind::Shapes},
    {"--function", Kind::Single},
    {"--from", Kind::Single},
    {"--to", Kind::Single},
    {"--step", Kind::Single},
    {"--percent", Kind::Whole, 100},
    {"--cycles", Kind::Whole, 2147483647},
    {"--runs", Kind::Whole, 2147483647},
    {"--seed", Kind::Whole, UINT64_MAX},
};

// The result points into the table, so that Place can subtract the table's start from it to get a
// rank.
const OptionRule* RuleOf(const std::string& option) {
    for (const OptionRule& rule : Rules)
        if (option == rule.name) return &rule;
    return nullptr;
}

// Gives at least one part: empty text yields one empty part, and "a,,b" yields "a", "" and "b".
// The callers refuse the empty ones.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Digits only, within [0, max], as the workbench mode itself reads them.
uint64_t Whole(const OptionRule& rule, const std::string& text, const std::string& item) {
    // A number too large for 64 bits is reported through ec, so it is refused instead of wrapping.
    uint64_t value = 0;
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!digits || ec != std::errc() || end != text.data() + text.size() || value > rule.max)
        throw SweepPlanError(std::string(rule.name) + " needs whole numbers from 0 to " +
                             std::to_string(rule.max) + " or ranges FIRST..LAST[:STEP], not '" +
                             item + "'");
    return value;
}

// "5", "1..20", "40..80:10".
void AddRange(const OptionRule& rule, const std::string& item, std::vector<std::string>& values) {
    const size_t dots = item.find("..");
    if (dots == std::string::npos) {
        // Going through the number drops leading zeros: "007" and "7" give the same argument and
        // so the same run id.
        values.push_back(std::to_string(Whole(rule, item, item)));
        return;
    }
    const size_t colon = item.find(':', dots);
    const uint64_t first = Whole(rule, item.substr(0, dots), item);
    // For "40..80:10" dots is 2 and colon is 6, so LAST is the 2 characters from position 4, "80".
    const uint64_t last = Whole(rule, item.substr(dots + 2, colon == std::string::npos
                                                                ? std::string::npos
                                                                : colon - dots - 2), item);
    const uint64_t step = colon == std::string::npos ? 1 : Whole(rule, item.substr(colon + 1), item);
    if (step == 0 || last < first)
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item +
                             "' needs FIRST <= LAST and a STEP above 0");
    // A range has this quotient plus one values, so >= lets through exactly MaxRuns of them; it is
    // tested before anything is stored.
    if ((last - first) / step >= SweepPlan::MaxRuns)
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item + "' is too long");
    for (uint64_t v = first;; v += step) {
        values.push_back(std::to_string(v));
        // Testing the distance left before adding keeps v from passing last or wrapping near the
        // 64-bit limit. 1..10:4 gives 1, 5 and 9, then stops because 10 - 9 is below 4.
        if (last - v < step) break;
    }
}

} // namespace

bool SweepPlan::TakesValue(const std::string& option) {
    const OptionRule* rule = RuleOf(option);
    return rule && rule->kind != Kind::Flag;
}

bool SweepPlan::Known(const std::string& option) { return RuleOf(option) != nullptr; }

void SweepPlan::Add(const std::string& option, const std::string& value) {
    const OptionRule* rule = RuleOf(option);
    if (!rule) throw SweepPlanError("a sweep does not take '" + option + "'");
    std::vector<std::string>& values = Place(option).values;
    switch (rule->kind) {
    // One empty value keeps the flag a factor of 1 in the run count, however often it is given;
    // the other kinds add to the values already there.
    case Kind::Flag: values = {""}; break;
    case Kind::Single: values.push_back(value); break;
    case Kind::Shapes:
        for (const std::string& shape : Split(value, ',')) {
            if (shape.empty()) throw SweepPlanError("--net: an empty shape in '" + value + "'");
            values.push_back(shape);
        }
        break;
    case Kind::Whole:
        for (const std::string& item : Split(value, ',')) AddRange(*rule, item, values);
        break;
    }
}

// Keeps the axes sorted by rank with one axis per option. The option must be in the table, and the
// reference holds only until the next insertion.
SweepAxis& SweepPlan::Place(const std::string& option) {
    const auto rank = [](const std::string& name) { return RuleOf(name) - Rules; };
    auto it = std::find_if(axes.begin(), axes.end(),
                           [&](const SweepAxis& a) { return rank(a.option) >= rank(option); });
    if (it == axes.end() || it->option != option) it = axes.insert(it, SweepAxis{option, {}});
    return *it;
}

void SweepPlan::Override(const SweepPlan& later) {
    for (const SweepAxis& axis : later.axes) Place(axis.option).values = axis.values;
}

uint64_t SweepPlan::RunCount() const {
    uint64_t count = 1;
    for (const SweepAxis& axis : axes) {
        // Dividing the limit, instead of multiplying first, keeps the product from overflowing. A
        // plan without axes counts as one run.
        if (axis.values.size() > MaxRuns / count)
            throw SweepPlanError("the sweep holds more than " + std::to_string(MaxRuns) + " runs");
        count *= axis.values.size();
    }
    return count;
}

// Reads the index as a number with one digit per axis, the last axis changing fastest. With axes
// of 2 and 3 values, index 4 picks 4 % 3 = 1 in the last and then 1 % 2 = 1 in the first.
SweepRun SweepPlan::Run(uint64_t index) const {
    std::vector<size_t> picks(axes.size());
    for (size_t a = axes.size(); a-- > 0;) {
        picks[a] = size_t(index % axes[a].values.size());
        index /= axes[a].values.size();
    }
    SweepRun run;
    for (size_t a = 0; a < axes.size(); ++a) {
        run.args.push_back(axes[a].option);
        if (TakesValue(axes[a].option)) run.args.push_back(axes[a].values[picks[a]]);
    }
    run.id = RunId(run.args);
    return run;
}

std::string RunId(const std::vector<std::string>& args) {
    Sha256 sha;
    for (const std::string& arg : args) {
        sha.Update(arg);
        // The zero byte marks where each argument ends, so "ab", "c" and "a", "bc" hash
        // differently.
        sha.Update(std::string_view("\0", 1));
    }
    return sha.HexDigest().substr(0, 16);
}

// Gives false for a blank line or one whose first visible character is '#', leaving option and
// value untouched. A later '#' and blanks inside the value belong to the value.
bool ParseSweepLine(const std::string& line, std::string& option, std::string& value) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') return false;
    const size_t end = text.find_first_of(" \t", start);
    option = text.substr(start, end - start);
    value.clear();
    if (end != std::string::npos) {
        const size_t valueStart = text.find_first_not_of(" \t", end);
        if (valueStart != std::string::npos) {
            value = text.substr(valueStart);
            // Trailing blanks are the editor's, not the value's.
            value.erase(value.find_last_not_of(" \t") + 1);
        }
    }
    return true;
}

std::string ShellQuote(const std::string& word) {
    const bool plain = !word.empty() &&
        word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               "_-+=.,/:@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) {
        // Nothing can be escaped within single quotes, so a quote closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}
