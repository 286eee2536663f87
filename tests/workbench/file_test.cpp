// Saving and loading network files through the two buttons.
#include "workbench_fixture.h"

#include <optional>

#include "workbench/command_gate.h"
#include "workbench/dropped_file.h"

namespace {

// Returns the text from the first "Name=" up to its line end, or an empty string when there is
// none. Without a line end, find_first_of gives npos, the count becomes huge, and substr stops at
// the end of the content.
std::string NameLine(const std::string& content) {
    const size_t begin = content.find("Name=");
    if (begin == std::string::npos) return {};
    return content.substr(begin, content.find_first_of("\r\n", begin) - begin);
}

// A network file with the given parameter text and shape, no weights.
std::string NetworkFile(const std::string& name, const std::string& shape) {
    // The name goes in as it is, so a caller whose function text holds a semicolon has to quote it
    // as ParameterText does. The lines end in CR LF.
    return "[NEURON NETWORK]\r\nName=" + name + "\r\nType=\r\nNetwork=" + shape + "\r\n";
}

TEST_F(WorkbenchTest, SaveThroughTheDialogAlwaysWritesAnIniFile) {
    struct Case {
        const char *answer, *written;
    };
    // An extension other than .ini is replaced, a missing one is added, and the dot in the folder
    // "a.b" is not taken for the start of an extension.
    const Case cases[] = {{"net.txt", "net.ini"},
                          {"net2", "net2.ini"},
                          {"sub/net3.ini", "sub/net3.ini"},
                          {"a.b/net4", "a.b/net4.ini"}};
    Start();
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "a.b");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::current_path(dir);
        form.saveDialog.answers.push_back(c.answer);
        ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form.saveDialog); }));
        const fs::path written = dir / c.written;
        EXPECT_TRUE(fs::exists(written));
        // The answers are relative, but the dialog ends up holding the full path, so a later
        // change of the current folder cannot change which file it means.
        EXPECT_EQ(form.saveDialog.fileName, written.string());
        EXPECT_EQ(form.openDialog.fileName, written.string()); // the next load offers it
        // The fields after the title are the function, the start, the end, the step and the
        // percentage, with semicolons between them.
        EXPECT_EQ(NameLine(ReadFile(written)),
                  "Name=ZarnKit - test environment;y=sin(x);0;12.6;0.1;50");
    }
    // The name as typed must not appear as a second file, and a save through the dialog must not
    // touch the automatic save's file.
    EXPECT_FALSE(fs::exists(dir / "net.txt"));
    EXPECT_FALSE(fs::exists(dir / "Autosave.ini"));
}

TEST_F(WorkbenchTest, CancellingTheSaveWritesNothing) {
    Start();
    // A marker: a completed save copies its path into the open dialog, so finding "before" there
    // afterwards shows that the cancelled one stopped ahead of that step.
    form.openDialog.fileName = "before";
    // An empty optional stands for Cancel. It still counts as one execution of the dialog.
    form.saveDialog.answers.push_back(std::nullopt);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form.saveDialog); }));
    EXPECT_EQ(form.saveDialog.executions, 1);
    EXPECT_EQ(form.openDialog.fileName, "before");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(WorkbenchTest, TheAutomaticSaveWritesTheAutosaveWithoutADialog) {
    Start();
    form.openDialog.fileName = "x";
    form.saveDialog.fileName = (dir / "last.ini").string();
    ASSERT_TRUE(RunCommand(form, [&] { wb.AutoSave(state.results.errors); }));
    EXPECT_EQ(form.saveDialog.executions, 0);
    EXPECT_TRUE(fs::exists(dir / "Autosave.ini"));
    // The load dialog is offered the file last chosen for saving and not the autosave, so an
    // automatic save does not turn the user's next load towards Autosave.ini.
    EXPECT_EQ(form.openDialog.fileName, (dir / "last.ini").string());
}

// The save does not create the missing folder. The error leaves the command, RunCommand returns
// false, and the form is shown one text that names the file.
TEST_F(WorkbenchTest, AFailedSaveIsAnEscapingError) {
    Start();
    form.saveDialog.answers.push_back((dir / "missing" / "net.ini").string());
    EXPECT_FALSE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form.saveDialog); }));
    ASSERT_EQ(form.exceptions.size(), 1u);
    EXPECT_NE(form.exceptions[0].find("net.ini"), std::string::npos);
}

TEST_F(WorkbenchTest, ParameterTextQuotesAndDropsTrailingEmptyFields) {
    struct Case {
        const char *fce, *od, *doText, *po, *procent, *expected;
    };
    // A field with a semicolon or a quote is wrapped in quotes and its inner quotes are doubled,
    // so y="q" becomes "y=""q""". An empty field in the middle keeps its place as ";;", since the
    // reader goes by position, while empty fields at the end are dropped with their separators.
    const Case cases[] = {
        {"y=sin(x)", "0", "12.6", "0.1", "50", "ZarnKit - test environment;y=sin(x);0;12.6;0.1;50"},
        {"a=2;y=a*x", "0", "1", "0.1", "50", "ZarnKit - test environment;\"a=2;y=a*x\";0;1;0.1;50"},
        {"y=x", "0", "1", "", "50", "ZarnKit - test environment;y=x;0;1;;50"},
        {"y=x", "0", "1", "", "", "ZarnKit - test environment;y=x;0;1"},
        {"", "", "", "", "", "ZarnKit - test environment"},
        {"y=\"q\"", "0", "1", "1", "5", "ZarnKit - test environment;\"y=\"\"q\"\"\";0;1;1;5"},
    };
    for (const auto& c : cases) {
        form.editFce.text = c.fce;
        form.editOd.text = c.od;
        form.editDo.text = c.doText;
        form.editPo.text = c.po;
        form.editProcent.text = c.procent;
        EXPECT_EQ(wb.ParameterText(), c.expected);
    }
}

TEST_F(WorkbenchTest, LoadingRestoresTheWorkbenchAndRegeneratesTheTable) {
    Start();
    // A shape other than the default 4-7-1 is used so that the load has to restore it. It has 3 *
    // 5 + 5 * 1 = 20 synapses, the count checked in the label below; biases are not part of it.
    form.editNet.text = "3-5-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    // The function holds a semicolon of its own, so the round trip works only if the name line
    // quotes it; otherwise "y=a*sin(x)" would land in the field for the range's start.
    Fill("a=2;y=a*sin(x)", "0", "6.3", "0.1");
    form.trackBarProc.SetPosition(30);
    const std::string file = (dir / "saved.ini").string();
    form.saveDialog.answers.push_back(file);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form.saveDialog); }));
    EXPECT_EQ(state.networkFile, file); // the title's name
    // The output layer's bias is kept for comparison, because the rebuild below replaces the
    // network that was saved.
    const double bias = state.network.layers[2].neurons[0].bias;

    // Change everything the file restores, then load it.
    form.editNet.text = "4-7-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    Fill("y=x", "1", "2", "0.5");
    form.trackBarProc.SetPosition(80);
    form.checkBoxAuto.checked = true;
    // The dialog's name and the state's file name are set to wrong values first, so the checks
    // below can pass only if the load sets them.
    form.saveDialog.fileName = "";
    state.networkFile = "other.ini";
    form.openDialog.answers.push_back(file);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
    EXPECT_EQ(state.networkFile, file);

    EXPECT_EQ(form.editFce.text, "a=2;y=a*sin(x)");
    EXPECT_EQ(form.editOd.text, "0");
    EXPECT_EQ(form.editDo.text, "6.3");
    EXPECT_EQ(form.editPo.text, "0.1");
    EXPECT_EQ(form.trackBarProc.position, 30);
    EXPECT_EQ(form.editProcent.text, "30");
    EXPECT_EQ(form.editNet.text, "3-5-1");
    EXPECT_EQ(form.labelSynapse.caption, "Synapse 20");
    EXPECT_EQ(form.labelCelkem.caption, "?");
    EXPECT_FALSE(form.checkBoxStart.checked);
    EXPECT_FALSE(form.checkBoxAuto.checked);
    EXPECT_EQ(form.saveDialog.fileName, file);
    // The weights go through text in the file, so the bias is compared within a small tolerance
    // and not bit by bit.
    EXPECT_NEAR(state.network.layers[2].neurons[0].bias, bias, 1e-9);
    // The table comes from the restored function and range, evaluated by the loaded network.
    EXPECT_EQ(DataRows(), 64);
    // From 0 to 6.3 by 0.1 gives 64 samples, so the last row holds the end of the range.
    EXPECT_EQ(Cell("X", 64), "6.3");
    EXPECT_EQ(Cell("Y", 2), FormatNumber(2 * std::sin(0.1)));
    // With 3 inputs the first three rows have no output; row 4 is the first with enough samples
    // before it.
    EXPECT_EQ(Cell("Y norm out", 3), "");
    EXPECT_NE(Cell("Y norm out", 4), "");
}

TEST_F(WorkbenchTest, TheSharedFieldSetsTheSliderOrFallsBackToFifty) {
    struct Case {
        const char* field;
        int position;
    };
    // The range is judged on the number with its fraction and the fraction is cut off afterwards:
    // "0.5" is above 0 and gives 0, while "0" itself is refused and gives 50. "7x" counts as its
    // leading 7, and "abc" has no number, so it falls back as well.
    const Case cases[] = {{"30", 30},  {"100", 100}, {"0", 50},  {"", 50},     {"-5", 50},
                          {"150", 50}, {"7x", 7},    {"0.5", 0}, {"99.9", 99}, {"abc", 50}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // None of the expected positions is 40, so a load that left the slider alone would fail in
        // every case.
        form.trackBarProc.SetPosition(40);
        const std::string path = WriteFile(
            "share.ini",
            NetworkFile(std::string("ZarnKit - test environment;y=sin(x);0;12.6;0.1;") + c.field,
                        "4-7-1"));
        form.openDialog.answers.push_back(path);
        ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
        EXPECT_EQ(form.trackBarProc.position, c.position);
        EXPECT_EQ(form.editProcent.text, std::to_string(c.position));
    }
}

TEST_F(WorkbenchTest, EachSliderChangeDuringALoadEvaluatesTheOldTable) {
    Start();
    form.trackBarProc.SetPosition(40);
    const std::string path =
        WriteFile("share.ini", NetworkFile("ZarnKit - test environment;y=x;0;1;0.5;150", "2-1"));
    std::vector<int> positions;
    std::vector<int> rows;
    // This handler replaces the form's own, so it has to pass the change on to the workbench
    // itself. It is installed after SetPosition(40), which keeps that change out of the record,
    // and it notes the row count before the workbench reacts.
    form.trackBarProc.onChange = [&] {
        positions.push_back(form.trackBarProc.position);
        rows.push_back(DataRows());
        wb.TrackBarProcChange(&form.trackBarProc);
    };
    form.openDialog.answers.push_back(path);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
    // 150 takes the nearer end first, then falls back to 50; both on the table of 127 rows.
    EXPECT_EQ(positions, (std::vector<int>{100, 50}));
    EXPECT_EQ(rows, (std::vector<int>{127, 127}));
    // The new table appears once the slider is settled: x = 0, 0.5 and 1 give three rows.
    EXPECT_EQ(DataRows(), 3);
}

TEST_F(WorkbenchTest, ARefusedLoadLeavesNetworkFormAndTableAsTheyWere) {
    Start();
    form.trackBarProc.SetPosition(20);
    const std::string weights = NetworkFile("ZarnKit - test environment;y=x;0;1;0.5;30", "2-1");
    // The text has no such line, so find returns npos and substr keeps all of it. The result is a
    // valid file with one infinite weight added.
    const std::string inf = weights.substr(0, weights.find("Neuron1-0_Weight=")) +
                            "Neuron1-0_Weight=0.5,+INF,0.1\r\n";
    fs::create_directory(dir / "folder.ini");
    // The files cover a Network key in the wrong section, empty and plain data files, a folder, a
    // missing path, a weight that is not finite, and a shape that would need about 10^10 synapses.
    // Each is paired with a part of the message that must name its reason.
    const std::pair<std::string, std::string> files[] = {
        {WriteFile("other.ini", "[OTHER]\nName=x;y=1;2;3;4;5\nNetwork=2-1\n"),
         Win1250(": neobsahuje síť (sekci [NEURON NETWORK] s klíčem Network).")},
        {WriteFile("empty.ini", ""), Win1250(": neobsahuje síť")},
        {WriteFile("data.ini", "1\t2\n2\t3\n"), Win1250(": neobsahuje síť")},
        {(dir / "folder.ini").string(), ". (Is a directory)"},
        {(dir / "missing.ini").string(), ". (No such file or directory)"},
        {WriteFile("inf.ini", inf),
         Win1250(": hodnota Neuron1-0_Weight není konečné číslo; síť zůstává, jak byla.")},
        {WriteFile("huge.ini", NetworkFile("ZarnKit - test environment;y=x;0;1;0.5;30",
                                           "100000-100000-1")),
         Win1250("je příliš velká")},
    };
    // The state is not reset between the files, so a change left behind by one refused load would
    // also show in the checks of the next.
    for (const auto& [path, reason] : files) {
        SCOPED_TRACE(path);
        const double firstWeight = state.network.layers[1].neurons[0].weights[0];
        const std::string table = Cell("Y norm out", 10);
        // The grid's change counter must stand still too: a refused load may not refill the table
        // even with equal content.
        const int grid = form.gridChanges;
        form.messages.clear();
        form.openDialog.answers.push_back(path);
        ASSERT_FALSE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
        ASSERT_EQ(form.exceptions.size(), 1u);
        // rfind with position 0 matches at the very beginning or not at all, so this tests how the
        // message starts.
        EXPECT_EQ(form.exceptions[0].rfind(Win1250("Nelze načíst soubor '") + path + "'", 0), 0u)
            << form.exceptions[0];
        EXPECT_NE(form.exceptions[0].find(reason), std::string::npos) << form.exceptions[0];
        // The list is emptied for the next file, which again expects exactly one entry.
        form.exceptions.clear();
        EXPECT_TRUE(form.messages.empty());
        EXPECT_EQ(state.network.synapseCount, 35);
        EXPECT_EQ(state.network.layers[1].neurons[0].weights[0], firstWeight);
        EXPECT_EQ(form.editNet.text, "4-7-1");
        EXPECT_EQ(form.editFce.text, "y=sin(x)");
        EXPECT_EQ(form.editOd.text, "0");
        EXPECT_EQ(form.editDo.text, "12.6");
        EXPECT_EQ(form.editPo.text, "0.1");
        // 20 is neither the fallback of 50 nor the 30 in the refused files, so a slider moved by
        // the load would be noticed.
        EXPECT_EQ(form.trackBarProc.position, 20);
        EXPECT_EQ(form.labelSynapse.caption, "Synapse 35");
        EXPECT_EQ(form.labelCelkem.caption, "0");
        EXPECT_TRUE(form.checkBoxStart.checked);
        EXPECT_EQ(DataRows(), 127);
        EXPECT_EQ(Cell("Y norm out", 10), table);
        EXPECT_EQ(form.gridChanges, grid);
        EXPECT_EQ(state.networkFile, ""); // the title names no file it could not load
    }
}

// A load names its file once the network is in: a data file it then cannot read does not undo
// that, since the network stays loaded.
TEST_F(WorkbenchTest, ALoadWhoseDataFailsStillNamesItsNetworkFile) {
    Start();
    const std::string path = WriteFile(
        "net.ini", NetworkFile("ZarnKit - test environment;file=missing.txt;0;1;0.5;30", "2-1"));
    form.openDialog.answers.push_back(path);
    // The result is not checked, because the data file's failure may come as a message box or as
    // an escaping error; the sum below accepts either one.
    RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); });
    EXPECT_EQ(form.messages.size() + form.exceptions.size(), 1u); // the data file's failure
    EXPECT_EQ(form.editNet.text, "2-1");
    EXPECT_EQ(state.networkFile, path);
}

TEST(DroppedFile, AnIniFileIsLoadedAndAnyOtherFileReadAsData) {
    struct Case {
        const char* path;
        DroppedFileCommand command;
    };
    // The ending is compared without regard to case and taken from the last part of the path:
    // "a.ini/data" is data. A bare ".ini" counts as a network file, although std::filesystem would
    // see no extension in it, and an empty path is read as data.
    const Case cases[] = {
        {"/home/u/net.ini", DroppedFileCommand::LoadNetwork},
        {"/home/u/NET.INI", DroppedFileCommand::LoadNetwork},
        {"Net.Ini", DroppedFileCommand::LoadNetwork},
        {"/home/u/.ini", DroppedFileCommand::LoadNetwork},
        {"/home/u/data.txt", DroppedFileCommand::ReadData},
        {"/home/u/ini", DroppedFileCommand::ReadData},
        {"/home/u/net.ini.txt", DroppedFileCommand::ReadData},
        {"/home/u/a.ini/data", DroppedFileCommand::ReadData},
        {"/home/u/net.in", DroppedFileCommand::ReadData},
        {"", DroppedFileCommand::ReadData},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DroppedFileCommandOf(c.path), c.command) << c.path;
}

TEST_F(WorkbenchTest, CancellingTheLoadChangesNothing) {
    Start();
    const int grid = form.gridChanges;
    form.openDialog.answers.push_back(std::nullopt);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
    EXPECT_EQ(form.gridChanges, grid);
    // A completed load sets this label to "?" and unticks the start box, so the values left from
    // start-up show that none of that ran.
    EXPECT_EQ(form.labelCelkem.caption, "0");
    EXPECT_TRUE(form.checkBoxStart.checked);
}

// A tick of the timer that comes while the load dialog is open (its nested event loop) meets
// the gate of the command in progress: no run starts, and the load acts on the network as it
// was when the command began.
TEST_F(WorkbenchTest, ATickWhileTheLoadDialogIsOpenStartsNoRun) {
    Start();
    CommandGate gate(wb);
    const std::string path = WriteFile(
        "net.ini", NetworkFile("ZarnKit - test environment;y=cos(x);0;3;0.25;50", "2-3-1"));
    // Automatic training is switched on so that the tick would start a run if the gate let it
    // through; otherwise zero steps would prove nothing.
    form.checkBoxAuto.checked = true;
    form.editPocet.text = "5";
    // It starts as true so that the empty value found later proves two things: the dialog's hook
    // did run, and the gate turned the tick away. With a hook that never ran it would still be
    // true.
    std::optional<bool> tick = true;
    form.openDialog.onExecute = [&] { tick = gate.Run(form, [&] { wb.TimerTimer(&form); }); };
    form.openDialog.answers.push_back(path);
    ASSERT_EQ(gate.Run(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }), true);
    EXPECT_EQ(tick, std::nullopt);
    EXPECT_EQ(state.network.trainingSteps, 0);
    EXPECT_EQ(form.editNet.text, "2-3-1");
    EXPECT_EQ(state.network.layers[0].neuronCount, 2);
    EXPECT_EQ(form.labelCelkem.caption, "?");
    // The restored range from 0 to 3 by 0.25 gives 13 samples, and with 2 inputs row 3 is the
    // first with an output.
    EXPECT_EQ(DataRows(), 13);
    EXPECT_NE(Cell("Y norm out", 3), "");
    // Once the command has ended, the next tick trains (the load unticked "Auto učení").
    form.checkBoxAuto.checked = true;
    EXPECT_EQ(gate.Run(form, [&] { wb.TimerTimer(&form); }), true);
    EXPECT_GT(state.network.trainingSteps, 0);
}

} // namespace

namespace {

// The training settings through the file: a table of texts as a record keeps them, each
// written only when not the default and read back to the same double; an older file (no keys,
// or keys that hold no usable number) loads the defaults, and a save over a file with the keys
// removes those that fell back to their defaults.
TEST_F(WorkbenchTest, TheRecordKeepsTheTrainingSettingsWhenNotTheDefaults) {
    // The fields are learning rate, momentum and weight decay, with defaults 0.1, 0.5 and 0. The
    // sum 0.1 + 0.2 needs 17 digits to come back as the same double; written as 0.3 it would fail
    // the exact comparison after the load.
    const struct {
        TrainingSettings settings;
        const char* keys; // the record's lines of them, in order
    } cases[] = {
        {{}, ""},
        {{0.3, 0.5, 0}, "LearningRate=0.3\r\n"},
        {{0.1, 0, 0.0001}, "Momentum=0\r\nWeightDecay=0.0001\r\n"},
        {{0.1 + 0.2, 0.999, 1e-30}, "LearningRate=0.30000000000000004\r\nMomentum=0.999\r\nWeightDecay=1e-30\r\n"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        wb.SetTrainingSettings(c.settings);
        fs::remove(dir / "net.ini"); // a save over keeps the keys it finds in their places
        form.saveDialog.answers.push_back((dir / "net.ini").string());
        ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form.saveDialog); }));
        const std::string file = ReadFile(dir / "net.ini");
        const std::string record = file.substr(file.find("ErrorUnseenNorm="));
        // The settings must be the last lines of the file, after the record's ErrorUnseenNorm
        // line; adding 2 steps over its CR LF. For the defaults nothing may follow.
        EXPECT_EQ(record.substr(record.find("\r\n") + 2), c.keys);
        // 0.7 occurs in none of the cases, so every setting found after the load must have been
        // set by it, including those whose key is absent from the file.
        wb.SetTrainingSettings({0.7, 0.7, 0.7});
        form.openDialog.answers.push_back((dir / "net.ini").string());
        ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
        EXPECT_EQ(wb.Training(), c.settings);
    }
    // Keys that hold no number of their range read as the defaults, each on its own.
    std::string older = ReadFile(dir / "net.ini");
    // The last case wrote all three keys, so cutting at the first removes them together. -1 is out
    // of range and "lots" is no number, so both fall back, while "0,25" is read with its decimal
    // comma as 0.25.
    older = older.substr(0, older.find("LearningRate=")) +
            "LearningRate=-1\r\nMomentum=0,25\r\nWeightDecay=lots\r\n";
    WriteFile("older.ini", older);
    form.openDialog.answers.push_back((dir / "older.ini").string());
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
    EXPECT_EQ(wb.Training(), (TrainingSettings{0.1, 0.25, 0}));
    // Two older forms of the record: one with an error but no settings, and one where the section
    // is there but empty.
    for (const char* text : {"ErrorUnseenNorm=0\r\n", ""}) {
        WriteFile("old.ini", NetworkFile("ZarnKit - test environment;y=sin(x);0;12.6;0.1;50",
                                         "4-7-1") +
                                 "[TRAINING RECORD]\r\n" + text);
        wb.SetTrainingSettings({0.7, 0.7, 0.7});
        form.openDialog.answers.push_back((dir / "old.ini").string());
        ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form.openDialog); }));
        EXPECT_EQ(wb.Training(), TrainingSettings{});
    }
}

} // namespace
