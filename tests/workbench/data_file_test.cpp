// Reading a data file into the table: the header, the lines read as 0, CSV files with either
// separator, quoted fields, empty cells, named columns, byte-order marks and line ends; what
// the fill hands on (the file's absolute name, its digest, the header's titles) and what the
// chart's axes are then called.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/process.h"
#include "text/cp1250.h"
#include "text/sha256.h"
#include "workbench/messages.h"
#include "workbench/table/data_file.h"
#include "workbench_fixture.h"

namespace {

// One file and what its fill must give: the bytes are written to disk, sampled into a fresh table
// and compared with the expected cells, titles and messages.
struct FileCase {
    const char* what;
    std::string name;    // the file's name; ".csv" (any case) is read as CSV
    std::string columns; // named after ':' in the function box, "" for none
    std::string bytes;
    // Expected as the table's texts, so a decimal comma in the file appears as a point. An empty
    // list means that the table keeps its single blank data row.
    std::vector<std::pair<const char*, const char*>> rows; // "X" and "Y" cells
    std::string titleX, titleY;                            // UTF-8
    std::string said; // UTF-8: the messages of the fill, one a line; "" for none
};

// Joins the warning about lines read as 0 and the closing message, in that order, so that one
// comparison also catches a message too many. The texts are held in Windows-1250 and converted to
// match the UTF-8 literals of the cases.
std::string Said(const SamplingResult& r) {
    std::string text;
    for (const Message* m : {&r.readAsZero, &r.message})
        if (!m->Empty()) text += Cp1250ToUtf8(FormatMessage(*m)) + "\n";
    return text;
}

TEST(DataFile, LinesAndCsvFilesAsTheyAreRead) {
    const std::string five = "a\tb\n" + std::string("x\t1\n") + "x\t1\n" + "x\t1\n" + "x\t1\n" + "x\t1\n";
    // Begins with a blank because it follows the sentence that gives the reason.
    const std::string nothing = " Nic se nenačetlo.\n";
    const FileCase cases[] = {
        // ---- lines of X TAB Y
        {"a header gives the titles", "d.txt", "", "year\tvalue\n1990\t5\n1991\t6,5\n",
         {{"1990", "5"}, {"1991", "6.5"}}, "year", "value", ""},
        {"a quoted header, blanks around it", "d.txt", "", "\"Rok\"\t  \"Hodnota (mm)\" \n1\t2\n",
         {{"1", "2"}}, "Rok", "\"Hodnota (mm)\"", ""},
        {"a header only", "d.txt", "", "X\tY\r\n", {}, "X", "Y", ""},
        {"a field with a number is no header", "d.txt", "", "X\t1\n2\t3\n", {{"0", "1"}, {"2", "3"}},
         "", "", "Řádek 1 souboru d.txt: X 'X' není číslo, čteno jako 0 (1 řádek)\n"},
        {"lines read as 0 are counted, the first named", "d.txt", "",
         "1\t2\n2\tn/a\n3\t\n4\n5\t5\n", {{"1", "2"}, {"2", "0"}, {"3", "0"}, {"4", "0"}, {"5", "5"}},
         "", "", "Řádek 2 souboru d.txt: Y 'n/a' není číslo, čteno jako 0 (3 řádky)\n"},
        {"a first such line without Y", "d.txt", "", "1\t2\n\n7\n", {{"1", "2"}, {"7", "0"}}, "", "",
         "Řádek 3 souboru d.txt: chybí Y, čteno jako 0 (1 řádek)\n"},
        {"five lines", "d.txt", "", five, {{"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}, {"0", "1"}},
         "a", "b", "Řádek 2 souboru d.txt: X 'x' není číslo, čteno jako 0 (5 řádků)\n"},
        {"a leading number is a number", "d.txt", "", "1\t2abc\n", {{"1", "2"}}, "", "", ""},
        {"a UTF-8 mark and header, CR LF", "d.txt", "", "\xEF\xBB\xBFměsíc\tteplota\r\n1\t2\r\n",
         {{"1", "2"}}, "měsíc", "teplota", ""},
        {"a UTF-8 mark before a number", "d.txt", "", "\xEF\xBB\xBF" "1\t2\n", {{"1", "2"}}, "", "", ""},
        {"a Windows-1250 header stays", "d.txt", "", "m\xEC" "s\xED" "c\tY\n1\t2\n", {{"1", "2"}}, "měsíc",
         "Y", ""},
        {"UTF-16 is refused", "d.txt", "", std::string("\xFF\xFE" "1\0\t\0" "2\0", 8), {}, "", "",
         "Soubor d.txt je v kódování UTF-16; uložte jej jako UTF-8 nebo Windows-1250. Nic se "
         "nenačetlo.\n"},
        {"a text file's colon is its name", "d.txt:1,2", "", "1\t2\n", {{"1", "2"}}, "", "", ""},
        // ---- CSV, separated by ','
        {"commas, a header, CR LF", "d.csv", "", "year,value\r\n1990,5\r\n1991,6.5\r\n",
         {{"1990", "5"}, {"1991", "6.5"}}, "year", "value", ""},
        {"quoted fields", "d.csv", "", "\"x, a\",\"y \"\"b\"\"\"\n\"1\",\"2.5\"\n3,4\n",
         {{"1", "2.5"}, {"3", "4"}}, "x, a", "y \"b\"", ""},
        {"a line end inside quotes", "d.csv", "", "\"long\r\nname\",y\n1,2\n3,\n",
         {}, "", "", "Řádek 4 souboru d.csv, sloupec 2 (y): prázdná buňka." + nothing},
        {"empty lines and blanks around numbers", "d.CSV", "", "\n 1 , 2 \n\n3,4", {{"1", "2"}, {"3", "4"}},
         "", "", ""},
        {"an empty cell refuses the file", "d.csv", "", "x,y\n1,2\n3,\n", {}, "", "",
         "Řádek 3 souboru d.csv, sloupec 2 (y): prázdná buňka." + nothing},
        {"a word refuses the file", "d.csv", "", "x,y\n1,2\n3,abc\n", {}, "", "",
         "Řádek 3 souboru d.csv, sloupec 2 (y): 'abc' není konečné číslo." + nothing},
        {"no decimal comma with commas", "d.csv", "", "1,\"2,5\"\n", {}, "", "",
         "Řádek 1 souboru d.csv, sloupec 2: '2,5' není konečné číslo." + nothing},
        {"nan is no number", "d.csv", "", "1,nan\n", {}, "", "",
         "Řádek 1 souboru d.csv, sloupec 2: 'nan' není konečné číslo." + nothing},
        {"beyond the double range", "d.csv", "", "1,2\n2,1e999\n", {}, "", "",
         "Řádek 2 souboru d.csv, sloupec 2: '1e999' není konečné číslo." + nothing},
        {"a missing column", "d.csv", "", "1\n", {}, "", "",
         "Řádek 1 souboru d.csv nemá sloupec 2." + nothing},
        {"a quote inside a cell", "d.csv", "", "1,2\n3,4\"5\n", {}, "", "",
         "Řádek 2 souboru d.csv, sloupec 2: uvozovka uvnitř buňky, která uvozovkou nezačíná." + nothing},
        {"text after a closing quote", "d.csv", "", "\"1\"x,2\n", {}, "", "",
         "Řádek 1 souboru d.csv, sloupec 1: za uzavírací uvozovkou pokračuje buňka." + nothing},
        {"a quote left open", "d.csv", "", "1,2\n\"3,4\n5,6\n", {}, "", "",
         "Řádek 2 souboru d.csv, sloupec 1: uvozovka otevřená do konce souboru." + nothing},
        // ---- CSV, separated by ';' with decimal commas
        {"semicolons and decimal commas", "d.csv", "", "rok;hodnota\n1990;5,5\n1991;-1,25e1\n",
         {{"1990", "5.5"}, {"1991", "-12.5"}}, "rok", "hodnota", ""},
        {"a UTF-8 mark, semicolons, CR LF", "d.csv", "", "\xEF\xBB\xBFx;\"y;z\"\r\n1;2\r\n",
         {{"1", "2"}}, "x", "y;z", ""},
        {"a point in a semicolon file", "d.csv", "", "1;2.5\n", {{"1", "2.5"}}, "", "", ""},
        // ---- named columns
        {"by the header's names", "d.csv", "value,year", "year,value,other\n1990,5,7\n1991,6,8\n",
         {{"5", "1990"}, {"6", "1991"}}, "value", "year", ""},
        {"by numbers", "d.csv", "3,1", "year,value,other\n1990,5,7\n", {{"7", "1990"}}, "other",
         "year", ""},
        {"quoted names", "d.csv", "\"a,b\",c", "\"a,b\",c\n1,2\n", {{"1", "2"}}, "a,b", "c", ""},
        {"numbers without a header", "d.csv", "3,2", "1,2,3\n4,5,6\n", {{"3", "2"}, {"6", "5"}}, "",
         "", ""},
        {"a column beyond the record", "d.csv", "1,4", "1,2,3\n", {}, "", "",
         "Soubor d.csv nemá sloupec '4'." + nothing},
        {"a name without a header", "d.csv", "year,value", "1,2\n", {}, "", "",
         "Soubor d.csv nemá záhlaví, sloupec 'year' v něm nelze najít podle názvu." + nothing},
        {"a name the header lacks", "d.csv", "year,price", "year,value\n1,2\n", {}, "", "",
         "Soubor d.csv nemá sloupec 'price'." + nothing},
        {"one name is not two", "d.csv", "year", "year,value\n1,2\n", {}, "", "",
         "Za názvem souboru d.csv mají být dva sloupce, X a Y, oddělené čárkou (názvy ze záhlaví "
         "nebo čísla od 1), ne 'year'." + nothing},
    };
    zarn_test::TempDir temp{"zarn_data_file"};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (temp.Path() / c.name).string();
        // Binary mode writes line ends, marks and zero bytes exactly as given. The temporary
        // stream closes at the end of the statement, so the file is complete before it is read,
        // and a file of the same name from an earlier case is replaced.
        std::ofstream(path, std::ios::binary) << c.bytes;
        DataTable t;
        // The path is what gets opened and recorded; the short name is what the messages show.
        const SamplingResult r = SampleDataFile(t, path, c.name, c.columns);
        // Holds for refused files as well: complete does not mean that samples were loaded.
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(Said(r), c.said);
        // Row 0 holds the titles and is not counted. A table without samples still has one data
        // row, hence 1 for an empty list. A wrong count ends the whole test, since the loop below
        // would read rows that are not there.
        ASSERT_EQ(t.RowCount() - 1, c.rows.empty() ? 1 : int(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Columns are found by title, and sample i sits in row i + 1, below the title row.
            EXPECT_EQ(t.Cell(t.ColumnIndex("X"), int(i) + 1), c.rows[i].first) << i;
            EXPECT_EQ(t.Cell(t.ColumnIndex("Y"), int(i) + 1), c.rows[i].second) << i;
        }
        // The remaining row must be blank, not "0", which would look like a sample that was read.
        if (c.rows.empty()) {
            EXPECT_EQ(t.Cell(t.ColumnIndex("X"), 1), "");
        }
        EXPECT_EQ(r.source.titleX, Win1250(c.titleX));
        EXPECT_EQ(r.source.titleY, Win1250(c.titleY));
        // The file's name and digest are handed on even when the file is refused. The digest
        // covers the raw bytes, with any byte-order mark and the original line ends.
        EXPECT_EQ(r.source.dataFile, path);
        EXPECT_EQ(r.source.dataSha256, Sha256Hex(c.bytes));
    }
}

TEST(DataFile, TheFunctionBoxNamesTheColumnsOfACsvFileOnly) {
    // A colon separates the columns only directly after a name ending in ".csv", in any letter
    // case. In "dir:x/data.CSV:2,1" the first colon therefore stays in the name, and in
    // "a.csv:b.csv:1,2" the split is at the last one. A colon with nothing after it is dropped.
    const struct {
        const char *text, *name, *columns;
    } cases[] = {
        {"data.csv:year,value", "data.csv", "year,value"},
        {"dir:x/data.CSV:2,1", "dir:x/data.CSV", "2,1"},
        {"data.csv", "data.csv", ""},
        {"data.csv:", "data.csv", ""},
        {"data.txt:1,2", "data.txt:1,2", ""},
        {"a.csv:b.csv:1,2", "a.csv:b.csv", "1,2"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const DataFileName n = SplitDataFileName(c.text);
        EXPECT_EQ(n.name, c.name) << c.text;
        EXPECT_EQ(n.columns, c.columns) << c.text;
    }
    EXPECT_TRUE(IsCsvName("a.Csv"));
    // The ending needs its dot: a file called just "csv" is not CSV.
    EXPECT_FALSE(IsCsvName("csv"));
    EXPECT_FALSE(IsCsvName("a.csv.txt"));
}

// The lines' limit holds for CSV too; the samples before it stay.
TEST(DataFile, ACsvFileStopsAtTheTablesLimit) {
    zarn_test::TempDir temp{"zarn_data_file"};
    std::string text = "x,y\n";
    // The bound is inclusive, so the file has MaxSamples + 1 records, one more than the table
    // takes.
    for (int i = 0; i <= MaxSamples; ++i) text += std::to_string(i) + ",1\n";
    const std::string path = (temp.Path() / "big.csv").string();
    std::ofstream(path, std::ios::binary) << text;
    DataTable t;
    const SamplingResult r = SampleDataFile(t, path, "big.csv");
    EXPECT_EQ(r.message, messages::TooManySamples(MaxSamples));
    // Unlike a bad cell, reaching the limit does not empty the table: the record over the limit is
    // left out and the earlier ones stay.
    EXPECT_EQ(t.RowCount() - 1, MaxSamples);
    // The digest is of the whole file, including the record that was not loaded.
    EXPECT_EQ(r.source.dataSha256, Sha256Hex(text));
}

// Through the function box: the columns named there, the header's titles on the chart's axes,
// the record's file named absolutely; a function after it gives the chart its own titles back.
TEST_F(WorkbenchTest, AHeadersTitlesNameTheChartsAxesUntilTheNextFill) {
    Start();
    // Semicolons separate the cells here, so "5,5" is one number. The third column lets the second
    // fill pick a different X.
    const std::string bytes = "year;\"rainfall (mm)\";station\n1990;5,5;1\n1991;6;2\n1992;7;3\n";
    WriteFile("rain.csv", bytes);
    // The function box gets a bare file name, which is resolved against the current folder.
    fs::current_path(dir);
    Fill("file=rain.csv:year,rainfall (mm)");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(form.messages.empty()) << form.messages.front();
    ASSERT_EQ(DataRows(), 3);
    EXPECT_EQ(Cell("X", 3), "1992");
    EXPECT_EQ(Cell("Y", 1), "5.5");
    EXPECT_EQ(form.axisTitles.x, "year");
    EXPECT_EQ(form.axisTitles.y, "rainfall (mm)");
    // The relative name must be recorded as an absolute path with links resolved, which matters
    // where the temporary folder is reached through a link.
    EXPECT_EQ(state.tableSource.dataFile, fs::weakly_canonical(dir / "rain.csv").string());
    EXPECT_EQ(state.tableSource.dataSha256, Sha256Hex(bytes));

    // Column 3 becomes X and column 2 becomes Y, so the last record, 1992;7;3, gives X = 3 and the
    // X axis takes the title "station".
    Fill("file=rain.csv:3,2");
    EXPECT_EQ(Cell("X", 3), "3");
    EXPECT_EQ(form.axisTitles.x, "station");

    // A function has neither a header nor a file, so titles and file name left from the previous
    // fill must be cleared.
    Fill("y=x");
    EXPECT_EQ(form.axisTitles.x, "");
    EXPECT_EQ(form.axisTitles.y, "");
    EXPECT_EQ(state.tableSource.dataFile, "");
}

// A refused CSV file leaves the empty table, evaluated as after a file that cannot be opened;
// the message is shown once.
TEST_F(WorkbenchTest, ARefusedCsvFileLeavesTheEmptyTableAndOneMessage) {
    Start();
    WriteFile("bad.csv", "x,y\n1,2\n3,\n");
    fs::current_path(dir);
    // Taken after Start, so that only the updates caused by the fill are counted.
    const int updates = form.series[0].updates;
    Fill("file=bad.csv");
    // Must hold before the first message is read below.
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0],
              Win1250("Řádek 3 souboru bad.csv, sloupec 2 (y): prázdná buňka. Nic se nenačetlo."));
    // The good record 1,2 came before the refused one and is not kept; the one data row is the
    // blank one.
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell("X", 1), "");
    // Shows that the evaluation ran: the blank X reads as 0, the range is then 0 to 0, and
    // normalizing over a range of no width gives 0.
    EXPECT_EQ(Cell("X norm", 1), "0");
    EXPECT_EQ(form.series[0].updates, updates + 1);
    // The header was readable, but the titles of a refused file must not reach the axes.
    EXPECT_EQ(form.axisTitles.x, "");
}

} // namespace
