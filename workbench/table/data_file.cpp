#include "workbench/table/data_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

#include "text/byte_order_mark.h"
#include "text/cp1250.h"
#include "text/csv_reader.h"
#include "text/file_open.h"
#include "text/line_splitter.h"
#include "text/sha256.h"
#include "text/text.h"
#include "workbench/messages.h"

namespace {

constexpr char Quote = '"';
constexpr char Tab = '\t';
// A field quoted in a message is cut after this many bytes: a line of a binary file may be long.
constexpr size_t ShownFieldLength = 60;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Shown(const std::string& field) {
    if (field.size() <= ShownFieldLength) return field;
    return field.substr(0, ShownFieldLength) + "...";
}

bool HoldsNumber(const std::string& field) {
    return LeadingNumberLength(ReplaceAll(field, ",", ".")) > 0;
}

// A header: a record of which no field holds a number.
bool IsHeader(const std::vector<std::string>& fields) {
    for (const std::string& field : fields)
        if (HoldsNumber(field)) return false;
    return true;
}

// A header's text as a title, blanks around it dropped. A text that is valid UTF-8 beyond
// ASCII (as today's editors and spreadsheets write, with a byte-order mark or without) comes
// into Windows-1250; other bytes are taken as Windows-1250 already.
std::string Title(std::string_view field) {
    const std::string text(Trimmed(field));
    bool ascii = true;
    for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string converted;
    if (!ascii && Utf8ToCp1250(text, converted)) return converted;
    return text;
}

// What the fill of a text of lines has seen.
class LinesFill {
public:
    LinesFill(DataTable& table, const std::string& shownPath, SamplingResult& result)
        : table(table), shownPath(shownPath), result(result),
          colX(table.ColumnIndex(DataTable::TitleX)), colY(table.ColumnIndex(DataTable::TitleY)) {}

    void Feed(std::string_view bytes) {
        splitter.Feed(bytes, [this](const std::string& line) { Line(line); });
    }
    void Finish() {
        splitter.Finish([this](const std::string& line) { Line(line); });
        if (zeroLines == 0) return;
        result.readAsZero = zeroMissingY
                                ? messages::MissingYReadAsZero(zeroLine, shownPath, zeroLines)
                                : messages::ValueReadAsZero(zeroLine, shownPath, zeroField,
                                                            Shown(zeroText), zeroLines);
    }

private:
    void Line(const std::string& line) {
        ++lineNumber;
        if (done || line.empty()) return;
        if (samples == MaxSamples) return Stop(messages::TooManySamples(MaxSamples));
        const std::vector<std::string> fields = SplitFields(line, Tab, Quote);
        const bool hasY = fields.size() > 1;
        const std::string xt = ReplaceAll(fields[0], ",", ".");
        const std::string yt = hasY ? ReplaceAll(fields[1], ",", ".") : std::string();
        // A value that is not finite would scale the whole column to nothing, or read as 0.
        if (IsNonFiniteNumber(xt) || IsNonFiniteNumber(yt)) {
            result.complete = false;
            return Stop(messages::DataRowNotFinite(lineNumber, shownPath, xt, yt));
        }
        if (std::exchange(firstLine, false) && IsHeader(fields)) {
            result.source.titleX = Title(fields[0]);
            result.source.titleY = hasY ? Title(fields[1]) : std::string();
            return;
        }
        const bool xNumber = LeadingNumberLength(xt) > 0;
        if (!xNumber || !hasY || LeadingNumberLength(yt) == 0) {
            if (zeroLines++ == 0) {
                zeroLine = lineNumber;
                zeroMissingY = xNumber && !hasY;
                zeroField = xNumber ? "Y" : "X";
                zeroText = xNumber ? (hasY ? fields[1] : std::string()) : fields[0];
            }
        }
        const int row = table.NextDataRow();
        table.SetCell(colX, row, FormatNumber(ParseNumber(xt)));
        table.SetCell(colY, row, FormatNumber(ParseNumber(yt)));
        ++samples;
    }

    void Stop(Message message) {
        result.message = std::move(message);
        done = true;
    }

    DataTable& table;
    const std::string& shownPath;
    SamplingResult& result;
    int colX, colY;
    LineSplitter splitter;
    int64_t lineNumber = 0;
    int samples = 0;
    bool done = false, firstLine = true;
    // The lines read as 0: how many, and the first one.
    int64_t zeroLines = 0, zeroLine = 0;
    bool zeroMissingY = false;
    const char* zeroField = "";
    std::string zeroText;
};

// The columns that X and Y come from, 0-based; found once the first record is known.
struct CsvColumns {
    int x = 0, y = 1;
};

// What the fill of a CSV file has seen; the samples wait here until the whole file has been
// read, since a fault anywhere refuses it whole.
class CsvFill {
public:
    CsvFill(const std::string& shownPath, const std::string& columns, SamplingResult& result)
        : shownPath(shownPath), columns(columns), result(result),
          reader([this](const CsvRecord& record) { return Record(record); }) {}

    void Feed(std::string_view bytes) { reader.Feed(bytes); }

    // Fills the table, unless the file was refused.
    void Finish(DataTable& table) {
        reader.Finish();
        const CsvReader::Failure& failure = reader.Failed();
        if (failure.fault != CsvReader::Fault::None && !refused) {
            const char* fault =
                failure.fault == CsvReader::Fault::QuoteInCell
                    ? QT_TRANSLATE_NOOP("Messages", "uvozovka uvnitř buňky, která uvozovkou nezačíná")
                : failure.fault == CsvReader::Fault::TextAfterQuote
                    ? QT_TRANSLATE_NOOP("Messages", "za uzavírací uvozovkou pokračuje buňka")
                    : QT_TRANSLATE_NOOP("Messages", "uvozovka otevřená do konce souboru");
            Refuse(messages::CsvQuoteFault(failure.line, shownPath, failure.column, fault));
        }
        if (refused) {
            result.source.titleX.clear();
            result.source.titleY.clear();
            return;
        }
        if (samples.empty()) return;
        const int colX = table.ColumnIndex(DataTable::TitleX);
        const int colY = table.ColumnIndex(DataTable::TitleY);
        table.ReserveRows(static_cast<int>(samples.size()) + 1);
        for (const auto& [x, y] : samples) {
            const int row = table.NextDataRow();
            table.SetCell(colX, row, FormatNumber(x));
            table.SetCell(colY, row, FormatNumber(y));
        }
    }

private:
    bool Record(const CsvRecord& record) {
        if (!columnsKnown) {
            if (IsHeader(record.cells)) {
                for (const std::string& cell : record.cells) header.push_back(Title(cell));
                return ResolveColumns(nullptr);
            }
            if (!ResolveColumns(&record)) return false;
        }
        if (samples.size() == static_cast<size_t>(MaxSamples)) {
            result.message = messages::TooManySamples(MaxSamples);
            return false;
        }
        double x = 0, y = 0;
        if (!Value(record, chosen.x, x) || !Value(record, chosen.y, y)) return false;
        samples.emplace_back(x, y);
        return true;
    }

    // The columns from the names after the file's name, against the header (or, without one,
    // the first record's width); false, with the file refused, when they cannot be found.
    bool ResolveColumns(const CsvRecord* first) {
        columnsKnown = true;
        const size_t width = first != nullptr ? first->cells.size() : header.size();
        if (header.size() >= 1) result.source.titleX = header[0];
        if (header.size() >= 2) result.source.titleY = header[1];
        if (columns.empty()) return true;
        std::vector<std::string> names;
        CsvReader namesReader([&](const CsvRecord& r) {
            names = r.cells;
            return true;
        }, ',');
        if (!namesReader.Feed(columns) || !namesReader.Finish() || names.size() != 2)
            return Refuse(messages::CsvColumnsMalformed(shownPath, columns));
        int found[2];
        for (int i = 0; i < 2; ++i) {
            const std::string name(Trimmed(names[i]));
            if (name.empty()) return Refuse(messages::CsvColumnsMalformed(shownPath, columns));
            found[i] = -1;
            if (name.find_first_not_of("0123456789") == std::string::npos) {
                const size_t number = name.size() <= 9 ? std::stoul(name) : 0;
                if (number >= 1 && number <= width) found[i] = static_cast<int>(number) - 1;
            } else if (header.empty()) {
                return Refuse(messages::CsvNoHeader(shownPath, name));
            } else {
                for (size_t c = 0; c < header.size() && found[i] < 0; ++c)
                    if (header[c] == name) found[i] = static_cast<int>(c);
            }
            if (found[i] < 0) return Refuse(messages::CsvNoSuchColumn(shownPath, name));
        }
        chosen = {found[0], found[1]};
        result.source.titleX = header.empty() ? std::string() : header[chosen.x];
        result.source.titleY = header.empty() ? std::string() : header[chosen.y];
        return true;
    }

    // The column as the messages name it: its number, and its header's name when there is one.
    std::string ColumnName(int column) const {
        std::string name = std::to_string(column + 1);
        if (static_cast<size_t>(column) < header.size() && !header[column].empty())
            name += " (" + header[column] + ")";
        return name;
    }

    bool Value(const CsvRecord& record, int column, double& value) {
        if (static_cast<size_t>(column) >= record.cells.size())
            return Refuse(messages::CsvColumnMissing(record.line, shownPath, ColumnName(column)));
        const std::string& cell = record.cells[column];
        const std::string_view text = Trimmed(cell);
        if (text.empty()) return Refuse(messages::CsvCellEmpty(record.line, shownPath, ColumnName(column)));
        // The decimal comma belongs to files separated by ';'.
        const std::string number =
            reader.Separator() == ';' ? ReplaceAll(text, ",", ".") : std::string(text);
        if (LeadingNumberLength(number) != number.size() || IsNonFiniteNumber(number))
            return Refuse(messages::CsvCellNotNumber(record.line, shownPath, ColumnName(column),
                                                     Shown(cell)));
        value = ParseNumber(number);
        return true;
    }

    bool Refuse(Message message) {
        result.message = std::move(message);
        refused = true;
        samples.clear();
        return false;
    }

    const std::string& shownPath;
    const std::string& columns;
    SamplingResult& result;
    CsvReader reader;
    bool columnsKnown = false, refused = false;
    std::vector<std::string> header;
    CsvColumns chosen;
    std::vector<std::pair<double, double>> samples;
};

} // namespace

DataFileName SplitDataFileName(const std::string& text) {
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos && IsCsvName(std::string_view(text).substr(0, colon)))
        return {text.substr(0, colon), text.substr(colon + 1)};
    return {text, ""};
}

bool IsCsvName(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view end = name.substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return end[0] == '.' && lower(end[1]) == 'c' && lower(end[2]) == 's' && lower(end[3]) == 'v';
}

SamplingResult SampleDataFile(DataTable& table, const std::string& path,
                              const std::string& shownPath, const std::string& columns) {
    ResetTable(table);
    SamplingResult result;
    if (!path.empty()) {
        // As it is found now: a later change of the workbench's folder does not change it.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        result.source.dataFile = ec ? path : absolute.lexically_normal().string();
    }
    std::unique_ptr<std::FILE, FileCloser> file;
    const int fd = OpenRegularFile(path);
    if (fd >= 0) {
        file.reset(fdopen(fd, "rb"));
        if (!file) close(fd);
    }
    if (!file) {
        result.message = messages::CannotOpenFile(shownPath);
        return result;
    }
    const bool csv = IsCsvName(path);
    std::optional<LinesFill> lines;
    std::optional<CsvFill> cells;
    bool utf16 = false;
    Sha256 digest;
    std::vector<char> buffer(64 * 1024);
    for (bool first = true;; first = false) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (n == 0) break;
        std::string_view bytes(buffer.data(), n);
        digest.Update(bytes);
        if (first) {
            size_t markLength = 0;
            const ByteOrderMark mark = ByteOrderMarkOf(bytes, markLength);
            bytes.remove_prefix(markLength);
            utf16 = mark == ByteOrderMark::Utf16;
            if (csv) cells.emplace(shownPath, columns, result);
            else lines.emplace(table, shownPath, result);
        }
        // The rest of a file that is not read any further still goes into the digest.
        if (utf16) continue;
        if (cells) cells->Feed(bytes);
        else lines->Feed(bytes);
    }
    // A read that failed part-way must not pass for the end of the file: the lines read before
    // it stay (a CSV file is refused whole), and no digest names bytes that were not all read.
    if (std::ferror(file.get())) {
        if (lines) lines->Finish();
        if (result.message.Empty()) result.message = messages::ReadFailed(shownPath);
        return result;
    }
    result.source.dataSha256 = digest.HexDigest();
    if (utf16) {
        result.message = messages::DataFileUtf16(shownPath);
        return result;
    }
    if (cells) cells->Finish(table);
    if (lines) lines->Finish();
    return result;
}
