// Start-up, the glue commands and filling the data table from a function or a data file.
#include "calc/calc.h"
#include "workbench_fixture.h"

namespace {

// Start-up runs the whole chain of build, fill, normalise and evaluate, so these values are the
// ground that other tests stand on when they check that something changed or did not.
TEST_F(WorkbenchTest, StartUpBuildsTheDefaultNetworkAndFillsTheTableTwice) {
    Start();
    EXPECT_EQ(form.editNet.text, "4-7-1");
    EXPECT_EQ(form.labelSynapse.caption, "Synapse 35");
    EXPECT_EQ(form.labelCelkem.caption, "0");
    EXPECT_TRUE(form.checkBoxStart.checked);
    EXPECT_FALSE(form.checkBoxAuto.checked);
    EXPECT_EQ(state.BestError, 1e8);
    EXPECT_EQ(state.ProgramDir, dir.string());
    // These are the smallest width and height that FormCanResize later enforces.
    EXPECT_EQ(state.MinWidth, 735);
    EXPECT_EQ(state.MinHeight, 835);
    EXPECT_EQ(form.openDialog.initialDir, dir.string());
    EXPECT_EQ(form.saveDialog.initialDir, dir.string());
    EXPECT_EQ(form.openDialogData.initialDir, "");
    // ButtonBuildClick fills and evaluates, then FormCreate does it again; the series on demand
    // are left alone.
    EXPECT_EQ(form.gridChanges, 2);
    for (const ChartSeriesInfo& series : ChartSeriesList)
        EXPECT_EQ(form.series[series.index].updates, series.onDemand ? 0 : 2) << series.title;
    EXPECT_TRUE(form.messages.empty());

    EXPECT_EQ(DataRows(), 127);
    EXPECT_EQ(Table().ColCount(), 7);
    // Row 0 is the header, so the samples are counted from 1 and the last one is in row
    // DataRows().
    EXPECT_EQ(Table().FixedRows(), 1);
    EXPECT_EQ(Cell("X", 1), "0");
    EXPECT_EQ(Cell("X", 2), "0.1");
    EXPECT_EQ(Cell("X", 127), "12.6"); // 12.599999999999971 at 10 digits
    EXPECT_EQ(Cell("Y", 2), FormatNumber(std::sin(0.1)));
    EXPECT_EQ(Cell("X norm", 1), "0");
    EXPECT_EQ(Cell("X norm", 127), "1");
    const auto ranges = Table().DataRanges();
    // The range is taken from the numbers as the cells show them: the maximum is exactly 12.6 and
    // not the sum 12.599999999999971, which is why the last "X norm" is exactly 1.
    EXPECT_EQ(ranges.xmax, 12.6);
    EXPECT_EQ(Cell("Y norm", 127),
              FormatNumber(DataTable::Normalize(Number("Y", 127), ranges.ymin, ranges.ymax)));
    // The default network has 4 inputs, so rows 1 to 4 have no output and row 5 is the first that
    // does.
    EXPECT_EQ(Cell("Y norm out", 4), "");
    EXPECT_NE(Cell("Y norm out", 5), "");
    EXPECT_EQ(form.labelChyba.caption.rfind("Chyba Y out ", 0), 0u);
    EXPECT_EQ(form.labelChybaNW.caption.rfind("Chyba Y norm out ", 0), 0u);
}

TEST_F(WorkbenchTest, RangesGiveTheirSampleCounts) {
    struct Case {
        const char *from, *to, *step;
        int samples;
        const char* lastX;
    };
    // The end belongs to the range, so from 2 to 2 gives one sample. x grows by repeated addition
    // and rounding decides the last step: ten additions of 0.1 make 0.9999999999999999, still
    // within 1 and written as "1", so 0 to 1 has 11 samples.
    const Case cases[] = {
        {"0", "0.3", "0.1", 3, "0.2"}, // the fourth x, 0.30000000000000004, is above 0.3
        {"0", "1", "0.1", 11, "1"},      {"2", "2", "1", 1, "2"},      {"-1", "1", "0.5", 5, "1"},
        {"1.5e2", "152", "1", 3, "152"}, {" 3x", "4abc", "1", 2, "4"}, // leading numbers only
    };
    Start();
    for (const auto& c : cases) {
        Fill("y=x*2", c.from, c.to, c.step);
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        ASSERT_EQ(DataRows(), c.samples);
        EXPECT_EQ(Cell("X", c.samples), c.lastX);
        EXPECT_EQ(Cell("Y", c.samples), FormatNumber(2 * ParseNumber(c.lastX)));
        EXPECT_TRUE(form.messages.empty());
    }
}

// A range without samples is no error. The table keeps one data row whose X and Y are empty, and
// the normalised columns read that row as 0.
TEST_F(WorkbenchTest, FromAboveToLeavesOneEmptyNormalisedRow) {
    Start();
    const int updates = form.series[0].updates;
    Fill("y=x", "3", "2", "1");
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell("X", 1), "");
    EXPECT_EQ(Cell("Y", 1), "");
    EXPECT_EQ(Cell("X norm", 1), "0");
    EXPECT_EQ(Cell("Y norm", 1), "0");
    EXPECT_TRUE(form.messages.empty());
    EXPECT_EQ(form.series[0].updates, updates + 1); // evaluated all the same
    // With R = 2 and an input width of 4 there is nothing to average.
    EXPECT_EQ(form.labelChyba.caption, "");
    EXPECT_EQ(form.labelChybaNW.caption, "");
}

TEST_F(WorkbenchTest, FunctionErrorsStopTheFillWithTheirMessage) {
    struct Case {
        const char* function;
        std::string message;
        int rows;
    };
    // "sin(x)" computes a value but assigns no y, so fetching y fails after the formula has run;
    // "y=y+x" reads y before it has a value. Both fail at the first sample and leave the single
    // empty row, while the division fails later and keeps the three rows before it.
    const Case cases[] = {
        {"sin(x)", "ERROR MAKRO 12 - 'get y' - " + Win1250("Proměnná nenalezena."), 1},
        {"y=y+x", "ERROR MAKRO 11 - 'y=y+x' - " + Win1250("Neznámý identifikátor."), 1},
        // x = 0.3 (0.30000000000000004 written as 0.3) divides by zero at the fourth sample.
        {"y=1/(x-0.3)", "ERROR MAKRO 8 - 'y=1/(x-0.3)' - " + calcErrorTexts[8], 3},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        form.messages.clear();
        // A marker text, so that an empty label afterwards shows it was cleared and not merely
        // empty already.
        form.labelChyba.caption = "old";
        const int updates = form.series[2].updates;
        const int grid = form.gridChanges;
        Fill(c.function);
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0], c.message);
        EXPECT_EQ(DataRows(), c.rows);
        // The rows produced stay with X and Y only: no normalisation, no evaluation; the
        // error labels and the chart, which described the old table, follow it: empty.
        EXPECT_EQ(Cell("X norm", 1), "");
        EXPECT_EQ(Cell("Y norm", 1), "");
        EXPECT_EQ(form.labelChyba.caption, "");
        EXPECT_EQ(form.labelChybaNW.caption, "");
        EXPECT_FALSE(state.results.errors.Has());
        EXPECT_EQ(form.series[2].updates, updates + 1);
        for (const auto& series : form.series) EXPECT_TRUE(series.Points().empty());
        // The box showed the table as it stood.
        EXPECT_EQ(form.gridChanges, grid + 1);
    }
    // The table is still that of the last case. Its rows are x = 0, 0.1 and 0.2, and the first Y
    // is 1 / (0 - 0.3).
    EXPECT_EQ(Cell("X", 3), "0.2");
    EXPECT_EQ(Cell("Y", 1), FormatNumber(1 / -0.3));
}

// The "file=" prefix is matched with its case. The data file exists, so the error can come only
// from the text being evaluated as a formula.
TEST_F(WorkbenchTest, UpperCaseFilePrefixIsAFunctionText) {
    Start();
    WriteFile("data.txt", "1\t2\n");
    fs::current_path(dir);
    Fill("FILE=data.txt");
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0].rfind("ERROR MAKRO ", 0), 0u);
}

TEST_F(WorkbenchTest, DataFilesReadEveryLineEnd) {
    const char* ends[] = {"\r", "\n", "\r\n", "\n\r"};
    Start();
    for (const char* end : ends) {
        const std::string e = end;
        // The doubled line end puts an empty line between the samples, and it must not become a
        // row. For "\n\r" the pairs run into each other, and the result still has to be two rows.
        const std::string path = WriteFile("ends.txt", "1\t2" + e + e + "3,5\t-4" + e);
        Fill("file=" + path);
        SCOPED_TRACE(testing::PrintToString(e));
        ASSERT_EQ(DataRows(), 2);
        EXPECT_EQ(Cell("X", 1), "1");
        EXPECT_EQ(Cell("Y", 1), "2");
        EXPECT_EQ(Cell("X", 2), "3.5");
        EXPECT_EQ(Cell("Y", 2), "-4");
        EXPECT_EQ(Cell("X norm", 1), "0");
        EXPECT_EQ(Cell("X norm", 2), "1");
        // Normalising maps the column's smallest value to 0 and its largest to 1: Y holds 2 and
        // -4, so the first row gets 1 and the second 0.
        EXPECT_EQ(Cell("Y norm", 1), "1");
        EXPECT_EQ(Cell("Y norm", 2), "0");
    }
    EXPECT_TRUE(form.messages.empty());
}

TEST_F(WorkbenchTest, DataFileFieldsQuotesAndDecimalCommas) {
    struct Case {
        std::string line;
        const char *x, *y;
        std::string message; // "" for none: a field without a number is read as 0 and said
    };
    const Case cases[] = {
        {"\"1,5\"\t\"2\"", "1.5", "2", ""},
        // A TAB inside quotes does not split.
        {"\"a\tb\"\t7", "0", "7", "Řádek 2 souboru fields.txt: X 'a\tb' není číslo, čteno jako 0 (1 řádek)"},
        {"7", "7", "0", "Řádek 2 souboru fields.txt: chybí Y, čteno jako 0 (1 řádek)"},
        {"7\tY", "7", "0", "Řádek 2 souboru fields.txt: Y 'Y' není číslo, čteno jako 0 (1 řádek)"},
        {"1\t2\t3", "1", "2", ""},
        {"  4\t 1,25e1", "4", "12.5", ""},
        {"1,234,5\t0", "1.234", "0", ""},
        {"1.23456789012345\t-0.000012345678901", "1.23456789", "-1.23456789e-05", ""},
        {std::string("5\0\t6", 4), "5", "6", ""}, // NUL bytes are dropped
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        form.messages.clear();
        // The first line has no field with a number: the header.
        const std::string path = WriteFile("fields.txt", "X\tY\n" + c.line + "\n");
        fs::current_path(dir);
        Fill("file=fields.txt");
        ASSERT_EQ(DataRows(), 1);
        EXPECT_EQ(Cell("X", 1), c.x);
        EXPECT_EQ(Cell("Y", 1), c.y);
        // A column of width 0 cannot be scaled by division, so its normalised value is set to 0.
        EXPECT_EQ(Cell("X norm", 1), "0"); // one sample: a range of width 0
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        if (c.message.empty()) {
            EXPECT_TRUE(form.messages.empty()) << form.messages.front();
        } else {
            ASSERT_EQ(form.messages.size(), 1u);
            EXPECT_EQ(form.messages[0], Win1250(c.message));
        }
    }
}

TEST_F(WorkbenchTest, DataFileSkipsEmptyAndNulOnlyLines) {
    Start();
    // The literal has 11 characters, so the length of 12 takes in its terminating NUL as well: the
    // content ends with a line of one NUL and no line end, which must not count as a sample
    // either.
    Fill("file=" + WriteFile("nul.txt", std::string("\0\0\n\n5\t6\r\n\r\n", 12)));
    ASSERT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell("X", 1), "5");
    // An empty file can be opened, so there is no message; the result is the same single empty row
    // as for a range without samples.
    Fill("file=" + WriteFile("empty.txt", ""));
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell("X", 1), "");
    EXPECT_EQ(Cell("X norm", 1), "0");
    EXPECT_TRUE(form.messages.empty());
}

TEST_F(WorkbenchTest, DataFileNameIsWindows1250InTheFunctionBox) {
    Start();
    // The file's name on disk is UTF-8, while the function box holds Windows-1250 bytes, so the
    // fill has to convert the name back before it opens the file.
    const std::string utf8Name = "data_\xC5\x99\xC3\xA1.txt"; // data_řá.txt
    WriteFile(utf8Name, "1\t2\n3\t4\n");
    fs::current_path(dir);
    Fill("file=" + Win1250(utf8Name));
    EXPECT_TRUE(form.messages.empty());
    EXPECT_EQ(DataRows(), 2);
    EXPECT_EQ(Cell("X", 2), "3");
}

TEST_F(WorkbenchTest, UnreadableDataFileIsReportedAndTheEmptyTableEvaluated) {
    Start();
    fs::current_path(dir);
    fs::create_directory(dir / "folder");
    // A missing file, a folder and no name at all give the same message, with the name quoted as
    // it was typed, even when it is empty.
    const std::string names[] = {"missing.txt", "folder", ""};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        form.messages.clear();
        const int updates = form.series[0].updates;
        Fill("file=" + name);
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0], Win1250("Nelze otevřít soubor '") + name + "'.");
        EXPECT_EQ(DataRows(), 1);
        EXPECT_EQ(Cell("X norm", 1), "0");
        EXPECT_EQ(Cell("Y norm", 1), "0");
        // The failure is reported and the fill still runs to its end, so the chart is updated and
        // no longer shows the earlier table.
        EXPECT_EQ(form.series[0].updates, updates + 1);
    }
}

TEST_F(WorkbenchTest, ChoosingADataFileReadsItFromItsFolder) {
    Start();
    const std::string path = WriteFile("folder/data.txt", "1\t5\n2\t6\n3\t7\n");
    form.openDialogData.answers.push_back(path);
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonSouborClick(&form); }));
    // The box gets the bare file name without its folder. It can be found again only because the
    // chosen folder is kept in the state, so the two have to be set together.
    EXPECT_EQ(form.editFce.text, "file=data.txt");
    // The relative name is found in the chosen file's folder, which becomes the workbench's
    // current folder; the process's own does not move.
    EXPECT_EQ(state.currentDir, (dir / "folder").string());
    EXPECT_EQ(fs::current_path(), oldCwd);
    EXPECT_EQ(DataRows(), 3);
    EXPECT_EQ(Cell("Y", 3), "7");

    // Cancelling changes nothing.
    const int grid = form.gridChanges;
    // The second dialog is cancelled: the file name stays and the table is not filled again.
    form.openDialogData.answers.push_back(std::nullopt);
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonSouborClick(&form); }));
    EXPECT_EQ(form.editFce.text, "file=data.txt");
    EXPECT_EQ(form.gridChanges, grid);
}

TEST_F(WorkbenchTest, ADataFileNameOutsideWindows1250IsRefused) {
    Start();
    const std::string path = WriteFile("data_\xE6\x97\xA5.txt", "1\t2\n"); // data_日.txt
    form.openDialogData.answers.push_back(path);
    const int grid = form.gridChanges;
    EXPECT_FALSE(RunCommand(form, [&] { wb.ButtonSouborClick(&form); }));
    ASSERT_EQ(form.exceptions.size(), 1u);
    // The character has no place in Windows-1250 and appears as "?" in the message. Putting such a
    // name into the box would point to a different file, so the command stops before the box or
    // the table changes.
    EXPECT_NE(form.exceptions[0].find("'data_?.txt'"), std::string::npos);
    EXPECT_EQ(form.editFce.text, "y=sin(x)");
    EXPECT_EQ(form.gridChanges, grid);
}

TEST_F(WorkbenchTest, StepsThatNeverReachTheEndAreRefusedBeforeSampling) {
    struct Case {
        const char *from, *to, *step;
    };
    // "abc" and "" read as a step of 0. At 1e20 neighbouring doubles are 16384 apart, so adding 1
    // leaves x where it was, although the step is positive. From 0 to 0 also needs a step that
    // moves x, since the end belongs to the range and x would never pass it.
    const Case cases[] = {
        {"0", "1", "0"},       {"0", "1", "-0.1"}, {"0", "1", "abc"},
        {"1e20", "2e20", "1"}, {"0", "0", ""}, // what a network file without parameters leaves in
                                               // the boxes
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " step " + c.step);
        form.messages.clear();
        const int updates = form.series[0].updates;
        Fill("y=x", c.from, c.to, c.step);
        ASSERT_EQ(form.messages.size(), 1u);
        // The message shows the numbers as they were read and not as typed, so "abc" appears as 0.
        EXPECT_EQ(form.messages[0], Win1250("Krok X po (") + FormatNumber(ParseNumber(c.step)) +
                                        Win1250(") nezvětší X od ") +
                                        FormatNumber(ParseNumber(c.from)) + Win1250(" do ") +
                                        FormatNumber(ParseNumber(c.to)) +
                                        Win1250(", vzorkování by nikdy neskončilo."));
        // As with an unreadable file: the empty table is normalised and evaluated.
        EXPECT_EQ(DataRows(), 1);
        EXPECT_EQ(Cell("X", 1), "");
        EXPECT_EQ(Cell("X norm", 1), "0");
        EXPECT_EQ(form.series[0].updates, updates + 1);
    }
    // A range that gives no sample needs no step.
    form.messages.clear();
    // The start is already above the end, so no sample is taken and the step of 0 is never used.
    Fill("y=x", "1", "0", "0");
    EXPECT_TRUE(form.messages.empty());
}

const std::string TooManySamples =
    Win1250("Příliš mnoho vzorků: tabulka pojme nejvýše 1000000 vzorků, další byly vynechány.");

// The million-row tests are split so that each stays short under the sanitizers.
TEST_F(WorkbenchTest, SamplingTakesExactlyAMillionSamples) {
    Start();
    // The smallest network with an input and an output keeps the evaluation of a million rows
    // short.
    form.editNet.text = "1-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    // The range holds exactly as many samples as the table takes, so the limit is reached but not
    // passed and no message may appear.
    Fill("y=x", "1", "1000000", "1");
    EXPECT_TRUE(form.messages.empty());
    ASSERT_EQ(DataRows(), 1000000);
    EXPECT_EQ(Cell("X", 1000000), "1000000");
    EXPECT_EQ(Cell("X norm", 1000000), "1");
}

TEST_F(WorkbenchTest, SamplingStopsAfterAMillionSamples) {
    Start();
    form.editNet.text = "1-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    // The range would go on practically for ever, so only the limit ends it. It starts at 0, which
    // makes the last X 999999 and not 1000000.
    Fill("y=x", "0", "1e300", "1");
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0], TooManySamples);
    ASSERT_EQ(DataRows(), 1000000);
    EXPECT_EQ(Cell("X", 1000000), "999999");
    // What was sampled is normalised and evaluated.
    EXPECT_EQ(Cell("X norm", 1000000), "1");
    EXPECT_NE(Cell("Y norm out", 1000000), "");
    EXPECT_EQ(form.series[0].points.size() + form.series[1].points.size(), 1000001u);
}

TEST_F(WorkbenchTest, DataFilesStopAtAMillionSamples) {
    std::string lines;
    // X repeats the line's number, so the last row's X tells exactly which sample was the last one
    // taken.
    for (int i = 1; i <= 1000000; ++i)
        lines += std::to_string(i) + "\t1\n";
    Start();
    form.editNet.text = "1-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    // Empty lines do not count; the first sample beyond the million is refused.
    Fill("file=" + WriteFile("more.txt", lines + "\n\n1000001\t2\n"));
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0], TooManySamples);
    ASSERT_EQ(DataRows(), 1000000);
    EXPECT_EQ(Cell("X", 1000000), "1000000");
    EXPECT_EQ(Cell("X norm", 1000000), "1");
    EXPECT_NE(Cell("Y norm out", 1000000), "");
}

TEST_F(WorkbenchTest, KeyCommandsTurnCommaIntoPointAndEnterRefills) {
    using KeyCommand = void (TFormBase::*)(Sender, char&);
    // Each box is paired with its own key command, so the same keys can be tried on all four
    // through a pointer to member.
    struct Box {
        KeyCommand command;
        HeadlessEdit* edit;
    };
    Start();
    const Box boxes[] = {{&TFormBase::EditOdKeyPress, &form.editOd},
                         {&TFormBase::EditDoKeyPress, &form.editDo},
                         {&TFormBase::EditPoKeyPress, &form.editPo},
                         {&TFormBase::EditFceKeyPress, &form.editFce}};
    struct Key {
        char typed, received;
        bool fills;
    };
    // The command may change the key, since it receives it by reference. The comma becomes a
    // point, CR fills the table and is passed on, and LF does nothing. The byte E8, a letter in
    // Windows-1250, is negative where char is signed and must come through unchanged.
    const Key keys[] = {{',', '.', false}, {'\r', '\r', true},  {'5', '5', false},
                        {'.', '.', false}, {'\n', '\n', false}, {'\xE8', '\xE8', false}};
    for (const auto& box : boxes) {
        for (const auto& k : keys) {
            const int grid = form.gridChanges;
            char key = k.typed;
            // The parentheses are needed because the call binds more tightly than ".*".
            ASSERT_TRUE(RunCommand(form, [&] { (wb.*box.command)(&form, key); }));
            EXPECT_EQ(key, k.received);
            EXPECT_EQ(form.gridChanges, grid + (k.fills ? 1 : 0));
        }
    }
    // Enter fills from the boxes as they are at that moment.
    form.editDo.text = "1";
    char enter = '\r';
    wb.EditDoKeyPress(&form, enter);
    // With the start at 0 and the step at 0.1 from start-up, an end of 1 gives 11 samples.
    EXPECT_EQ(DataRows(), 11);
}

TEST_F(WorkbenchTest, TheWindowNeverShrinksBelowItsStartSize) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // Width and height are limited separately: 700 by 900 becomes 735 by 900, and a size already
    // large enough stays.
    const Case cases[] = {{700, 900, 735, 900},
                          {800, 800, 800, 835},
                          {100, 100, 735, 835},
                          {735, 835, 735, 835},
                          {1200, 1000, 1200, 1000}};
    Start();
    for (const auto& c : cases) {
        int w = c.width, h = c.height;
        // It starts as false so that the check sees the command set it, which it has to do even
        // when the size needs no change.
        bool resize = false;
        wb.FormCanResize(&form, w, h, resize);
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
        EXPECT_TRUE(resize);
    }
}

// An empty shape is accepted: the network has no layers, and the command, its refill of the table
// included, ends without an error.
TEST_F(WorkbenchTest, BuildingAnEmptyShapeGivesSynapseZero) {
    Start();
    form.editNet.text = "";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    EXPECT_EQ(form.labelSynapse.caption, "Synapse 0");
    EXPECT_EQ(state.network.layerCount, 0);
    EXPECT_TRUE(form.checkBoxStart.checked);
}

TEST_F(WorkbenchTest, ARefusedShapeLeavesAnEmptyNetworkAndSaysSo) {
    Start();
    form.editNet.text = "100000-100000-1";
    EXPECT_FALSE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    ASSERT_EQ(form.exceptions.size(), 1u);
    EXPECT_NE(form.exceptions[0].find("100000-100000-1"), std::string::npos);
    // The earlier network is gone after a refused shape. A refused load differs here, as it keeps
    // the network it found.
    EXPECT_EQ(state.network.layerCount, 0);
    EXPECT_EQ(form.labelSynapse.caption, "Synapse 0");
    EXPECT_EQ(form.labelCelkem.caption, "0");
}

TEST_F(WorkbenchTest, RunCommandShowsEveryEscapingErrorAndGoesOn) {
    struct Case {
        std::function<void()> command;
        std::string shown;
    };
    // The text of a std::exception is shown as it is, memory exhaustion gets a message of its own,
    // and a thrown value that is no exception gives an empty text. In each case RunCommand returns
    // false and the error goes no further.
    const Case cases[] = {
        {[] { throw ZarnError(Win1250("Chyba zápisu")); }, Win1250("Chyba zápisu")},
        {[] { throw std::runtime_error("plain"); }, "plain"},
        {[] { throw std::bad_alloc(); }, Win1250("Nedostatek paměti.")},
        {[] { throw 5; }, ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(RunCommand(form, c.command));
    ASSERT_EQ(form.exceptions.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(form.exceptions[i], cases[i].shown);
    // A command that succeeds after the failures returns true and adds nothing to the list.
    EXPECT_TRUE(RunCommand(form, [] {}));
    EXPECT_EQ(form.exceptions.size(), 4u);
}

TEST_F(WorkbenchTest, TimerRunsInsideAnOpenMessageBox) {
    // The window's timer keeps ticking in the box's event loop: a whole training run with
    // its evaluation may happen before the box returns.
    Start();
    form.checkBoxAuto.checked = true;
    form.editPocet.text = "3";
    int ticks = 0;
    // The hook runs while the message box is open, inside the fill that showed it, so the timer's
    // command works on whatever state that fill has reached. This is why a fill must leave the
    // table usable before it shows a message.
    form.onMessage = [&](const std::string&) {
        ++ticks;
        ASSERT_TRUE(RunCommand(form, [&] { wb.TimerTimer(&form); }));
    };
    // These three fills open one box each: for a file that cannot be read, for an error in the
    // function, and for a step that never reaches the end.
    Fill("file=missing.txt");
    Fill("y=y+x", "0", "1", "0.1");
    Fill("y=x", "0", "1", "0");
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(form.exceptions.empty());
    // After the last fill the table has its one empty, normalised row, so the run inside the box
    // has not spoiled it.
    EXPECT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell("X norm", 1), "0");
    EXPECT_EQ(Cell("Y norm", 1), "0");
}

// A value that is not finite in a data file would read as 0 ("+INF") or scale the column to
// nothing (1e309): the fill stops at its line with a message that names it.
TEST_F(WorkbenchTest, ADataFileValueThatIsNotFiniteStopsTheFillAtItsLine) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {{"3\t+INF", "X=3, Y=+INF"},
                 {"3\t1e309", "X=3, Y=1e309"},
                 {"-nan\t2", "X=-nan, Y=2"},
                 {"3\t-1e400", "X=3, Y=-1e400"}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile("data.txt", "1\t2\n\n2\t5\n" + std::string(c.line) + "\n4\t4\n");
        form.editFce.text = "file=data.txt";
        form.messages.clear();
        fs::current_path(dir);
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonDataClick(&form); }));
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0], Win1250("Řádek 4 souboru 'data.txt' neobsahuje konečná čísla (") +
                                        c.shown + Win1250("); tabulka končí před tímto řádkem."));
        // The rows before it stay, not normalised, as after an error of the function.
        EXPECT_EQ(DataRows(), 2);
        EXPECT_EQ(Cell("Y", 2), "5");
        EXPECT_EQ(Cell("Y norm", 2), "");
    }
}

// Words that merely begin like "inf" or "nan" are words like any other: they read as 0, which is
// said, and the fill goes on; a first line of such words is the header.
TEST_F(WorkbenchTest, ADataFileWordThatOnlyBeginsLikeInfOrNanReadsAsZero) {
    Start();
    WriteFile("data.txt", "X\tinfo\n1\tnano\nNancy\t3\n4\t4\n");
    form.editFce.text = "file=data.txt";
    form.messages.clear();
    fs::current_path(dir);
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonDataClick(&form); }));
    // Two lines are affected but there is one message: it describes the first of them and gives
    // the number of lines in brackets.
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0],
              Win1250("Řádek 2 souboru data.txt: Y 'nano' není číslo, čteno jako 0 (2 řádky)"));
    EXPECT_EQ(state.tableSource.titleY, "info");
    EXPECT_EQ(DataRows(), 3);
    EXPECT_EQ(Cell("Y", 1), "0");
    EXPECT_EQ(Cell("X", 2), "0");
    EXPECT_EQ(Cell("Y", 3), "4");
}

} // namespace
