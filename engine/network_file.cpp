// The network file: one INI section that holds the workbench's parameter text, the layer sizes
// and, per neuron, its output, its weights with the bias, and their last changes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ini_file.h"
#include "engine/network.h"
#include "text/cp1250.h"
#include "text/error.h"
#include "text/text.h"

namespace {

constexpr std::string_view SectionName = "NEURON NETWORK";
// What the input layer stores in place of weight lists: its weights take part in nothing.
constexpr std::string_view InputMark = "Input";
// The value of the NeuronBias keys: the constant input of the next layer's biases. Written
// for readers of the file, never read back.
constexpr std::string_view BiasInputText = "-1";

std::string NeuronKey(int32_t layer, int32_t neuron) {
    return "Neuron" + std::to_string(layer) + "-" + std::to_string(neuron);
}

// "w0,w1,...,w(k-1),last": every weight followed by ",", then the last value; a neuron without
// inputs gives "," and the last value.
std::string FormatList(const double* values, int32_t count, double last) {
    std::string text;
    text.reserve(size_t(count > 0 ? count : 1) * 14 + 14);
    for (int32_t k = 0; k < count; ++k) {
        text += FormatNumber(values[k]);
        text += ',';
    }
    if (count <= 0) text += ',';
    text += FormatNumber(last);
    return text;
}

// Reads a comma-separated list into the slots values[0..count-1] and then `last`. Once the
// text has no further ",", the remaining slots keep what they hold; a text that ends in ","
// (or an empty one) gives 0 to every slot from there on. A neuron without inputs has only the
// last slot, which the saver writes after a ","; that "," is passed over, so the value read
// back is the one written. False, with the slots partly set, when an item stands for a value
// that is not finite.
bool ParseList(std::string_view text, double* values, int32_t count, double& last) {
    size_t p = 0;
    if (count <= 0 && !text.empty() && text.front() == ',') p = 1;
    bool defined = true;
    for (int32_t i = 0; i <= count && defined; ++i) {
        double& slot = i < count ? values[i] : last;
        const size_t comma = p < text.size() ? text.find(',', p) : std::string_view::npos;
        const std::string_view item =
            text.substr(std::min(p, text.size()),
                        comma == std::string_view::npos ? std::string_view::npos : comma - p);
        // Read once: a number beyond the range reads as an infinity, and a word for a value
        // that is not finite reads as 0, so only a 0 needs the word check.
        const double value = ParseNumber(item);
        if (!std::isfinite(value) || (value == 0 && IsNonFiniteNumber(item))) return false;
        slot = value;
        if (p < text.size()) {
            if (comma == std::string_view::npos) defined = false;
            else p = comma + 1;
        }
    }
    return true;
}


// `pattern`: the file name at %1, the further texts at %2 on.
[[noreturn]] void RefuseLoad(const char* pattern, const std::string& fileName,
                             MessagePart detail = std::string()) {
    throw ZarnError(Message{pattern, {Win1250(fileName), std::move(detail)}});
}

[[noreturn]] void RefuseNonFinite(const std::string& fileName, const std::string& key,
                                  bool saving) {
    if (saving)
        RefuseLoad(QT_TRANSLATE_NOOP("Messages", "Nelze zapsat soubor '%1': hodnota %2 sítě není konečné číslo; soubor zůstává, jak byl."),
                   fileName, key);
    RefuseLoad(QT_TRANSLATE_NOOP("Messages", "Nelze načíst soubor '%1': hodnota %2 není konečné číslo; síť zůstává, jak byla."),
               fileName, key);
}

bool AllFinite(const double* values, int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        if (!std::isfinite(values[k])) return false;
    return true;
}

} // namespace

// Whether a key of the network section belongs to this network: anything but a neuron key
// ("Neuron<l>-<n>" with "_Weight" or "_DeltaWeight" or nothing after it, "NeuronBias<l>", in
// any letter case) does; a neuron key does when the network has that neuron or bias input.
bool ZARN_NETWORK::KeyOfShape(std::string_view key) const {
    std::string k(key);
    for (char& c : k) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    auto number = [&](size_t& at, int64_t& value) {
        const size_t start = at;
        value = 0;
        while (at < k.size() && k[at] >= '0' && k[at] <= '9' && at - start < 10)
            value = value * 10 + (k[at++] - '0');
        return at > start && (at >= k.size() || k[at] < '0' || k[at] > '9');
    };
    if (k.rfind("neuron", 0) != 0) return true;
    size_t at = 6;
    int64_t layer = 0, neuron = 0;
    if (k.compare(at, 4, "bias") == 0) {
        at += 4;
        if (!number(at, layer) || at != k.size()) return true;
        return layer < layerCount - 1;
    }
    if (!number(at, layer) || at >= k.size() || k[at] != '-') return true;
    ++at;
    if (!number(at, neuron)) return true;
    const std::string_view rest = std::string_view(k).substr(at);
    if (!rest.empty() && rest != "_weight" && rest != "_deltaweight") return true;
    return layer < layerCount && neuron < layers[layer].neuronCount;
}

void ZARN_NETWORK::SaveToFile(const std::string& fileName, const std::string& parameterText,
                              const std::string& typeText, const ZARN_FILE_SECTION* extra) {
    // Checked before anything is written: "+NAN" or "+INF" in the file would not read back
    // as the network, and the file keeps the network it held.
    for (int32_t l = 0; l < layerCount; ++l) {
        const ZARN_LAYER& layer = layers[l];
        for (int32_t n = 0; n < layer.neuronCount; ++n) {
            const ZARN_NEURON& neuron = layer.neurons[n];
            const std::string key = NeuronKey(l, n);
            if (!std::isfinite(neuron.output)) RefuseNonFinite(fileName, key, true);
            if (l == 0) continue;
            if (!AllFinite(neuron.weights, neuron.inputCount) || !std::isfinite(neuron.bias))
                RefuseNonFinite(fileName, key + "_Weight", true);
            if (!AllFinite(neuron.deltaWeights, neuron.inputCount) ||
                !std::isfinite(neuron.deltaBias))
                RefuseNonFinite(fileName, key + "_DeltaWeight", true);
        }
    }
    IniFile ini(fileName);
    ini.WriteString(SectionName, "Name", parameterText);
    ini.WriteString(SectionName, "Type", typeText);

    // Rebuilt from the layers, not taken from the shape text: 4-x-1 is stored as 4-0-1.
    std::string network;
    for (int32_t l = 0; l < layerCount; ++l) {
        if (l > 0) network += '-';
        network += std::to_string(layers[l].neuronCount);
    }
    ini.WriteString(SectionName, "Network", network);

    for (int32_t l = 0; l < layerCount; ++l) {
        const ZARN_LAYER& layer = layers[l];
        for (int32_t n = 0; n < layer.neuronCount; ++n) {
            const ZARN_NEURON& neuron = layer.neurons[n];
            const std::string key = NeuronKey(l, n);
            ini.WriteString(SectionName, key, FormatNumber(neuron.output));
            if (l == 0) {
                ini.WriteString(SectionName, key + "_Weight", InputMark);
                ini.WriteString(SectionName, key + "_DeltaWeight", InputMark);
            } else {
                ini.WriteString(SectionName, key + "_Weight",
                                FormatList(neuron.weights, neuron.inputCount, neuron.bias));
                ini.WriteString(SectionName, key + "_DeltaWeight",
                                FormatList(neuron.deltaWeights, neuron.inputCount, neuron.deltaBias));
            }
        }
        if (l < layerCount - 1)
            ini.WriteString(SectionName, "NeuronBias" + std::to_string(l), BiasInputText);
    }
    // The neuron keys of another shape saved into this file before are garbage that no load
    // reads (the shape decides what is read), and would make every later save rewrite them.
    ini.RemoveKeys(SectionName, [&](std::string_view key) { return !KeyOfShape(key); });
    if (extra != nullptr) {
        for (const auto& [key, value] : extra->keys) ini.WriteString(extra->name, key, value);
        if (!extra->absentKeys.empty())
            ini.RemoveKeys(extra->name, [&](std::string_view key) {
                return std::any_of(
                    extra->absentKeys.begin(), extra->absentKeys.end(),
                    [&](const std::string& absent) { return IniFile::SameKey(key, absent); });
            });
    }
    // All keys reach the file together, or none does.
    ini.UpdateFile();
}

ZARN_FILE_TEXTS ZARN_NETWORK::LoadFromFile(const std::string& fileName, ZARN_FILE_SECTION* extra) {
    const IniFile ini(fileName);
    if (ini.ReadErrno() != 0)
        RefuseLoad(QT_TRANSLATE_NOOP("Messages", "Nelze načíst soubor '%1'. (%2)"), fileName,
                   std::strerror(ini.ReadErrno()));
    // An empty "Network" value is what the saver writes for a network without layers; a file
    // without the key holds no network at all.
    if (!ini.HasKey(SectionName, "Network"))
        RefuseLoad(QT_TRANSLATE_NOOP("Messages", "Nelze načíst soubor '%1': neobsahuje síť (sekci [NEURON NETWORK] s klíčem Network)."),
                   fileName);
    ZARN_FILE_TEXTS texts;
    texts.name = ini.ReadString(SectionName, "Name", "");
    texts.type = ini.ReadString(SectionName, "Type", "");
    texts.network = ini.ReadString(SectionName, "Network", "");
    if (extra != nullptr)
        for (auto& [key, value] : extra->keys) value = ini.ReadString(extra->name, key, "");

    // Built and filled aside: a refused shape or value leaves the current network as it was.
    ZARN_NETWORK loaded;
    try {
        loaded.Build(texts.network);
    } catch (const ZarnError& e) {
        RefuseLoad(QT_TRANSLATE_NOOP("Messages", "Nelze načíst soubor '%1': %2"), fileName,
                   e.message.Empty() ? MessagePart(e.what()) : MessagePart(e.message));
    }

    for (int32_t l = 0; l < loaded.layerCount; ++l) {
        ZARN_LAYER& layer = loaded.layers[l];
        for (int32_t n = 0; n < layer.neuronCount; ++n) {
            ZARN_NEURON& neuron = layer.neurons[n];
            const std::string key = NeuronKey(l, n);
            const std::string output = ini.ReadString(SectionName, key, "");
            if (IsNonFiniteNumber(output)) RefuseNonFinite(fileName, key, false);
            neuron.output = ParseNumber(output);
            if (l == 0) {
                // The input layer's lists are not read: its weights are fixed at 1, unused.
                for (int32_t k = 0; k < neuron.inputCount; ++k) {
                    neuron.weights[k] = 1.0;
                    neuron.deltaWeights[k] = 0.0;
                }
                continue;
            }
            if (!ParseList(ini.ReadString(SectionName, key + "_Weight", ""), neuron.weights,
                           neuron.inputCount, neuron.bias))
                RefuseNonFinite(fileName, key + "_Weight", false);
            if (!ParseList(ini.ReadString(SectionName, key + "_DeltaWeight", ""),
                           neuron.deltaWeights, neuron.inputCount, neuron.deltaBias))
                RefuseNonFinite(fileName, key + "_DeltaWeight", false);
        }
    }
    // The loaded network takes the place of the current one only now that it is complete:
    // every member, the storage together with the layers that point into it. The old network
    // goes with `loaded`.
    std::swap(layerCount, loaded.layerCount);
    std::swap(layers, loaded.layers);
    std::swap(synapseCount, loaded.synapseCount);
    std::swap(trainingSteps, loaded.trainingSteps);
    std::swap(shape, loaded.shape);
    std::swap(busy, loaded.busy);
    std::swap(storage, loaded.storage);
    return texts;
}

