/*
 * Expands sweep options, each with a list or range of values, into numbered runs with their
 * arguments and ids. Add looks up the option's rule, lets Place find or insert its axis in the
 * order of Rules, and breaks the value into segments of that axis; Run then picks one value per
 * axis from a run's index and hashes the arguments into the id. Ranges of whole numbers are kept
 * as first, step and count, so a long one takes no more room than a short one, and repeats are
 * found by arithmetic. Input that breaks a rule throws SweepPlanError.
 */
#include "sweep/sweep_plan.h"

#include <algorithm>
#include <charconv>

#include "text/sha256.h"
#include "text/text.h"
#include "workbench/training/training_settings.h"

namespace {

// How Add reads an option's value: Flag takes none, Single keeps the text as it is, commas
// included, and the other three split it at commas. Whole and Decimal items may also be ranges. A
// new kind needs its case in Add.
enum class Kind { Flag, Shapes, Whole, Single, Decimal };

// One row of the table below. The row's position matters as much as its fields: Place sorts the
// axes by it and RunId hashes the arguments in that order, so swapping two rows changes the ids of
// runs that use both options, and ids already in results files no longer match.
struct OptionRule {
    const char* name;
    Kind kind;
    uint64_t max = 0;                                        // for Kind::Whole
    TrainingSetting setting = TrainingSetting::LearningRate; // for Kind::Decimal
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
    // One value each; a sweep over several gives the option once per value.
    {"--normalise-on", Kind::Single},
    {"--normalise-range", Kind::Single},
    {"--learning-rate", Kind::Decimal, 0, TrainingSetting::LearningRate},
    {"--momentum", Kind::Decimal, 0, TrainingSetting::Momentum},
    {"--weight-decay", Kind::Decimal, 0, TrainingSetting::WeightDecay},
    {"--percent", Kind::Whole, 100},
    {"--cycles", Kind::Whole, 2147483647},
    {"--runs", Kind::Whole, 2147483647},
    {"--validation", Kind::Whole, 100},
    {"--select-by", Kind::Single},
    {"--forecast", Kind::Whole, 1000000},
    {"--ensemble", Kind::Whole, 1000},
    {"--seed", Kind::Whole, UINT64_MAX},
};

// The pointer leads into Rules itself, which Place needs to work out a row's position. Null means
// an unknown option.
const OptionRule* RuleOf(const std::string& option) {
    for (const OptionRule& rule : Rules)
        if (option == rule.name) return &rule;
    return nullptr;
}

// Empty parts are kept, so "a,,b" gives three and an empty text gives one; this lets the callers
// refuse a stray comma instead of skipping it.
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
    // `text` is the single number and `item` the whole entry it came from, which the message
    // quotes: "1..200" for --percent fails on the 200 but is shown in full. from_chars reports a
    // number too large for 64 bits, which the digit test alone would let through.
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
void AddRange(const OptionRule& rule, const std::string& item, SweepAxis& axis) {
    const size_t dots = item.find("..");
    if (dots == std::string::npos) {
        axis.AddNumbers(Whole(rule, item, item), 1, 1, item);
        return;
    }
    // For "40..80:10" the dots are at 2 and the colon at 6, so the parts are "40", "80" and "10".
    // Without a colon the step is 1.
    const size_t colon = item.find(':', dots);
    const uint64_t first = Whole(rule, item.substr(0, dots), item);
    const uint64_t last = Whole(rule, item.substr(dots + 2, colon == std::string::npos
                                                                ? std::string::npos
                                                                : colon - dots - 2), item);
    const uint64_t step = colon == std::string::npos ? 1 : Whole(rule, item.substr(colon + 1), item);
    // This has to come before the count is worked out: a step of 0 would divide by zero, and a
    // last value below the first would wrap round in unsigned arithmetic.
    if (step == 0 || last < first)
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item +
                             "' needs FIRST <= LAST and a STEP above 0");
    // Compared before the 1 is added, since 0..18446744073709551615 would otherwise overflow to a
    // count of 0.
    if ((last - first) / step >= SweepPlan::MaxRuns)
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item + "' is too long");
    // The last value is a bound and need not be reached: 1..10:4 gives a count of 9 / 4 + 1 = 3,
    // the values 1, 5 and 9.
    axis.AddNumbers(first, step, (last - first) / step + 1, item);
}

// The most values a range of decimal numbers gives; each is a text of its own.
constexpr uint64_t MaxDecimalRange = 100000;

// A setting's value as the run's argument: its shortest exact text, so that 0.10 and 0.1 are
// one value; refused outside the setting's range.
std::string DecimalValue(const OptionRule& rule, const std::string& text, const std::string& item) {
    double value = 0;
    if (text.find(',') != std::string::npos || !ReadSetting(rule.setting, text, value))
        throw SweepPlanError(std::string(rule.name) + " needs finite decimal numbers " +
                             SettingRangeText(rule.setting) +
                             " (a point, not a comma) or ranges FIRST..LAST:STEP, not '" + item + "'");
    return SettingText(value);
}

// A plain decimal of a range ("0.05", "2"): its digits as a whole number of units of
// 10^-scale, for a scale at least its own count of decimals. False for anything else.
bool ScaledDecimal(const std::string& text, int scale, uint64_t& units) {
    // With scale 2, "0.05" becomes "0" + "05" = 5 units and "2" becomes "2" + "00" = 200 units.
    // ".5" and "5." pass, a lone "." does not, and a second point stays in the fraction, where the
    // digit test finds it. The limit of 18 digits keeps the number below 10^18, so neither
    // std::stoull nor the additions in AddDecimals can overflow.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || int(fraction.size()) > scale ||
        (whole + fraction).find_first_not_of("0123456789") != std::string::npos ||
        whole.size() + size_t(scale) > 18)
        return false;
    const std::string digits = whole + fraction + std::string(size_t(scale) - fraction.size(), '0');
    units = digits.empty() ? 0 : std::stoull(digits);
    return true;
}

// The number of digits after the point: 2 for "0.05", 0 for "5" and for "5.".
int Decimals(const std::string& text) {
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : int(text.size() - point - 1);
}

// "0.1", "0.05..0.2:0.05" (0.05, 0.1, 0.15, 0.2: counted in whole units of the finest
// decimal, so that no value drifts as repeated additions of 0.05 would).
void AddDecimals(const OptionRule& rule, const std::string& item, SweepAxis& axis) {
    const size_t dots = item.find("..");
    if (dots == std::string::npos) {
        axis.AddText(DecimalValue(rule, item, item));
        return;
    }
    const size_t colon = item.find(':', dots);
    const std::string first = item.substr(0, dots);
    const std::string last =
        item.substr(dots + 2, colon == std::string::npos ? std::string::npos : colon - dots - 2);
    // Unlike a range of whole numbers, a decimal range has no default step; a missing one is
    // refused below.
    const std::string step = colon == std::string::npos ? "" : item.substr(colon + 1);
    // The finest of the three sets the unit, so that first, last and step all become whole
    // numbers: 0.05..0.2:0.05 has scale 2 and counts from 5 to 20 in steps of 5.
    const int scale = std::max({Decimals(first), Decimals(last), Decimals(step)});
    uint64_t a = 0, b = 0, s = 0;
    if (step.empty() || !ScaledDecimal(first, scale, a) || !ScaledDecimal(last, scale, b) ||
        !ScaledDecimal(step, scale, s))
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item +
                             "' needs FIRST..LAST:STEP, three decimal numbers with a point, no "
                             "sign and no exponent");
    if (s == 0 || b < a)
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item +
                             "' needs FIRST <= LAST and a STEP above 0");
    if ((b - a) / s >= MaxDecimalRange)
        throw SweepPlanError(std::string(rule.name) + ": the range '" + item + "' is too long");
    for (uint64_t units = a; units <= b; units += s) {
        std::string digits = std::to_string(units);
        // Puts the point back, after padding with zeros so that a digit stands before it: 5 units
        // at scale 2 become "005" and then "0.05". DecimalValue then checks each value against the
        // setting's range and brings it to the same form as a value given alone, so that AddText
        // recognises repeats.
        if (digits.size() <= size_t(scale)) digits.insert(0, size_t(scale) + 1 - digits.size(), '0');
        if (scale > 0) digits.insert(digits.size() - size_t(scale), ".");
        axis.AddText(DecimalValue(rule, digits, item));
    }
}

using Wide = unsigned __int128;

// True when `value` is one of first, first + step, ... (count values).
bool InProgression(Wide value, Wide first, Wide step, Wide count) {
    // The first test guards the subtraction after it, which would wrap round for a value below
    // `first`. `step` must not be 0.
    return value >= first && (value - first) % step == 0 && (value - first) / step < count;
}

// The inverse of `a` modulo `m` (a and m coprime, m >= 1).
Wide Inverse(Wide a, Wide m) {
    // The extended Euclidean algorithm; the t values can turn negative, hence the signed type. For
    // a = 2 and m = 5 it ends with t0 = -2, which the last line brings to 3, and 2 * 3 = 6 is 1
    // modulo 5. For m = 1 the loop does not run and the result is 0.
    __int128 r0 = __int128(m), r1 = __int128(a % m), t0 = 0, t1 = 1;
    while (r1 != 0) {
        const __int128 q = r0 / r1;
        const __int128 r2 = r0 - q * r1, t2 = t0 - q * t1;
        r0 = r1, r1 = r2, t0 = t1, t1 = t2;
    }
    const __int128 mod = __int128(m);
    return Wide(((t0 % mod) + mod) % mod);
}

Wide Gcd(Wide a, Wide b) {
    while (b != 0) {
        const Wide r = a % b;
        a = b, b = r;
    }
    return a;
}

// True when the progressions a, a + s, ... (n values) and b, b + t, ... (m values) share a
// value: the common values are those of one progression with the least common multiple of
// the steps as its step, whose first at or above the larger start is compared with the smaller
// end.
bool Overlap(Wide a, Wide s, Wide n, Wide b, Wide t, Wide m) {
    // Traced for 1, 5, 9, 13, 17 and 3, 9, 15 (steps 4 and 6): the window is 3 to 15, g = 2, tg =
    // 3, rest = 1 and the inverse of 2 modulo 3 is 2, so k = 2 and common = 1 + 4 * 2 = 9. The
    // offset from 3 is 6, within the 12 of the window, so they overlap.
    if (n == 1) return InProgression(a, b, t, m);
    if (m == 1) return InProgression(b, a, s, n);
    const Wide lo = std::max(a, b), hi = std::min(a + s * (n - 1), b + t * (m - 1));
    if (lo > hi) return false;
    const Wide g = Gcd(s, t);
    const Wide difference = a > b ? a - b : b - a;
    // Differences between values of the two progressions change only by multiples of g, so starts
    // that differ by anything else never meet: 1, 3, 5 and 2, 4, 6 share nothing.
    if (difference % g != 0) return false;
    // a + s k = b (mod t): (s/g) k = (b - a)/g (mod t/g).
    const Wide tg = t / g;
    // (b - a) / g modulo tg, worked out without a negative number because Wide is unsigned; the
    // outer % tg turns a result of tg back into 0.
    const Wide rest = a <= b ? (difference / g) % tg : (tg - (difference / g) % tg) % tg;
    // Both factors are below tg, which fits 64 bits, so the product fits the 128 bits of Wide; in
    // uint64_t it could overflow.
    const Wide k = rest * Inverse((s / g) % tg, tg) % tg;
    const Wide common = a + s * k, step = s / g * t;
    // The distance from `lo` up to the first common value at or above it. `common` may lie on
    // either side of `lo`, so each case subtracts the smaller from the larger.
    const Wide offset = common >= lo ? (common - lo) % step : (step - (lo - common) % step) % step;
    return offset <= hi - lo;
}

// The most values of a range that repeats earlier values which are sorted out one by one.
constexpr uint64_t MaxRepeatingRange = 100000;

} // namespace

// `ends` holds running totals, so the first one above `index` marks its segment. With segments of
// 3 and 2 values, ends is 3, 5 and index 3 falls to the second segment at position 0. `index` must
// be below Count().
std::string SweepAxis::Value(uint64_t index) const {
    const size_t s = size_t(std::upper_bound(ends.begin(), ends.end(), index) - ends.begin());
    const Segment& segment = segments[s];
    if (!segment.number) return segment.text;
    const uint64_t within = index - (s == 0 ? 0 : ends[s - 1]);
    return std::to_string(segment.first + within * segment.step);
}

// Every segment is added here, which keeps `ends`, `singles` and `texts` in step with `segments`.
// The lookups are filled before the segment is moved from.
void SweepAxis::Append(Segment segment) {
    ends.push_back(Count() + segment.count);
    if (segment.number && segment.count == 1) singles.insert(segment.first);
    if (!segment.number) texts.insert(segment.text);
    segments.push_back(std::move(segment));
}

// A repeated text is dropped without an error and the first one keeps its place, so giving a flag
// twice adds no runs.
void SweepAxis::AddText(const std::string& text) {
    if (texts.count(text)) return;
    Segment segment;
    segment.text = text;
    Append(std::move(segment));
}

// Numbers standing alone are looked up in `singles`; only the longer ranges have to be gone
// through.
bool SweepAxis::HasNumber(uint64_t value) const {
    if (singles.count(value)) return true;
    return std::any_of(segments.begin(), segments.end(), [&](const Segment& s) {
        return s.number && s.count > 1 && InProgression(value, s.first, s.step, s.count);
    });
}

// A range that shares no value with earlier segments is stored whole. One that does is added value
// by value without the repeats: after 1..5, the range 3..8 adds only 6, 7 and 8. Since each value
// then takes a segment and a search of its own, longer ranges are refused in that case.
void SweepAxis::AddNumbers(uint64_t first, uint64_t step, uint64_t count, const std::string& item) {
    Segment range;
    range.number = true;
    range.first = first;
    range.step = count == 1 ? 1 : step;
    range.count = count;
    const bool repeats = std::any_of(segments.begin(), segments.end(), [&](const Segment& s) {
        return s.number && Overlap(s.first, s.step, s.count, first, range.step, count);
    });
    if (!repeats) {
        Append(std::move(range));
        return;
    }
    if (count > MaxRepeatingRange)
        throw SweepPlanError(option + ": the range '" + item +
                             "' repeats values given before it; give each value once");
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t value = first + i * range.step;
        if (HasNumber(value)) continue;
        Segment single;
        single.number = true;
        single.first = value;
        Append(std::move(single));
    }
}


// False for an unknown option as well as for a flag; Known tells the two apart.
bool SweepPlan::TakesValue(const std::string& option) {
    const OptionRule* rule = RuleOf(option);
    return rule && rule->kind != Kind::Flag;
}

bool SweepPlan::Known(const std::string& option) { return RuleOf(option) != nullptr; }

// Giving an option again extends its axis instead of replacing it; Override is what replaces. The
// rule is checked before Place, which can only rank options that are in Rules.
void SweepPlan::Add(const std::string& option, const std::string& value) {
    const OptionRule* rule = RuleOf(option);
    if (!rule) throw SweepPlanError("a sweep does not take '" + option + "'");
    SweepAxis& axis = Place(option);
    switch (rule->kind) {
    case Kind::Flag: axis.AddText(""); break;
    case Kind::Single: axis.AddText(value); break;
    case Kind::Shapes:
        for (const std::string& shape : Split(value, ',')) {
            if (shape.empty()) throw SweepPlanError("--net: an empty shape in '" + value + "'");
            axis.AddText(shape);
        }
        break;
    case Kind::Whole:
        for (const std::string& item : Split(value, ',')) AddRange(*rule, item, axis);
        break;
    case Kind::Decimal:
        for (const std::string& item : Split(value, ',')) AddDecimals(*rule, item, axis);
        break;
    }
}

// An option's rank is its row in Rules. The search stops at the first axis of the same or a later
// rank, which is either the option's own or the one that a new axis goes in front of, so the axes
// stay sorted whatever the order of the calls. The reference holds only until the next insertion.
SweepAxis& SweepPlan::Place(const std::string& option) {
    const auto rank = [](const std::string& name) { return RuleOf(name) - Rules; };
    auto it = std::find_if(axes.begin(), axes.end(),
                           [&](const SweepAxis& a) { return rank(a.option) >= rank(option); });
    if (it == axes.end() || it->option != option) it = axes.insert(it, SweepAxis(option));
    return *it;
}

// An axis in `later` replaces the whole axis here and is not merged with it: 10,20 overridden by
// 50 leaves just 50. Options that `later` lacks stay as they are.
void SweepPlan::Override(const SweepPlan& later) {
    for (const SweepAxis& axis : later.axes) Place(axis.option) = axis;
}

uint64_t SweepPlan::RunCount() const {
    uint64_t count = 1;
    for (const SweepAxis& axis : axes) {
        // Dividing the limit instead of multiplying the counts keeps the test itself from
        // overflowing. A plan without axes counts as one run, with no arguments.
        if (axis.Count() > MaxRuns / count)
            throw SweepPlanError("the sweep holds more than " + std::to_string(MaxRuns) + " runs");
        count *= axis.Count();
    }
    return count;
}

SweepRun SweepPlan::Run(uint64_t index) const {
    std::vector<uint64_t> picks(axes.size());
    // Reads the index as a number with one digit per axis, the last axis changing fastest. With 2
    // nets and 3 seeds, index 4 picks seed 4 % 3 = 1 and then net 1 % 2 = 1, the second of each.
    // The index should be below RunCount().
    for (size_t a = axes.size(); a-- > 0;) {
        picks[a] = index % axes[a].Count();
        index /= axes[a].Count();
    }
    SweepRun run;
    for (size_t a = 0; a < axes.size(); ++a) {
        run.args.push_back(axes[a].option);
        if (TakesValue(axes[a].option)) run.args.push_back(axes[a].Value(picks[a]));
    }
    run.id = RunId(run.args);
    return run;
}

// The zero byte after each argument marks where it ends, so that "ab", "c" and "a", "bc" get
// different ids. Its length is given because a string_view made from the literal alone would be
// empty. The first 16 hexadecimal digits are 64 bits of the digest, the form that RunIdNumber
// reads.
std::string RunId(const std::vector<std::string>& args) {
    Sha256 sha;
    for (const std::string& arg : args) {
        sha.Update(arg);
        sha.Update(std::string_view("\0", 1));
    }
    return sha.HexDigest().substr(0, 16);
}

// False for a blank line or a comment, with `option` and `value` left untouched. A '#' opens a
// comment only as the first character that is not a blank; further on it belongs to the option or
// value. An option standing alone gives an empty value.
bool ParseSweepLine(const std::string& line, std::string& option, std::string& value) {
    std::string text = line;
    // Lines of a file with Windows line ends still carry their "\r", which would otherwise become
    // part of the value and change the run's id.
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

// Nothing is special to a POSIX shell inside single quotes except the closing quote, so a quote in
// the word closes the text, adds an escaped one and opens it again: it's becomes 'it'\''s'. An
// empty word has to be quoted too, or it would vanish from the command line.
std::string ShellQuote(const std::string& word) {
    const bool plain = !word.empty() &&
        word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               "_-+=.,/:@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}
