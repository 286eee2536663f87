// A shape text read otherwise than written is said once, and built as the rules read it; a
// network without a weight between its layers trains nothing.
#include "workbench/shape_reading.h"

#include "workbench_fixture.h"

namespace {

TEST(ShapeReading, SaysWhatATextIsReadAs) {
    const struct {
        const char* shape;
        const char* said; // UTF-8, "" for nothing
    } cases[] = {
        {"4-7-1", ""},
        {" 4 - 7 ", ""},
        {"4-0-1", ""},           // a layer of 0 neurons written so
        {"4-7-1-", ""},          // a trailing dash ends the layers where they end anyway
        {"\"-3\"-4-1", ""},      // a number, as written
        {"7x-1", ""},            // a number with more after it still gives its neurons
        {"4-x-1", "Tvar '4-x-1' se čte jako 4-0-1"},
        {"4-abc", "Tvar '4-abc' se čte jako 4-0"},
        {"4--7", "Tvar '4--7' se čte jako 4"},
        {"4- -7", "Tvar '4- -7' se čte jako 4"},
        {"", "Tvar '' nedává žádnou vrstvu: síť nemá žádné neurony."},
        {"  ", "Tvar '  ' nedává žádnou vrstvu: síť nemá žádné neurony."},
        {"-4-1", "Tvar '-4-1' nedává žádnou vrstvu: síť nemá žádné neurony."},
    };
    for (const auto& c : cases) {
        const Message said = ShapeReadingNotice(c.shape);
        EXPECT_EQ(said.Empty() ? std::string() : std::string(said), Win1250(c.said)) << c.shape;
    }
}

TEST(ShapeReading, ANetworkWithoutWeightsBetweenLayersHasNoSynapses) {
    const struct {
        const char* shape;
        bool synapses;
    } cases[] = {{"4-7-1", true}, {"4-x-1", false}, {"4", false}, {"", false},
                 {"1-1", true},   {"0-5", false},   {"4-0-1", false}};
    for (const auto& c : cases) {
        ZARN_NETWORK network;
        network.Build(c.shape);
        EXPECT_EQ(HasSynapses(network), c.synapses) << c.shape;
    }
}

TEST_F(WorkbenchTest, AMisreadShapeIsSaidOnceAndTrainsNothing) {
    Start();
    form.messages.clear();
    form.editNet.text = "4-x-1";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
    ASSERT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages[0], "Tvar '4-x-1' se \xE8te jako 4-0-1");
    EXPECT_EQ(form.labelSynapse.caption, "Synapse 0");
    form.editPocet.text = "20";
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    EXPECT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(state.network.trainingSteps, 0);
    EXPECT_EQ(form.labelCelkem.caption, "0");
    EXPECT_TRUE(state.results.errors.Has()); // still evaluated
}

} // namespace
