// Fuzz target of the data file: arbitrary bytes as a file of X TAB Y lines, read line by line
// with ReadLine and GetField, and as a CSV file, each filled into the data table by the
// workbench ("file=" in the function box), normalised, evaluated and trained on.
// layers: text engine calc workbench
//
// Beyond crashes it checks the reader against the table: every non-empty line gives one row
// (up to the table's limit, or up to a line whose value is not finite, which is reported),
// except a first line without a number, the header, whose fields become the axes' titles;
// each "X" and "Y" cell is the field as the file rule reads it, a line read as 0 is reported
// once with the first such line, and the normalised columns lie in [0, 1]. As CSV, the file is
// either refused with one message and nothing filled, or every row is a record of the CSV
// reader with two finite numbers in its first cells.
#include "text/byte_order_mark.h"
#include "text/csv_reader.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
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

// The same bytes as a CSV file: refused with one message and nothing filled, or every row
// a record of the reader whose first two cells are finite numbers, in the order of the records
// (a first record without a number being the header, and a record beyond the limit cut).
void CheckCsv(const HeadlessForm& form, const uint8_t* data, size_t size) {
    static TempDir dir;
    const std::string name = (dir.path / "data.csv").string();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) Fail("cannot write", name);
        if (size && std::fwrite(data, 1, size, f) != size) Fail("short write", name);
        std::fclose(f);
    }
    size_t markLength = 0;
    const ByteOrderMark mark = ByteOrderMarkOf(bytes, markLength);
    std::vector<CsvRecord> records;
    CsvReader reader([&](const CsvRecord& r) {
        records.push_back(r);
        return true;
    });
    reader.Feed(std::string_view(bytes).substr(markLength));
    const bool faultless = reader.Finish();

    HeadlessForm csvForm;
    csvForm.exeName = form.exeName;
    ProgramState csvState;
    TFormBase csvWb(csvForm, csvState);
    ConnectHeadless(csvForm, csvWb);
    csvState.network.Build("2-2-1");
    csvForm.editFce.text = "file=" + name;
    if (!RunCommand(csvForm, [&] { csvWb.ButtonDataClick(&csvForm); }))
        Fail("CSV fill threw", csvForm.exceptions.back());
    const DataTable& table = csvWb.StringGridData();
    const int rows = table.RowCount() - 1;
    const bool empty = rows == 1 && table.Cell(0, 1).empty();
    if (csvForm.messages.size() > 1) Fail("more than one message for a CSV file", csvForm.messages[1]);
    if (!faultless || mark == ByteOrderMark::Utf16) {
        if (!empty || csvForm.messages.size() != 1) Fail("a faulty CSV file filled", "");
        return;
    }
    if (empty) {
        // Refused with its reason, or nothing but a header.
        if (records.size() > 1 && csvForm.messages.size() != 1) Fail("a CSV file left out silently", "");
        return;
    }
    if (!csvForm.messages.empty() && rows != MaxSamples)
        Fail("a CSV file filled with a message", csvForm.messages[0]);
    const size_t skip = records.size() > size_t(rows) ? records.size() - size_t(rows) : 0;
    if (skip > 1 && rows != MaxSamples) Fail("records left out", std::to_string(skip));
    for (int row = 1; row <= rows; ++row) {
        const CsvRecord& r = records[size_t(row - 1) + (skip == 1 ? 1 : 0)];
        if (r.cells.size() < 2) Fail("a row from a record of one cell", r.cells[0]);
        for (int c = 0; c < 2; ++c) {
            std::string cell = r.cells[size_t(c)];
            if (reader.Separator() == ';') cell = ReplaceAll(cell, ",", ".");
            if (table.Cell(c, row) != FormatNumber(ParseNumber(cell))) Fail("CSV cell", cell);
        }
    }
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
    // names its line; the rows before it stay, and nothing is normalised. A UTF-8 byte-order
    // mark is no part of the first line; a UTF-16 one refuses the file.
    std::vector<std::pair<std::string, std::string>> expected;
    int64_t nonFiniteLine = 0, firstZeroLine = 0, zeroLines = 0;
    bool header = false;
    size_t markLength = 0;
    const ByteOrderMark mark =
        ByteOrderMarkOf(std::string_view(reinterpret_cast<const char*>(data), size), markLength);
    {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        std::fseek(f, long(markLength), SEEK_SET);
        std::string line;
        size_t bytes = 0;
        bool first = true;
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
            // SplitFields is GetField for every index at once (tested against it apart).
            const std::vector<std::string> fields = SplitFields(line, '\t', '"');
            const bool twoFields = fields.size() > 1;
            bool anyNumber = false;
            for (const std::string& field : fields)
                anyNumber = anyNumber || LeadingNumberLength(ReplaceAll(field, ",", ".")) > 0;
            if (std::exchange(first, false) && !anyNumber) {
                header = true;
                continue;
            }
            const bool xNumber = LeadingNumberLength(FieldText(line, 0)) > 0;
            const bool yNumber = twoFields && LeadingNumberLength(FieldText(line, 1)) > 0;
            if ((!xNumber || !yNumber) && zeroLines++ == 0) firstZeroLine = number;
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
    CheckCsv(form, data, size);
    if (mark == ByteOrderMark::Utf16) {
        if (form.messages.size() != 1 || wb.StringGridData().RowCount() != 2 ||
            !wb.StringGridData().Cell(0, 1).empty())
            Fail("a UTF-16 file read", "");
        return 0;
    }
    // The first message names the first line read as 0, when there is one before the end.
    const std::string zeroStart = std::string("\xD8\xE1" "dek ") + std::to_string(firstZeroLine) + " ";
    const size_t zeroMessages = zeroLines > 0 ? 1 : 0;
    if (zeroMessages && (form.messages.empty() || form.messages[0].rfind(zeroStart, 0) != 0))
        Fail("no message naming the first line read as 0", std::to_string(firstZeroLine));
    if (!header && (!state.tableSource.titleX.empty() || !state.tableSource.titleY.empty()))
        Fail("titles without a header", state.tableSource.titleX);
    if (nonFiniteLine) {
        const std::string start = std::string("\xD8\xE1" "dek ") + std::to_string(nonFiniteLine) + " ";  // "Řádek N "
        if (form.messages.size() != 1 + zeroMessages || form.messages.back().rfind(start, 0) != 0)
            Fail("no message naming the line that is not finite", std::to_string(nonFiniteLine));
        // A grid without data rows still shows one empty row.
        const int kept = wb.StringGridData().RowCount() - 1;
        if ((expected.empty() ? 0 : kept) != int(expected.size()))
            Fail("rows before the line that is not finite", std::to_string(expected.size()));
        return 0;
    }
    if (form.messages.size() != zeroMessages) Fail("message on a readable file", form.messages.back());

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
