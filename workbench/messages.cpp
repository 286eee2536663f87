#include "workbench/messages.h"

#include "calc/calc.h"
#include "text/cp1250.h"
#include "text/text.h"

namespace messages {

std::string TooManySamples(int limit) {
    return Win1250("Příliš mnoho vzorků: tabulka pojme nejvýše ") + std::to_string(limit) +
           Win1250(" vzorků, další byly vynechány.");
}

std::string StepNeverEnds(double from, double to, double step) {
    return Win1250("Krok X po (") + FormatNumber(step) + Win1250(") nezvětší X od ") +
           FormatNumber(from) + Win1250(" do ") + FormatNumber(to) +
           Win1250(", vzorkování by nikdy neskončilo.");
}

std::string CalcFailed(int code, const std::string& source) {
    return "ERROR MAKRO " + std::to_string(code) + " - '" + source + "' - " + CalcErrorText(code);
}

std::string CannotOpenFile(const std::string& path) {
    return Win1250("Nelze otevřít soubor '") + path + "'.";
}

std::string ReadFailed(const std::string& path) {
    return Win1250("Chyba při čtení souboru '") + path +
           Win1250("'; tabulka obsahuje jen řádky přečtené před chybou.");
}

std::string FunctionNotFinite(const std::string& function, int row, const std::string& x,
                              const std::string& y) {
    return Win1250("Funkce '") + function + Win1250("' nedává v řádku ") + std::to_string(row) +
           " (x=" + x + Win1250(") konečné číslo (y=") + y +
           Win1250("); tabulka končí před tímto řádkem.");
}

std::string DataRowNotFinite(int64_t line, const std::string& path, const std::string& x,
                             const std::string& y) {
    return Win1250("Řádek ") + std::to_string(line) + Win1250(" souboru '") + path +
           Win1250("' neobsahuje konečná čísla (X=") + x + ", Y=" + y +
           Win1250("); tabulka končí před tímto řádkem.");
}

std::string NameNotWindows1250(const std::string& utf8Name) {
    return Win1250("Název souboru '") + Win1250(utf8Name) +
           Win1250("' obsahuje znaky, které nelze zapsat v kódování Windows-1250; "
                   "přejmenujte soubor.");
}

std::string OutOfMemory() {
    return Win1250("Nedostatek paměti.");
}

std::string SynapseCaption(int32_t synapses) {
    return "Synapse " + std::to_string(synapses);
}

std::string ErrorCaption(const char* columnTitle, double mean) {
    return "Chyba " + std::string(columnTitle) + " " + FormatNumber(mean);
}

} // namespace messages
