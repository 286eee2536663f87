/*
 * Builds each user-visible text as a Message: a pattern with the places %1, %2 and so on, and the
 * list of texts that fill them, first text into %1. Whole numbers become text through
 * std::to_string, doubles through FormatNumber. The functions share no state and may be called in
 * any order.
 */
#include "workbench/messages.h"

#include "calc/calc.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace messages {

Message TooManySamples(int limit) {
    return {QT_TRANSLATE_NOOP("Messages", "Příliš mnoho vzorků: tabulka pojme nejvýše %1 vzorků, další byly vynechány."),
            {std::to_string(limit)}};
}

Message StepNeverEnds(double from, double to, double step) {
    // The pattern names the step first, so the list order is step, from, to and differs from the
    // parameter order.
    return {QT_TRANSLATE_NOOP("Messages", "Krok X po (%1) nezvětší X od %2 do %3, vzorkování by nikdy neskončilo."),
            {FormatNumber(step), FormatNumber(from), FormatNumber(to)}};
}

Message CalcFailed(int code, const std::string& source) {
    // CalcErrorPattern may give null; the empty text stands in, because a std::string must not be
    // built from a null pointer. The text goes in as a Translated part, unlike the code and the
    // source.
    const char* text = CalcErrorPattern(code);
    return {"ERROR MAKRO %1 - '%2' - %3",
            {std::to_string(code), source, MessagePart::Translated(text != nullptr ? text : "")}};
}

Message CannotOpenFile(const std::string& path) {
    return {QT_TRANSLATE_NOOP("Messages", "Nelze otevřít soubor '%1'."), {path}};
}

Message ReadFailed(const std::string& path) {
    return {QT_TRANSLATE_NOOP("Messages", "Chyba při čtení souboru '%1'; tabulka obsahuje jen řádky přečtené před chybou."),
            {path}};
}

Message FunctionNotFinite(const std::string& function, int row, const std::string& x,
                          const std::string& y) {
    return {QT_TRANSLATE_NOOP("Messages", "Funkce '%1' nedává v řádku %2 (x=%3) konečné číslo (y=%4); tabulka končí před tímto řádkem."),
            {function, std::to_string(row), x, y}};
}

Message DataRowNotFinite(int64_t line, const std::string& path, const std::string& x,
                         const std::string& y) {
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru '%2' neobsahuje konečná čísla (X=%3, Y=%4); tabulka končí před tímto řádkem."),
            {std::to_string(line), path, x, y}};
}

Message NameNotWindows1250(const std::string& utf8Name) {
    // The name arrives as UTF-8, so it is converted here; the other functions pass their text
    // arguments on as they come.
    return {QT_TRANSLATE_NOOP("Messages", "Název souboru '%1' obsahuje znaky, které nelze zapsat v kódování Windows-1250; přejmenujte soubor."),
            {Win1250(utf8Name)}};
}

Message OutOfMemory() {
    return {QT_TRANSLATE_NOOP("Messages", "Nedostatek paměti."), {}};
}

std::string SynapseCaption(int32_t synapses) {
    return "Synapse " + std::to_string(synapses);
}

Message ErrorCaption(const char* columnTitle, double mean) {
    // columnTitle must not be null, since a std::string is built from it.
    return {QT_TRANSLATE_NOOP("Messages", "Chyba %1 %2"), {std::string(columnTitle), FormatNumber(mean)}};
}

} // namespace messages
