/*
 * Saves and loads a network together with its parameters, which travel as one text in the file's
 * name field. ParameterText joins the fields with semicolons after a title, and ParseParameterText
 * reads them back by the same positions, so both must change together.
 */
#include "workbench/network_io.h"

#include "text/text.h"

namespace {

constexpr char FieldSeparator = ';';
constexpr char Quote = '"';
constexpr int ParameterFields = 6;

} // namespace

std::string ParameterText(const NetworkParameters& p) {
    const std::string fields[ParameterFields] = {
        ParameterTitle, p.function, p.from, p.to, p.step, p.percent,
    };
    int used = ParameterFields;
    // Trailing empty fields are dropped but inner ones stay, because positions count: an empty
    // from still leaves to at index 3.
    while (used > 0 && fields[used - 1].empty())
        --used;
    std::string text;
    for (int i = 0; i < used; ++i) {
        if (i > 0) text += FieldSeparator;
        text += QuoteField(fields[i], FieldSeparator, Quote);
    }
    return text;
}

NetworkParameters ParseParameterText(const std::string& text) {
    auto field = [&](int index) { return GetField(text, FieldSeparator, index, Quote); };
    return {field(1), field(2), field(3), field(4), field(5)};
}

int SharePosition(const std::string& percent) {
    return LeadingInt(percent);
}

bool ShareIsValid(const std::string& percent) {
    const double value = ParseNumber(percent);
    // A NaN fails both comparisons and is refused.
    return value > 0 && value <= 100;
}

void SaveNetwork(ZARN_NETWORK& network, const std::string& path,
                 const NetworkParameters& parameters) {
    network.SaveToFile(path, ParameterText(parameters), "");
}

LoadedNetwork LoadNetwork(ZARN_NETWORK& network, const std::string& path) {
    const ZARN_FILE_TEXTS texts = network.LoadFromFile(path);
    return {ParseParameterText(texts.name), texts.network};
}
