// The variable store: names in creation order, exact case-sensitive matching, code 12.
#include "calc/calc.h"

#include <gtest/gtest.h>

namespace {

TEST(CalcVar, SetValueOverwritesInPlace) {
    CALC_VAR store;
    store.SetValue("x", "0.1");
    store.SetValue("y", "5");
    store.SetValue("x", "0.2");
    ASSERT_EQ(store.nameList.size(), 2u);
    ASSERT_EQ(store.valueList.size(), 2u);
    // Find gives the 0-based place in creation order: x keeps 0 although it was written last.
    EXPECT_EQ(store.Find("x"), 0);
    EXPECT_EQ(store.GetValue("x"), "0.2");
    EXPECT_EQ(store.error, 0);
}

TEST(CalcVar, NamesAreCaseSensitive) {
    CALC_VAR store;
    store.SetValue("a", "1");
    store.SetValue("A", "2");
    EXPECT_EQ(store.Find("A"), 1);
    EXPECT_EQ(store.GetValue("a"), "1");
    EXPECT_FALSE(store.Exists("b"));
    // A missing name gives -1, as 0 is the place of a real entry.
    EXPECT_EQ(store.Find("b"), -1);
}

TEST(CalcVar, MissingNameGivesCode12UntilTheNextSuccessfulCall) {
    CALC_VAR store;
    store.SetValue("x", "1");
    EXPECT_EQ(store.GetValue("y"), "");
    EXPECT_EQ(store.error, 12);
    EXPECT_EQ(store.nameList.size(), 1u); // reading does not create
    EXPECT_EQ(store.GetValue("x"), "1");
    EXPECT_EQ(store.error, 0);
    // Set by hand to show that SetValue clears a leftover code as well, even when the text it
    // stores is empty.
    store.error = 12;
    store.SetValue("z", "");
    EXPECT_EQ(store.error, 0);
}

TEST(CalcVar, KeepsAnyTextUnlooked) {
    CALC_VAR store;
    store.SetValue("x", "not a number");
    store.SetValue("e", "");
    EXPECT_EQ(store.GetValue("x"), "not a number");
    // A stored empty text reads the same as a missing name; only the error, 0 here and 12 there,
    // tells them apart.
    EXPECT_EQ(store.GetValue("e"), "");
    EXPECT_EQ(store.error, 0);
}

} // namespace
