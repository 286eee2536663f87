#pragma once
// Records of a CSV text (RFC 4180), fed piece by piece: cells separated by one separator
// character, a cell in double quotes may hold separators, line ends and doubled quotes. Lines
// end with CR LF, LF or CR; a line with nothing on it is no record; NUL bytes are dropped.
// Strict about quotes: a quote inside an unquoted cell, anything but a separator or a line end
// after a closing quote, and a quote still open at the end are faults, and the reading stops
// at the first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int64_t line = 0;               // the line the record begins on, from 1
    std::vector<std::string> cells; // as written, quotes taken off
};

class CsvReader {
public:
    enum class Fault { None, QuoteInCell, TextAfterQuote, QuoteNotClosed };
    struct Failure {
        Fault fault = Fault::None;
        int64_t line = 0; // where it was found, from 1
        int column = 0;   // the cell's place in its record, from 1
    };
    // Gives true to go on, false to stop reading.
    using OnRecord = std::function<bool(const CsvRecord&)>;

    // `separator` 0: a ';' outside quotes on the first line that is not empty makes it ';'
    // (the spreadsheets of decimal-comma locales write so), otherwise it is ','.
    explicit CsvReader(OnRecord onRecord, char separator = 0);

    // Reads on; false once the reading has stopped (a fault, or onRecord said so), after which
    // further bytes are ignored.
    bool Feed(std::string_view bytes);
    // The end of the text: the last record, or the fault of a quote left open.
    bool Finish();

    // The separator in use; 0 while the first line is still being looked for.
    char Separator() const { return separator; }
    const Failure& Failed() const { return failure; }

private:
    enum class State { CellStart, Unquoted, Quoted, QuoteInQuoted, AfterQuote };

    void Step(char c);
    void LineEnd();
    void EndCell();
    void EndRecord();
    void Fail(Fault fault);
    void Detect();

    OnRecord onRecord;
    char separator;
    bool stopped = false;
    Failure failure;
    // Until the separator is known, the first line's bytes wait here.
    std::string waiting;
    bool waitingQuoted = false;

    State state = State::CellStart;
    bool afterCr = false; // an LF right after this CR ends no further line
    int64_t line = 1;
    CsvRecord record;
    std::string cell;
    bool recordHasText = false; // anything but a line end since the record began
};
