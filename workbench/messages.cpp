/*
 * Builds the workbench's messages, each from a Czech pattern with numbered places, %1 and up, and
 * the parts that fill them. QT_TRANSLATE_NOOP leaves the literal unchanged and only marks it for
 * Qt's translation tools, so a changed pattern needs its translation renewed. Parts belong to the
 * places by their position in the list, which need not be the order of the function's arguments. A
 * part that itself needs translating goes in as MessagePart::Translated or as a nested Message.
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
    // The parts follow the pattern, not the arguments: %1 is the step, %2 the start and %3 the
    // end. Swapping them would still compile, since all three are texts.
    return {QT_TRANSLATE_NOOP("Messages", "Krok X po (%1) nezvětší X od %2 do %3, vzorkování by nikdy neskončilo."),
            {FormatNumber(step), FormatNumber(from), FormatNumber(to)}};
}

Message CalcFailed(int code, const std::string& source) {
    // The pattern may be null; the empty text used then leaves %3 blank, while the code and the
    // source still show.
    const char* text = CalcErrorPattern(code);
    return {"ERROR MAKRO %1 - '%2' - %3",
            {std::to_string(code), source, MessagePart::Translated(text != nullptr ? text : "")}};
}

Message CannotOpenFile(const std::string& path) {
    return {QT_TRANSLATE_NOOP("Messages", "Nelze otevřít soubor '%1'."), {path}};
}

Message ReadFailed(const std::string& path) {
    // The text promises that the rows read before the failure are kept, so it fits only a caller
    // that leaves them in the table.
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

Message LineCount(int64_t lines) {
    const MessagePart n = std::to_string(lines);
    // Czech has three forms here, the last one for all counts but 1 to 4, so 0, 5 and 22 take it.
    // Each form is a pattern of its own.
    if (lines == 1) return {QT_TRANSLATE_NOOP("Messages", "%1 řádek"), {n}};
    if (lines >= 2 && lines <= 4) return {QT_TRANSLATE_NOOP("Messages", "%1 řádky"), {n}};
    return {QT_TRANSLATE_NOOP("Messages", "%1 řádků"), {n}};
}

Message ValueReadAsZero(int64_t line, const std::string& path, const char* field,
                        const std::string& text, int64_t lines) {
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru %2: %3 '%4' není číslo, čteno jako 0 (%5)"),
            {std::to_string(line), path, std::string(field), text, LineCount(lines)}};
}

Message MissingYReadAsZero(int64_t line, const std::string& path, int64_t lines) {
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru %2: chybí Y, čteno jako 0 (%3)"),
            {std::to_string(line), path, LineCount(lines)}};
}

Message DataFileUtf16(const std::string& path) {
    return {QT_TRANSLATE_NOOP("Messages", "Soubor %1 je v kódování UTF-16; uložte jej jako UTF-8 nebo Windows-1250. Nic se nenačetlo."),
            {path}};
}

Message CsvCellEmpty(int64_t line, const std::string& path, const std::string& column) {
    // This text and the other CSV ones say that nothing was loaded, so the caller must not leave
    // part of the file in the table.
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru %2, sloupec %3: prázdná buňka. Nic se nenačetlo."),
            {std::to_string(line), path, column}};
}

Message CsvCellNotNumber(int64_t line, const std::string& path, const std::string& column,
                         const std::string& text) {
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru %2, sloupec %3: '%4' není konečné číslo. Nic se nenačetlo."),
            {std::to_string(line), path, column, text}};
}

Message CsvColumnMissing(int64_t line, const std::string& path, const std::string& column) {
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru %2 nemá sloupec %3. Nic se nenačetlo."),
            {std::to_string(line), path, column}};
}

Message CsvQuoteFault(int64_t line, const std::string& path, int column, const char* fault) {
    // The fault is a text to translate, so it should come as a fixed pattern rather than one
    // composed with values.
    return {QT_TRANSLATE_NOOP("Messages", "Řádek %1 souboru %2, sloupec %3: %4. Nic se nenačetlo."),
            {std::to_string(line), path, std::to_string(column), MessagePart::Translated(fault)}};
}

Message CsvColumnsMalformed(const std::string& path, const std::string& columns) {
    return {QT_TRANSLATE_NOOP("Messages", "Za názvem souboru %1 mají být dva sloupce, X a Y, oddělené čárkou (názvy ze záhlaví nebo čísla od 1), ne '%2'. Nic se nenačetlo."),
            {path, columns}};
}

Message CsvNoSuchColumn(const std::string& path, const std::string& column) {
    return {QT_TRANSLATE_NOOP("Messages", "Soubor %1 nemá sloupec '%2'. Nic se nenačetlo."), {path, column}};
}

Message CsvNoHeader(const std::string& path, const std::string& column) {
    return {QT_TRANSLATE_NOOP("Messages", "Soubor %1 nemá záhlaví, sloupec '%2' v něm nelze najít podle názvu. Nic se nenačetlo."),
            {path, column}};
}

Message ShapeReadAs(const std::string& shape, const std::string& reading) {
    return {QT_TRANSLATE_NOOP("Messages", "Tvar '%1' se čte jako %2"), {shape, reading}};
}

Message ShapeWithoutLayers(const std::string& shape) {
    return {QT_TRANSLATE_NOOP("Messages", "Tvar '%1' nedává žádnou vrstvu: síť nemá žádné neurony."), {shape}};
}

Message NameNotWindows1250(const std::string& utf8Name) {
    // The name is converted first because the message is in Windows-1250 while the name comes in
    // UTF-8.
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
    // The title goes in as plain text; only the pattern around it is marked for translation.
    return {QT_TRANSLATE_NOOP("Messages", "Chyba %1 %2"), {std::string(columnTitle), FormatNumber(mean)}};
}

} // namespace messages
