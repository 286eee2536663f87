// Fuzz target of the CSV reader on its own: arbitrary bytes read whole and fed in pieces
// whose sizes the first byte chooses.
// layers: text
//
// Beyond crashes it checks that the pieces give the same records, line numbers, separator and
// fault as the whole text; that records begin on lines in ascending order within the text's
// lines; and that records written back (every cell quoted, quotes doubled, CR LF) read back as
// the same cells.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/csv_reader.h"

namespace {

struct Read {
    std::vector<CsvRecord> records;
    CsvReader::Failure failure;
    char separator = 0;
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_csv: %s\n", what);
    std::abort();
}

Read ReadPieces(std::string_view text, size_t step, char separator = 0) {
    Read read;
    CsvReader reader([&](const CsvRecord& r) {
        read.records.push_back(r);
        return true;
    }, separator);
    for (size_t at = 0; at < text.size(); at += step) reader.Feed(text.substr(at, step));
    reader.Finish();
    read.failure = reader.Failed();
    read.separator = reader.Separator();
    return read;
}

bool Same(const Read& a, const Read& b) {
    if (a.records.size() != b.records.size() || a.separator != b.separator) return false;
    if (a.failure.fault != b.failure.fault || a.failure.line != b.failure.line ||
        a.failure.column != b.failure.column)
        return false;
    for (size_t i = 0; i < a.records.size(); ++i)
        if (a.records[i].line != b.records[i].line || a.records[i].cells != b.records[i].cells)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 16 * 1024) return 0;
    const size_t step = 1 + data[0] % 13;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Read whole = ReadPieces(text, text.size() + 1);
    if (!Same(whole, ReadPieces(text, step))) Fail("pieces read otherwise than the whole");

    int64_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++lines;
    int64_t previous = 0;
    for (const CsvRecord& r : whole.records) {
        if (r.line <= previous || r.line > lines) Fail("a record's line out of order");
        if (r.cells.empty()) Fail("a record without cells");
        previous = r.line;
    }
    if (whole.failure.fault != CsvReader::Fault::None || whole.records.empty()) return 0;

    std::string written;
    for (const CsvRecord& r : whole.records) {
        for (size_t c = 0; c < r.cells.size(); ++c) {
            if (c > 0) written += whole.separator;
            written += '"';
            for (const char ch : r.cells[c]) {
                if (ch == '"') written += '"';
                written += ch;
            }
            written += '"';
        }
        written += "\r\n";
    }
    const Read again = ReadPieces(written, written.size() + 1, whole.separator);
    if (again.failure.fault != CsvReader::Fault::None || again.records.size() != whole.records.size())
        Fail("records written back do not read back");
    for (size_t i = 0; i < again.records.size(); ++i)
        if (again.records[i].cells != whole.records[i].cells) Fail("a cell written back reads otherwise");
    return 0;
}
