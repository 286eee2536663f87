// Seed ensembles in the workbench: the members' seeds, the spread, members trained side by side
// (each the same bits on any thread), and the mean prediction written over the first member's
// table.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "tests/support/process.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/ensemble/ensemble.h"
#include "workbench/ensemble/side_by_side_runner.h"
#include "workbench/ensemble/ensemble_index.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

TEST(Ensemble, MemberSeedsAndSpread) {
    EXPECT_EQ(MemberSeed(7, 1), 7u);
    // Member numbers count from 1: member 1 trains with the base seed itself and member 3 is two
    // strides on, so a single run with the base seed is also the ensemble's first member.
    EXPECT_EQ(MemberSeed(7, 3), 7u + 2 * MemberSeedStride);
    EXPECT_EQ(MemberSeed(UINT64_MAX, 2), MemberSeedStride - 1); // modulo 2^64

    struct Case {
        std::vector<double> values;
        double sd, min, max;
    };
    // The deviation divides by n - 1: {4, 2, 6, 4} has mean 4 and squared deviations 0 + 4 + 4 + 0
    // = 8, and the root of 8 / 3 is 1.63299. With no value or just one that divisor would be -1 or
    // 0, so both cases have to give 0.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{2.5}, 0, 2.5, 2.5},
        {{1, 3}, 1.4142135623730951, 1, 3},
        {{4, 2, 6, 4}, 1.6329931618554521, 2, 6},
    };
    for (const Case& c : cases) {
        const Spread s = SpreadOf(c.values);
        // The deviation comes out of a rounded root and is compared with a tolerance of a few
        // units in the last place. The minimum and maximum are values taken from the input, so
        // they must match exactly.
        EXPECT_DOUBLE_EQ(s.sd, c.sd);
        EXPECT_EQ(s.min, c.min);
        EXPECT_EQ(s.max, c.max);
    }
}

TEST(Ensemble, SideBySideRunsEveryMemberOnceAndRethrowsTheFirstFailure) {
    // The job counts cover one thread, fewer threads than members, more threads than the four
    // members of the second half (5), and 0, which must still run everything.
    for (unsigned jobs : {1u, 2u, 5u, 0u}) {
        SCOPED_TRACE(jobs);
        // Each member counts in a slot of its own, so the threads need no lock, and both a skipped
        // member (0) and a repeated one (2) show up.
        std::vector<int> runs(7, 0);
        RunSideBySide(7, jobs, [&](int m) { ++runs[size_t(m)]; });
        EXPECT_EQ(runs, std::vector<int>(7, 1));
        std::vector<int> done(4, 0);
        try {
            RunSideBySide(4, jobs, [&](int m) {
                // The mark is set before the throw, so it tells that the member started even when
                // it failed.
                done[size_t(m)] = 1;
                if (m == 1 || m == 3) throw std::runtime_error("member " + std::to_string(m));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // Members 1 and 3 both fail, and with several threads either may fail first in time.
            // The one rethrown is the lowest numbered, which keeps the result independent of
            // scheduling.
            EXPECT_STREQ(e.what(), "member 1");
        }
        EXPECT_EQ(done, std::vector<int>(4, 1)); // the others still ran
    }
}

// A member: a workbench of its own, as an ensemble's member session holds it.
struct Member {
    explicit Member(const zarn_test::TempDir& dir) : wb(form, state) {
        form.exeName = (dir.Path() / "zarnlab").string();
        ConnectHeadless(form, wb);
    }
    // The single run with `seed`: start-up with a small network, then one training run.
    void Run(uint64_t seed) {
        // Seeding comes first and happens on the thread that runs this member, so that what
        // start-up and training draw follows from the seed. If threads shared the generator's
        // state, members running side by side would disturb each other's numbers.
        SetRandomSeed(seed);
        state.startShape = "2-5-1";
        // A failed ASSERT here leaves Run, not the test that called it; the test goes on with a
        // member that was not trained.
        ASSERT_TRUE(RunCommand(form, [&] { wb.FormCreate(&form); }));
        form.editPocet.text = "30";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    }
    std::string TableText() const { return TabSeparatedText(wb.StringGridData()); }
    // The form and the state must stay declared before the workbench: members are built in this
    // order and destroyed in reverse, so both exist for as long as the workbench that works on
    // them.
    HeadlessForm form;
    ProgramState state;
    TFormBase wb;
};

std::vector<std::unique_ptr<Member>> Members(const zarn_test::TempDir& dir, int count) {
    std::vector<std::unique_ptr<Member>> members;
    for (int m = 0; m < count; ++m) members.push_back(std::make_unique<Member>(dir));
    return members;
}

TEST(Ensemble, MembersTrainedSideBySideAreTheSingleRunsWhateverTheThreads) {
    zarn_test::TempDir dir("zarn_ensemble");
    constexpr int K = 3;
    auto alone = Members(dir, K);
    // The loop index counts from 0 and member numbers from 1, hence the m + 1. These runs, made
    // one after another on the test's own thread, are the reference for the runs side by side.
    for (int m = 0; m < K; ++m) alone[size_t(m)]->Run(MemberSeed(5, m + 1));
    for (unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        auto members = Members(dir, K);
        RunSideBySide(K, jobs, [&](int m) { members[size_t(m)]->Run(MemberSeed(5, m + 1)); });
        for (int m = 0; m < K; ++m) {
            EXPECT_EQ(members[size_t(m)]->TableText(), alone[size_t(m)]->TableText()) << m;
            // The table's text is rounded when written, so a difference in the last bits could
            // hide in it. The error is compared as a double to catch that.
            EXPECT_EQ(members[size_t(m)]->state.results.errors.closedLoop.unseen.error,
                      alone[size_t(m)]->state.results.errors.closedLoop.unseen.error);
        }
        // The members differ from one another: each has a seed of its own.
        EXPECT_NE(members[0]->TableText(), members[1]->TableText());
    }
}

TEST(Ensemble, TheMeanPredictionIsWrittenOverTheFirstMembersTable) {
    zarn_test::TempDir dir("zarn_ensemble");
    {
        // One member's mean prediction is its own: the same table and errors.
        auto one = Members(dir, 1);
        one[0]->Run(9);
        // The table's text and the errors are copied now, because the evaluation below writes its
        // result into this same table and state.
        const std::string table = one[0]->TableText();
        const EvaluationErrors own = one[0]->state.results.errors;
        EnsembleEvaluation e;
        ASSERT_TRUE(RunCommand(one[0]->form, [&] { e = one[0]->wb.EvaluateEnsembleOf(one[0]->wb.EnsembleMemberNow(), {}); }));
        // The spreads are indexed by table row with the header row counted, so the last one is at
        // RowCount() - 1.
        EXPECT_EQ(e.rowSpread[size_t(one[0]->wb.StringGridData().RowCount() - 1)].sd, 0);
        EXPECT_EQ(one[0]->TableText(), table);
        EXPECT_EQ(one[0]->state.results.errors.closedLoop.whole.error, own.closedLoop.whole.error);
        EXPECT_EQ(one[0]->state.results.errors.closedLoop.unseen.errorNorm,
                  own.closedLoop.unseen.errorNorm);
        EXPECT_EQ(e.closedLoopSpread.unseen.error.sd, 0);
    }
    auto two = Members(dir, 2);
    two[0]->Run(9);
    two[1]->Run(10);
    // This is a reference to the live table: the same cell shows the first member's own output
    // before the evaluation and the mean after it.
    DataTable& first = two[0]->wb.StringGridData();
    const int normOut = first.ColumnIndex(DataTable::TitleYNormOut);
    // A row near the end is sure to have an output; the top rows have none until enough samples
    // precede them for the two inputs.
    const int row = first.RowCount() - 5;
    const double ownA = two[0]->state.results.errors.closedLoop.unseen.error;
    const double ownB = two[1]->state.results.errors.closedLoop.unseen.error;
    EnsembleMember second;
    ASSERT_TRUE(RunCommand(two[1]->form, [&] { second = two[1]->wb.EnsembleMemberNow(); }));
    // Both members are captured before the evaluation. This snapshot keeps the first member's own
    // predictions, which are needed below once the state holds those of the mean.
    EnsembleMember first1;
    ASSERT_TRUE(RunCommand(two[0]->form, [&] { first1 = two[0]->wb.EnsembleMemberNow(); }));
    // The member's outputs are those its cells show.
    EXPECT_EQ(std::string(first.Cell(normOut, row)), FormatNumber(first1.outputs[size_t(row)]));
    const double a = first1.outputs[size_t(row)], b = second.outputs[size_t(row)];
    EnsembleEvaluation e;
    ASSERT_TRUE(RunCommand(two[0]->form, [&] { e = two[0]->wb.EvaluateEnsembleOf(first1, {second}); }));
    EXPECT_EQ(std::string(first.Cell(normOut, row)), FormatNumber((a + b) / 2));
    // The predictions' closed loop is the mean's "Y out", no longer the first member's own;
    // their one-step prediction is the members' mean.
    const RowPredictions& mean = two[0]->state.predictions;
    const int yOut = first.ColumnIndex(DataTable::TitleYOut);
    // The stored value equals the number read back from the cell, so it is the one rounded for the
    // table and not a more precise one behind it.
    EXPECT_EQ(mean.closedLoop[size_t(row)], ParseNumber(first.Cell(yOut, row)));
    EXPECT_NE(mean.closedLoop[size_t(row)], first1.predictions.closedLoop[size_t(row)]);
    EXPECT_EQ(mean.oneStep[size_t(row)],
              (first1.predictions.oneStep[size_t(row)] + second.predictions.oneStep[size_t(row)]) / 2);
    EXPECT_EQ(e.rowSpread[size_t(row)].min, std::min(a, b));
    EXPECT_EQ(e.rowSpread[size_t(row)].max, std::max(a, b));
    // The spread is taken over the members' own errors, read before the evaluation, and not from
    // the error of the mean prediction.
    EXPECT_EQ(e.closedLoopSpread.unseen.error.min, std::min(ownA, ownB));
    EXPECT_EQ(e.closedLoopSpread.unseen.error.max, std::max(ownA, ownB));
    EXPECT_EQ(two[0]->state.results.errors.closedLoop.unseen.error, e.mean.errors.unseen.error);
    EXPECT_LE(e.mean.errors.unseen.error, std::max(ownA, ownB));
    EXPECT_EQ(two[0]->form.series[SeriesOut].points.size(),
              two[1]->form.series[SeriesOut].points.size());
}

TEST(Ensemble, TheIndexNamesTheMembersBesideIt) {
    zarn_test::TempDir dir("zarn_ensemble");
    const std::string index = (dir.Path() / "run.ini").string();
    EXPECT_EQ(MemberFileName(index, 2), (dir.Path() / "run-2.ini").string());
    // The index's own extension is dropped, whatever it is, and the member's file gets ".ini".
    EXPECT_EQ(MemberFileName("/a/b.net", 1), "/a/b-1.ini");
    // 0 means the index was written. The member files themselves are not created here, so reading
    // the index back does not depend on their being there.
    ASSERT_EQ(WriteEnsembleIndex(index, {MemberFileName(index, 1), MemberFileName(index, 2)}), 0);
    const auto files = ReadEnsembleIndex(index);
    ASSERT_TRUE(files);
    EXPECT_EQ(*files, (std::vector<std::string>{MemberFileName(index, 1), MemberFileName(index, 2)}));
    // Not an index: a network file, a missing file, an index short of its members.
    zarn_test::WriteAll(dir.Path() / "net.ini", "[NEURON NETWORK]\nNetwork=2-3-1\n");
    // Two members are announced and one is named. The whole index is refused; a shorter list is
    // not returned.
    zarn_test::WriteAll(dir.Path() / "short.ini", "[ENSEMBLE]\nMembers=2\nMember1=a.ini\n");
    for (const char* name : {"net.ini", "missing.ini", "short.ini"})
        EXPECT_FALSE(ReadEnsembleIndex((dir.Path() / name).string())) << name;
}

} // namespace
