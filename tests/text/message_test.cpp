// A Message's Czech text, as zarnlab-cli and the files show it: its pattern filled in one pass,
// with parts that are plain texts, patterns of their own, or whole messages.
#include <gtest/gtest.h>

#include "text/cp1250.h"
#include "text/message.h"

namespace {

TEST(FormatMessage, FillsThePatternAndItsMessagesInCzech) {
    const Message tooLarge{"Síť %1 je příliš velká: %2 vah, nejvýše %3.", {"4-%2", "9", "5"}};
    const struct {
        const char* name;
        Message message;
        const char* czech; // UTF-8
    } cases[] = {
        {"plain parts",
         {"Nelze otevřít soubor '%1'.", {"data.txt"}},
         "Nelze otevřít soubor 'data.txt'."},
        // A place inside a filled-in text stays as it is.
        {"one pass", tooLarge, "Síť 4-%2 je příliš velká: 9 vah, nejvýše 5."},
        {"a message inside",
         {"Nelze načíst soubor '%1': %2", {"f.ini", tooLarge}},
         "Nelze načíst soubor 'f.ini': Síť 4-%2 je příliš velká: 9 vah, nejvýše 5."},
        {"two levels", {"[%1]", {Message{"(%1)", {Message{"%1!", {"x"}}}}}}, "[(x!)]"},
        {"a translated pattern",
         {"ERROR MAKRO %1 - '%2' - %3", {"8", "y=1/0", MessagePart::Translated("Dělení nulou.")}},
         "ERROR MAKRO 8 - 'y=1/0' - Dělení nulou."},
        {"an empty message inside", {"A%1B", {Message{}}}, "AB"},
        {"a place without its part", {"%1 %3 %", {"x"}}, "x %3 %"},
        {"no message", Message{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMessage(c.message), Win1250(c.czech)) << c.name;
}

} // namespace
