/*
 * Checks the UTF-8 to Windows-1250 converters, then the seeded random generator. Utf8ToCp1250
 * refuses text it cannot map and can name the offending character, while Win1250 puts a question
 * mark there and goes on. SetRandomSeed restarts the sequence, so the order of draws after it
 * decides their values.
 */
#include "text/cp1250.h"
#include "text/random.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(Cp1250, CzechLettersAndCurrencySign) {
    std::string out;
    ASSERT_TRUE(Utf8ToCp1250("Naučit ¤ Výpočet ř Ř ě š ž ů", out));
    // The literal is split after \xe8 because a hex escape would take the following e as one more
    // digit.
    EXPECT_EQ(out, "Nau\xe8it \xa4 V\xfdpo\xe8" "et \xf8 \xd8 \xec \x9a \x9e \xf9");
    EXPECT_EQ(Cp1250ToUtf8(out), "Naučit ¤ Výpočet ř Ř ě š ž ů");
    EXPECT_EQ(Win1250("Dělení nulou."), "D\xecle" "n\xed nulou.");
    EXPECT_EQ(Win1250("¤"), "\xa4");
}

TEST(Cp1250, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1250(Cp1250ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

TEST(Cp1250, UnrepresentableCharacterIsReported) {
    std::string out, bad;
    EXPECT_TRUE(Utf8ToCp1250("€", out)); // the euro sign is byte 0x80
    EXPECT_EQ(out, "\x80");
    EXPECT_FALSE(Utf8ToCp1250("x中y", out, &bad));
    EXPECT_EQ(bad, "中");
    EXPECT_FALSE(Utf8ToCp1250("ä¤ñ", out, &bad)); // ñ is not in Windows-1250
    EXPECT_EQ(bad, "ñ");
    EXPECT_FALSE(Utf8ToCp1250("\xc3", out, &bad)); // cut-off sequence
    EXPECT_FALSE(Utf8ToCp1250("\xc0\xaf", out, &bad)); // overlong form
    EXPECT_EQ(Win1250("a中b"), "a?b");
}

TEST(Random, RangeBoundsAndSeededReproducibility) {
    SetRandomSeed(42);
    std::set<int32_t> seen;
    for (int i = 0; i < 10000; ++i) {
        int32_t v = RandomRange(1, 1000);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 1000);
        seen.insert(v);
    }
    // The upper bound is excluded, so just 1 to 999 can occur, and 10000 draws from a fixed seed
    // must hit them all.
    EXPECT_EQ(seen.size(), 999u);
    EXPECT_EQ(RandomRange(5, 5), 5);
    EXPECT_EQ(RandomRange(5, 2), 5);

    SetRandomSeed(7);
    Randomize(); // a fixed seed keeps its sequence
    // Declarators are evaluated left to right, so a is the first draw and b the second, the order
    // repeated below.
    int32_t a = Random31(), b = RandomRange(0, 2);
    SetRandomSeed(7);
    EXPECT_EQ(Random31(), a);
    EXPECT_EQ(RandomRange(0, 2), b);
    EXPECT_GE(a, 0);
}
