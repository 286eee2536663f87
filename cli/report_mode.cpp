// zarnlab-cli report: sweeps' records ranked by configuration, as a table and a chart.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "cli/arguments.h"
#include "cli/modes.h"
#include "sweep/results_file.h"
#include "sweep/run_record.h"
#include "sweep/sweep_report.h"
#include "text/cp1250.h"
#include "text/file_open.h"
#include "text/text.h"

#ifdef ZARN_HAVE_CHART
#include "cli/chart_request.h"
#endif

namespace {

// Ranks the run records of one or more results files by a chosen error and prints the groups as a
// table, with a chart if asked. The arguments become a ReportOptions; Report then feeds each
// file's records into one SweepReport, settles the error key, and takes the groups once from it.
// Table and chart both work from that same vector of groups, so they agree on order and content.
// The key has to be settled before the groups are taken, and reading has to be finished before a
// default key can be chosen. The table goes to standard output, while messages and the note on
// what was left out go to standard error.
struct ReportOptions {
    CliRequest request = CliRequest::Run;
    // Unset: the validation part's one-step error when the records have it (runs with
    // --validation), else ErrorKeys' first.
    std::string errorKey;
    // Empty means no chart is drawn.
    std::string chart;
    // In the order given; "-" stands for standard input. A Run request has at least one.
    std::vector<std::string> files;
};

// The handlers below capture `o` by reference and fill it while ReadArguments walks the arguments,
// so `o` must outlive that call.
ReportOptions ParseReportOptions(const std::vector<std::string>& args) {
    ReportOptions o;
    CliSyntax syntax;
    syntax.options = {
        {"--error", [&](const std::string& v) {
             const std::vector<std::string>& keys = ErrorKeys();
             const std::vector<std::string>& forecasting = ForecastErrorKeys();
             // A key from either list is accepted, though the message spells out only the first
             // list and points to --help for the other.
             if (std::find(keys.begin(), keys.end(), v) == keys.end() &&
                 std::find(forecasting.begin(), forecasting.end(), v) == forecasting.end()) {
                 std::string names;
                 for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + key;
                 throw BadValue("needs one of " + names + ", not '" + v +
                                "' (or a key of forecasting records: see --help)");
             }
             o.errorKey = v;
         }},
        {"--chart", [&](const std::string& v) { o.chart = FileName(v); }},
    };
    syntax.operand = [&](const std::string& file) { o.files.push_back(file); };
    syntax.unknown = "unknown report option";
    o.request = ReadArguments(args, syntax);
    // Checked only for a run, so that a request for the help or the version needs no file.
    if (o.request == CliRequest::Run && o.files.empty())
        throw UsageError("report needs at least one RESULTS file");
    return o;
}

// Reads every record of `fd` into the report, counting what it skipped. Gives 0 or the errno
// of a failed read.
int ReadRecords(int fd, SweepReport& report, ResultsSkips& skips) {
    // What Add returns for a record is handed back to ReadResults, while lines it passes over are
    // counted in `skips`.
    return ReadResults(fd, [&](nlohmann::json& record) { return report.Add(record); }, skips);
}

// Standard input as RESULTS: a file, a pipe, a terminal or /dev/null (nothing to read), not a
// device that never ends (/dev/zero, /dev/urandom).
bool IsReadableInput(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return true;
    // On Linux the character device 1:3 is /dev/null. Any other character device has to be a
    // terminal to pass; directories and block devices fail both tests.
    const bool null = S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && minor(info.st_rdev) == 3;
    return null || isatty(fd) == 1;
}

// The singular is for exactly 1, so 0 takes the plural.
std::string Count(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The report's last line when it left anything out: what and why, or "" for nothing.
std::string SkippedText(uint64_t stopped, uint64_t failed, const std::string& errorKey,
                        const ResultsSkips& skips) {
    // Whole runs left out and input lines skipped are gathered apart, since each list gets its own
    // verb in the sentence.
    std::vector<std::string> runs, lines;
    if (stopped) runs.push_back(Count(stopped, "stopped run", "stopped runs") +
                                " (a resumed sweep runs them again)");
    if (failed)
        runs.push_back(Count(failed, "run that failed or has no ", "runs that failed or have no ") +
                       errorKey);
    if (skips.overLong)
        lines.push_back(Count(skips.overLong, "line", "lines") + " longer than " +
                        std::to_string(MaxRecordLineBytes >> 20) + " MiB");
    if (skips.nonFinite)
        lines.push_back(Count(skips.nonFinite, "line", "lines") +
                        " with NaN or Infinity, which are no JSON numbers");
    if (skips.notRecords)
        lines.push_back(Count(skips.notRecords, "line that is no run record",
                              "lines that are no run records"));
    // Joins as in prose: three parts a, b, c give "a, b and c", two give "a and b", and one stands
    // alone.
    auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i)
            text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
        return text;
    };
    std::string text;
    if (!runs.empty()) text = "left out " + join(runs);
    // The semicolon appears only when both lists have something to say.
    if (!lines.empty()) text += (text.empty() ? "" : "; ") + std::string("skipped ") + join(lines);
    return text.empty() ? text : "zarnlab-cli: report " + text + "\n";
}

std::string Number(double value) { return Cp1250ToUtf8(FormatNumber(value)); }

// The groups as a table: one row each, the columns padded to their widest cell.
std::string Table(const std::vector<SweepGroup>& groups, const std::string& errorKey) {
    const std::vector<std::string> keys = SweepReport::VaryingKeys(groups);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> title = {"rank"};
    title.insert(title.end(), keys.begin(), keys.end());
    for (const char* column : {"runs", "failed", "mean", "spread", "best", "best_seed"})
        title.push_back(column);
    // Counted from the end because the number of key columns varies: "mean" is fourth from last.
    // With two varying keys the title has 9 cells and index 5 is replaced, after rank, two keys,
    // runs and failed. A column added behind "mean" shifts this.
    title[title.size() - 4] = "mean_" + errorKey;
    rows.push_back(title);
    for (size_t g = 0; g < groups.size(); ++g) {
        const SweepGroup& group = groups[g];
        std::vector<std::string> row = {std::to_string(g + 1)};
        // A group whose configuration lacks the key passes a JSON null to ConfigText, so the row
        // keeps its cell and the columns stay aligned.
        for (const std::string& key : keys)
            row.push_back(ConfigText(group.config.value(key, nlohmann::json())));
        // Without points there is no mean, spread or best to show; those cells become "-" but the
        // row stays.
        const bool any = !group.points.empty();
        row.push_back(std::to_string(group.points.size()));
        row.push_back(std::to_string(group.failed));
        row.push_back(any ? Number(group.mean) : "-");
        row.push_back(any ? Number(group.spread) : "-");
        row.push_back(any ? Number(group.best.error) : "-");
        // A best run may have no recorded seed, which also shows as "-".
        row.push_back(any && group.best.seed ? std::to_string(*group.best.seed) : "-");
        rows.push_back(row);
    }
    // Widths in characters, not bytes: texts may hold Czech letters.
    auto width = [](const std::string& s) {
        // Counts every byte except UTF-8 continuation bytes (binary 10xxxxxx). "č" is C4 8D: C4
        // counts, 8D does not, so its width is 1.
        return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::vector<size_t> widths(title.size(), 0);
    // The title is among the rows, so a column is at least as wide as its heading. Each row must
    // have as many cells as the title, or `widths` is indexed past its end.
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Two spaces part the columns: in a column 5 wide, a cell of 3 gets 4 spaces. The last
            // cell gets none, so no line ends in padding.
            if (c + 1 < row.size()) line += std::string(widths[c] - width(row[c]) + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

// Gives false once the reason is on standard error, so the caller only has to set the exit status.
// A build without the chart always ends that way.
bool DrawReportChart(const std::vector<SweepGroup>& groups, [[maybe_unused]] const ReportOptions& o) {
#ifdef ZARN_HAVE_CHART
    // Taken from all groups, including those skipped below, so the labels use the same keys as the
    // table's columns.
    const std::vector<std::string> keys = SweepReport::VaryingKeys(groups);
    ChartRequest request;
    request.kind = ChartRequest::Kind::Sweep;
    request.path = o.chart;
    request.errorTitle = o.errorKey;
    std::vector<SweepChartColumn>& columns = request.columns;
    for (const SweepGroup& group : groups) {
        if (group.points.empty()) continue;
        SweepChartColumn column;
        column.label = ConfigLabel(group.config, keys);
        for (const SweepPoint& p : group.points) column.errors.push_back(p.error);
        column.mean = group.mean;
        columns.push_back(std::move(column));
    }
    std::string error;
    if (DrawChart(request, error)) return true;
    std::fprintf(stderr, "%s\n", Cp1250ToUtf8(error).c_str());
#else
    (void)groups;
    std::fprintf(stderr, "zarnlab-cli: --chart: this zarnlab-cli was built without the chart "
                         "(it needs the window's Qt 6 Charts build)\n");
#endif
    return false;
}

} // namespace

namespace {

// Takes the options by value because it fills in the error key when none was given.
int Report(ReportOptions o) {
    // With no --error this key is provisional: which default applies depends on the records, which
    // are not read yet.
    SweepReport report(o.errorKey.empty() ? ErrorKeys().front() : o.errorKey);
    ResultsSkips skips;
    for (const std::string& file : o.files) {
        const bool input = file == "-";
        const std::string name = input ? "standard input" : "'" + file + "'";
        int fd = STDIN_FILENO, err = 0;
        if (input) {
            // EINVAL marks an input refused by its kind; the message below turns it into its own
            // advice.
            if (!IsReadableInput(fd)) err = EINVAL;
        } else if ((fd = OpenRegularFile(file)) < 0) {
            err = errno;
        }
        if (err == 0) {
            err = ReadRecords(fd, report, skips);
            // Standard input is not opened here and so is not closed here.
            if (!input) close(fd);
        }
        if (err != 0) {
            const std::string reason = input && err == EINVAL ? "a device; give a file or a pipe"
                                                              : OpenRegularFileReason(err);
            std::fprintf(stderr, "zarnlab-cli: cannot read %s (%s)\n", name.c_str(),
                         reason.c_str());
            // One unreadable file ends the report before anything is printed, so a ranking never
            // silently lacks a file that was named.
            return ExitMessage;
        }
    }
    // One record with the forecasting key is enough to choose it. The report was built with the
    // other default, so it must be told to rank anew before Groups is called.
    if (o.errorKey.empty() && report.AnyRecordHas(ForecastErrorKeys().front())) {
        o.errorKey = ForecastErrorKeys().front();
        report.RankBy(o.errorKey);
    } else if (o.errorKey.empty()) {
        // The report already ranks by this key; only the name for the heading and messages is
        // filled in.
        o.errorKey = ErrorKeys().front();
    }
    const std::vector<SweepGroup> groups = report.Groups();
    const bool anyError = std::any_of(groups.begin(), groups.end(),
                                      [](const SweepGroup& g) { return !g.points.empty(); });
    const std::string table = Table(groups, o.errorKey);
    std::fwrite(table.data(), 1, table.size(), stdout);
    uint64_t failed = 0;
    for (const SweepGroup& g : groups) failed += uint64_t(g.failed);
    const std::string skipped = SkippedText(report.StoppedRuns(), failed, o.errorKey, skips);
    int status = ExitOk;
    // The table is printed even so, with its failed counts, but no chart is attempted, as it would
    // have no column.
    if (!anyError) {
        std::fprintf(stderr, "zarnlab-cli: no finished run has the error '%s'\n",
                     o.errorKey.c_str());
        status = ExitMessage;
    } else if (!o.chart.empty() && !DrawReportChart(groups, o)) {
        status = ExitMessage;
    }
    // Written last and whatever the status; an empty text prints nothing.
    std::fputs(skipped.c_str(), stderr);
    return status;
}

} // namespace

// Parsing stands outside the try, so a UsageError goes on to the caller. Only running out of
// memory during the report itself is turned into a message and an exit status here.
int RunReport(const std::vector<std::string>& args) {
    const ReportOptions o = ParseReportOptions(args);
    if (const auto answered = Answer(o.request, CliMode::Report)) return *answered;
    try {
        return Report(o);
    } catch (const std::bad_alloc&) {
        std::fputs("zarnlab-cli: report: not enough memory for the records\n", stderr);
        return ExitMessage;
    }
}
