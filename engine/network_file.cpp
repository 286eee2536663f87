// The network file: one INI section that holds the workbench's parameter text, the layer sizes
// and, per neuron, its output, its weights with the bias, and their last changes.
#include <string>
#include <string_view>

#include "engine/ini_file.h"
#include "engine/network.h"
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
// (or an empty one) gives 0 to every slot from there on.
void ParseList(std::string_view text, double* values, int32_t count, double& last) {
    size_t p = 0;
    bool defined = true;
    for (int32_t i = 0; i <= count && defined; ++i) {
        double& slot = i < count ? values[i] : last;
        slot = ParseNumber(text.substr(p));
        if (p < text.size()) {
            size_t comma = text.find(',', p);
            if (comma == std::string_view::npos) defined = false;
            else p = comma + 1;
        }
    }
}

} // namespace

void ZARN_NETWORK::SaveToFile(const std::string& fileName, const std::string& parameterText,
                              const std::string& typeText) {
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
    // All keys reach the file together, or none does.
    ini.UpdateFile();
}

ZARN_FILE_TEXTS ZARN_NETWORK::LoadFromFile(const std::string& fileName) {
    const IniFile ini(fileName);
    ZARN_FILE_TEXTS texts;
    texts.name = ini.ReadString(SectionName, "Name", "");
    texts.type = ini.ReadString(SectionName, "Type", "");
    texts.network = ini.ReadString(SectionName, "Network", "");

    Build(texts.network);

    for (int32_t l = 0; l < layerCount; ++l) {
        ZARN_LAYER& layer = layers[l];
        for (int32_t n = 0; n < layer.neuronCount; ++n) {
            ZARN_NEURON& neuron = layer.neurons[n];
            const std::string key = NeuronKey(l, n);
            neuron.output = ParseNumber(ini.ReadString(SectionName, key, ""));
            if (l == 0) {
                // The input layer's lists are not read: its weights are fixed at 1, unused.
                for (int32_t k = 0; k < neuron.inputCount; ++k) {
                    neuron.weights[k] = 1.0;
                    neuron.deltaWeights[k] = 0.0;
                }
                continue;
            }
            ParseList(ini.ReadString(SectionName, key + "_Weight", ""), neuron.weights,
                      neuron.inputCount, neuron.bias);
            ParseList(ini.ReadString(SectionName, key + "_DeltaWeight", ""), neuron.deltaWeights,
                      neuron.inputCount, neuron.deltaBias);
        }
    }
    return texts;
}
