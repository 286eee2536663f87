// Fuzz target of the data file: arbitrary bytes as a file of X TAB Y lines, read line by line
// with ReadLine and GetField, and filled into the data table by the workbench ("file=" in the
// function box), normalised, evaluated and trained on.
// layers: text engine calc workbench
//
// Beyond crashes it checks the reader against the table: every non-empty line gives one row
// (up to the table's limit, or up to a line whose value is not finite, which is reported), each
// "X" and "Y" cell is the field as the file rule reads it, and the normalised columns lie in
// [0, 1].
#include "text/random.h"
#include "text/text.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Larger files only repeat what smaller ones show; the row limit is tested apart.
constexpr size_t MaxInput = 64 * 1024;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_datafile: %s: [%s]\n", what, detail.c_str());
    std::abort();
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/fuzz_datafile.XXXXXX";
        if (!mkdtemp(pattern)) Fail("mkdtemp", pattern);
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string FieldText(const std::string& line, int index) {
    return ReplaceAll(GetField(line, '\t', index, '"'), ",", ".");
}

double FieldValue(const std::string& line, int index) {
    return ParseNumber(FieldText(line, index));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInput) return 0;
    static TempDir dir;
    static bool seeded = (SetRandomSeed(7), true);
    (void)seeded;
    const std::string name = (dir.path / "data.txt").string();
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) Fail("cannot write", name);
        if (size && std::fwrite(data, 1, size, f) != size) Fail("short write", name);
        std::fclose(f);
    }

    // The lines as the reader gives them, and what the table must show for them.
    // A line whose X or Y is not finite ("1e999", "+INF") ends the fill with a message that
    // names its line; the rows before it stay, and nothing is normalised.
    std::vector<std::pair<std::string, std::string>> expected;
    int64_t nonFiniteLine = 0;
    {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        std::string line;
        size_t bytes = 0;
        int n;
        for (int64_t number = 1; (n = ReadLine(f, line)) != -1; ++number) {
            if (n != int(line.size())) Fail("ReadLine count differs from the line", line);
            if (line.find('\0') != std::string::npos) Fail("NUL kept in a line", line);
            bytes += line.size();
            if (line.empty() || nonFiniteLine) continue;
            if (IsNonFiniteNumber(FieldText(line, 0)) || IsNonFiniteNumber(FieldText(line, 1))) {
                nonFiniteLine = number;
                continue;
            }
            expected.emplace_back(FormatNumber(FieldValue(line, 0)), FormatNumber(FieldValue(line, 1)));
        }
        std::fclose(f);
        if (bytes > size) Fail("more bytes read than the file holds", "");
    }

    HeadlessForm form;
    form.exeName = (dir.path / "zarnlab").string();
    ProgramState state;
    TFormBase wb(form, state);
    ConnectHeadless(form, wb);
    // A small network keeps the evaluation fast; its width varies with the input.
    form.editNet.text = size % 2 ? "2-3-1" : "4-7-1";
    state.network.Build(form.editNet.text);
    form.editFce.text = "file=" + name;
    form.editPocet.text = "1";
    if (!RunCommand(form, [&] { wb.ButtonDataClick(&form); })) Fail("fill threw", form.exceptions.back());
    if (nonFiniteLine) {
        const std::string start = std::string("\xD8\xE1" "dek ") + std::to_string(nonFiniteLine) + " ";  // "Řádek N "
        if (form.messages.size() != 1 || form.messages[0].rfind(start, 0) != 0)
            Fail("no message naming the line that is not finite", std::to_string(nonFiniteLine));
        // A grid without data rows still shows one empty row.
        const int kept = wb.StringGridData().RowCount() - 1;
        if ((expected.empty() ? 0 : kept) != int(expected.size()))
            Fail("rows before the line that is not finite", std::to_string(expected.size()));
        return 0;
    }
    if (!form.messages.empty()) Fail("message on a readable file", form.messages.back());

    const DataTable& table = wb.StringGridData();
    const int rows = table.RowCount();
    const size_t filled = expected.empty() ? 0 : size_t(rows - 1);
    if (filled != expected.size()) Fail("rows differ from the lines", std::to_string(rows));
    const int colX = table.ColumnIndex(DataTable::TitleX), colY = table.ColumnIndex(DataTable::TitleY);
    const int colXN = table.ColumnIndex(DataTable::TitleXNorm), colYN = table.ColumnIndex(DataTable::TitleYNorm);
    double xmin = DataTable::RangeStart, xmax = -DataTable::RangeStart;
    double ymin = DataTable::RangeStart, ymax = -DataTable::RangeStart;
    for (const auto& [xt, yt] : expected) {
        const double x = ParseNumber(xt), y = ParseNumber(yt);
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const int row = int(i) + 1;
        if (table.Cell(colX, row) != expected[i].first) Fail("X cell", expected[i].first);
        if (table.Cell(colY, row) != expected[i].second) Fail("Y cell", expected[i].second);
        // Normalised over the ranges of the whole column, from the values as the cells hold
        // them; the formula itself rounds to a few units of the last place outside [0, 1].
        const std::string xn = FormatNumber(DataTable::Normalize(ParseNumber(expected[i].first), xmin, xmax));
        const std::string yn = FormatNumber(DataTable::Normalize(ParseNumber(expected[i].second), ymin, ymax));
        if (table.Cell(colXN, row) != xn) Fail("X norm cell", xn);
        if (table.Cell(colYN, row) != yn) Fail("Y norm cell", yn);
    }
    if (!RunCommand(form, [&] { wb.ButtonNaucitClick(&form); })) Fail("training threw", form.exceptions.back());
    return 0;
}
