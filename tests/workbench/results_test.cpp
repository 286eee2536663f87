// What the commands report, as values: the start shape comes from the state, the results that
// front ends without a window read match the labels, and no command moves the process's
// current folder.
#include "workbench_fixture.h"

#include "calc/calc.h"

namespace {

void ExpectResultsMatchLabels(const HeadlessForm& form, const WorkbenchResults& r) {
    EXPECT_EQ(form.labelSynapse.caption, "Synapse " + std::to_string(r.synapses));
    EXPECT_EQ(form.labelCelkem.caption, TrainingCountText(r));
    const MeanErrors& whole = r.errors.closedLoop.whole;
    EXPECT_EQ(form.labelChyba.caption, whole.has ? "Chyba Y out " + FormatNumber(whole.error) : "");
    EXPECT_EQ(form.labelChybaNW.caption,
              whole.has ? "Chyba Y norm out " + FormatNumber(whole.errorNorm) : "");
}

TEST_F(WorkbenchTest, StartUpBuildsTheStateStartShape) {
    EXPECT_EQ(state.startShape, "4-7-1");
    state.startShape = "2-3-1";
    Start();
    EXPECT_EQ(form.editNet.text, "2-3-1");
    EXPECT_EQ(state.network.shape, "2-3-1");
    EXPECT_EQ(state.results.synapses, state.network.synapseCount);
}

TEST_F(WorkbenchTest, ResultsFollowTheLabelsThroughEveryCommand) {
    EXPECT_EQ(NumberToText(0), "0");
    Start();
    ExpectResultsMatchLabels(form, state.results);
    EXPECT_TRUE(state.results.errors.Has());

    form.editPocet.text = "20";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    ExpectResultsMatchLabels(form, state.results);
    EXPECT_EQ(state.results.trainingCount, state.network.trainingSteps);

    const std::string saved = (dir / "n.ini").string();
    form.saveDialog.answers.push_back(saved);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form); }));
    form.openDialog.answers.push_back(saved);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnLoadClick(&form); }));
    EXPECT_FALSE(state.results.trainingCountKnown);
    ExpectResultsMatchLabels(form, state.results);

    form.editNet.text = "4-7-1";
    Fill("y=x", "0", "0", "1"); // one row, fewer than the inputs: no means
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    EXPECT_FALSE(state.results.errors.Has());
    ExpectResultsMatchLabels(form, state.results);

    // A refused shape: the labels and the results describe the empty network.
    form.editNet.text = "100000-100000-1";
    EXPECT_FALSE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    EXPECT_EQ(state.results.synapses, 0);
    ExpectResultsMatchLabels(form, state.results);
}

TEST_F(WorkbenchTest, DialogsMoveTheWorkbenchFolderNotTheProcesss) {
    Start();
    const fs::path before = fs::current_path();
    const std::string data = WriteFile("sub/data.txt", "1\t2\n3\t4\n");
    WriteFile("data.txt", "5\t6\n");
    form.openDialogData.answers.push_back(data);
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonSouborClick(&form); }));
    EXPECT_EQ(state.currentDir, (dir / "sub").string());
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(DataRows(), 2);
    // A relative name is found in the workbench's folder, an absolute one anywhere.
    Fill("file=data.txt");
    EXPECT_EQ(Cell("X", 1), "1");
    Fill("file=" + (dir / "data.txt").string());
    EXPECT_EQ(Cell("X", 1), "5");
    // A cancelled dialog leaves the folder.
    form.saveDialog.answers.push_back(std::nullopt);
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form); }));
    EXPECT_EQ(state.currentDir, (dir / "sub").string());
    form.saveDialog.answers.push_back((dir / "n.ini").string());
    ASSERT_TRUE(RunCommand(form, [&] { wb.BitBtnSaveClick(&form); }));
    EXPECT_EQ(state.currentDir, dir.string());
    EXPECT_EQ(fs::current_path(), before);
}

} // namespace
