// zarnlab-cli report: sweeps' records ranked by configuration, as a table and a chart.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/arguments.h"
#include "cli/modes.h"
#include "sweep/run_record.h"
#include "sweep/sweep_report.h"
#include "text/cp1250.h"
#include "text/text.h"

#ifdef ZARN_HAVE_CHART
#include "cli/chart_request.h"
#endif

namespace {

struct ReportOptions {
    CliRequest request = CliRequest::Run;
    std::string errorKey = ErrorKeys().front();
    std::string chart;
    std::vector<std::string> files;
};

ReportOptions ParseReportOptions(const std::vector<std::string>& args) {
    ReportOptions o;
    CliSyntax syntax;
    syntax.options = {
        {"--error", [&](const std::string& v) { o.errorKey = v; }},
        {"--chart", [&](const std::string& v) { o.chart = FileName(v); }},
    };
    syntax.operand = [&](const std::string& file) { o.files.push_back(file); };
    syntax.unknown = "unknown report option";
    o.request = ReadArguments(args, syntax);
    if (o.request == CliRequest::Run && o.files.empty())
        throw UsageError("report needs at least one RESULTS file");
    return o;
}

// Reads every record of the stream; lines that are not records are skipped.
void ReadRecords(std::istream& in, SweepReport& report) {
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof() || line.empty() || line.front() != '{') continue; // a torn last line too
        if (const auto record = ParseRecordLine(line)) report.Add(*record);
    }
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
    title[title.size() - 4] = "mean_" + errorKey;
    rows.push_back(title);
    for (size_t g = 0; g < groups.size(); ++g) {
        const SweepGroup& group = groups[g];
        std::vector<std::string> row = {std::to_string(g + 1)};
        for (const std::string& key : keys)
            row.push_back(ConfigText(group.config.value(key, nlohmann::json())));
        const bool any = !group.points.empty();
        row.push_back(std::to_string(group.points.size()));
        row.push_back(std::to_string(group.failed));
        row.push_back(any ? Number(group.mean) : "-");
        row.push_back(any ? Number(group.spread) : "-");
        row.push_back(any ? Number(group.best.error) : "-");
        row.push_back(any && group.best.seed ? std::to_string(*group.best.seed) : "-");
        rows.push_back(row);
    }
    // Widths in characters, not bytes: texts may hold Czech letters.
    auto width = [](const std::string& s) {
        return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::vector<size_t> widths(title.size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(widths[c] - width(row[c]) + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

bool DrawReportChart(const std::vector<SweepGroup>& groups, [[maybe_unused]] const ReportOptions& o) {
#ifdef ZARN_HAVE_CHART
    const std::vector<std::string> keys = SweepReport::VaryingKeys(groups);
    ChartRequest request;
    request.kind = ChartRequest::Kind::Sweep;
    request.path = o.chart;
    request.errorTitle = o.errorKey;
    std::vector<SweepChartColumn>& columns = request.columns;
    for (const SweepGroup& group : groups) {
        if (group.points.empty()) continue;
        SweepChartColumn column;
        for (const std::string& key : keys) {
            if (!column.label.empty()) column.label += ' ';
            column.label += ConfigText(group.config.value(key, nlohmann::json()));
        }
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

int RunReport(const std::vector<std::string>& args) {
    const ReportOptions o = ParseReportOptions(args);
    if (const auto answered = Answer(o.request, CliMode::Report)) return *answered;
    SweepReport report(o.errorKey);
    for (const std::string& file : o.files) {
        if (file == "-") {
            ReadRecords(std::cin, report);
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zarnlab-cli: cannot read '%s'\n", file.c_str());
            return ExitMessage;
        }
        ReadRecords(in, report);
    }
    const std::vector<SweepGroup> groups = report.Groups();
    const bool anyError = std::any_of(groups.begin(), groups.end(),
                                      [](const SweepGroup& g) { return !g.points.empty(); });
    const std::string table = Table(groups, o.errorKey);
    std::fwrite(table.data(), 1, table.size(), stdout);
    if (!anyError) {
        std::fprintf(stderr, "zarnlab-cli: no finished run has the error '%s'\n",
                     o.errorKey.c_str());
        return ExitMessage;
    }
    if (!o.chart.empty() && !DrawReportChart(groups, o)) return ExitMessage;
    return ExitOk;
}
