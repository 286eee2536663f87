#include "workbench/shape_reading.h"

#include <string_view>
#include <vector>

#include "text/text.h"
#include "workbench/messages.h"

namespace {

// Without the characters of code 32 or below at either end, as the engine trims a token.
std::string_view Trimmed(std::string_view token) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!token.empty() && blank(token.front())) token.remove_prefix(1);
    while (!token.empty() && blank(token.back())) token.remove_suffix(1);
    return token;
}

// A whole number as written: an optional sign and digits only.
bool IsWholeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

Message ShapeReadingNotice(const std::string& shape) {
    // The engine's tokens are these fields up to the first blank one.
    const std::vector<std::string> fields = SplitFields(shape, '-', '"');
    size_t layers = 0;
    while (layers < fields.size() && !Trimmed(fields[layers]).empty()) ++layers;
    if (layers == 0) return messages::ShapeWithoutLayers(shape);
    bool misread = false;
    std::string reading;
    for (size_t i = 0; i < layers; ++i) {
        const int32_t n = LeadingInt(fields[i]);
        if (n <= 0 && !IsWholeNumber(Trimmed(fields[i]))) misread = true;
        reading += (i > 0 ? "-" : "") + std::to_string(n);
    }
    for (size_t i = layers; i < fields.size(); ++i)
        if (!Trimmed(fields[i]).empty()) misread = true;
    return misread ? messages::ShapeReadAs(shape, reading) : Message{};
}

bool HasSynapses(const ZARN_NETWORK& network) {
    if (network.synapseCount == 0) return false;
    for (int32_t i = 1; i < network.layerCount; ++i)
        if (network.layers[i].neuronCount > 0 && network.layers[i - 1].neuronCount > 0) return true;
    return false;
}
