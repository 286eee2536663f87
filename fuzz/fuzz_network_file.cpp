// Fuzz target of the network file: arbitrary bytes as a network file for the INI reader and
// LoadFromFile, then a forward pass and a training step on what was loaded, a save and a
// reload.
// layers: text engine
//
// Beyond crashes it checks what a reader must keep: the loaded network is consistent (every
// neuron has as many inputs as the layer below has neurons), a save followed by a reload gives
// the same shape and the same "Name", and every saved value reads back as it was written.
#include "engine/ini_file.h"
#include "engine/network.h"
#include "text/error.h"
#include "text/random.h"
#include "text/text.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Larger inputs only repeat what smaller ones show and slow the search down.
constexpr size_t MaxInput = 64 * 1024;
constexpr int64_t MaxSavedNeurons = 5000;
constexpr double MaxLoadedNeurons = 50000;
constexpr double MaxLoadedWeights = 200000;
// Bytes of code 0 to 32: a shape token of only these (or empty) ends the list.
const std::string BlankBytes = [] {
    std::string bytes;
    for (int c = 0; c <= 32; ++c) bytes += char(c);
    return bytes;
}();

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_network_file: %s: [%s]\n", what, detail.c_str());
    std::abort();
}

// A folder of its own for the process's files, removed at exit.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/fuzz_network_file.XXXXXX";
        if (!mkdtemp(pattern)) Fail("mkdtemp", pattern);
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) Fail("cannot write", name);
    if (size && std::fwrite(data, 1, size, f) != size) Fail("short write", name);
    std::fclose(f);
}

void CheckConsistent(const ZARN_NETWORK& net, const std::string& shape) {
    if (net.layerCount < 0) Fail("negative layer count", shape);
    if (net.layerCount > 0 && !net.layers) Fail("layers missing", shape);
    int32_t previous = 1;
    for (int32_t l = 0; l < net.layerCount; ++l) {
        const ZARN_LAYER& layer = net.layers[l];
        if (layer.neuronCount < 0) Fail("negative neuron count", shape);
        const int32_t inputs = previous > 0 ? previous : 0;
        for (int32_t n = 0; n < layer.neuronCount; ++n)
            if (layer.neurons[n].inputCount != inputs) Fail("wrong input count", shape);
        previous = layer.neuronCount;
    }
}

// Values pass through the file's 10-digit texts: the texts must agree. Non-finite values
// (a training step on weights near the double range) are written as words that read as 0,
// and values that round beyond the range read as infinities; those are not compared.
bool SameText(double a, double b) {
    if (!std::isfinite(a) || std::fabs(a) >= 1e308) return true;
    return FormatNumber(a) == FormatNumber(b);
}

std::string NetworkText(const ZARN_NETWORK& net) {
    std::string text;
    for (int32_t l = 0; l < net.layerCount; ++l) {
        if (l > 0) text += '-';
        text += std::to_string(net.layers[l].neuronCount);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInput) return 0;
    static TempDir dir;
    static bool seeded = (SetRandomSeed(1), true);
    (void)seeded;
    const std::string input = (dir.path / "input.ini").string();
    const std::string saved = (dir.path / "saved.ini").string();
    WriteFile(input, data, size);
    std::filesystem::remove(saved);

    // The reader on its own, with a few keys a network file has.
    {
        const IniFile ini(input);
        (void)ini.ReadString("NEURON NETWORK", "Network", "");
        (void)ini.ReadString("neuron network", "neuron1-0_weight", "x");
        (void)ini.Content();
    }

    // Networks up to the engine's limits load, but slowly under the sanitizers; the search
    // learns more from many small ones. Shapes beyond the limits are refused at once and stay.
    {
        const IniFile ini(input);
        const std::string shape = ini.ReadString("NEURON NETWORK", "Network", "");
        double neurons = 0, weights = 0, previous = 1;
        for (int i = 0;; ++i) {
            const std::string token = GetField(shape, '-', i, '"');
            if (token.find_first_not_of(BlankBytes) == std::string::npos) break;
            // Without nested branches, which clang 14 miscompiles here (see fuzz_shape).
            const double n = std::max<double>(LeadingInt(token), 0);
            neurons += n;
            weights += n * previous;
            previous = n;
            if (i > 1000) break;
        }
        const bool tooLarge = neurons > double(ZARN_NETWORK::MaxNeurons) ||
                              weights > double(ZARN_NETWORK::MaxWeights);
        if (!tooLarge && (neurons > MaxLoadedNeurons || weights > MaxLoadedWeights)) return 0;
    }

    ZARN_NETWORK net;
    ZARN_FILE_TEXTS texts;
    try {
        texts = net.LoadFromFile(input);
    } catch (const ZarnError&) {
        // A file without a network, a value that is not finite or a shape beyond the engine's
        // limits is refused by design; the network is left as it was, here empty.
        if (net.layerCount != 0) Fail("refused load changed the network", texts.network);
        return 0;
    }
    CheckConsistent(net, texts.network);

    const int32_t width = net.layerCount > 0 ? net.layers[0].neuronCount : 0;
    ZARN_DATA inputs(width > 0 ? width : 1), outputs(1), targets(1);
    for (int32_t i = 0; i < inputs.count; ++i)
        inputs.Set(i, 0.125 * i);
    targets.Set(0, 0.5);
    net.Forward(inputs, outputs);
    net.TrainStep(inputs, targets, 1);
    if (net.busy) Fail("busy after a step", texts.network);

    // A network of many thousand neurons is saved and read back in linear time, but under the
    // sanitizers that takes seconds per input: the small ones show the same.
    int64_t neurons = 0;
    for (int32_t l = 0; l < net.layerCount; ++l)
        neurons += net.layers[l].neuronCount;
    if (neurons > MaxSavedNeurons) return 0;

    // The name may hold any byte the file held; the save refuses only what would not read back
    // (a value that training made infinite or NaN).
    try {
        net.SaveToFile(saved, texts.name, texts.type);
    } catch (const ZarnError&) {
        return 0;
    }
    ZARN_NETWORK again;
    const ZARN_FILE_TEXTS back = again.LoadFromFile(saved);
    if (back.network != NetworkText(net)) Fail("shape not kept", texts.network + " / " + back.network);
    if (back.name != texts.name) Fail("name not kept", texts.name + " / " + back.name);
    if (again.synapseCount != net.synapseCount) Fail("synapse count not kept", back.network);
    for (int32_t l = 1; l < net.layerCount; ++l) {
        for (int32_t n = 0; n < net.layers[l].neuronCount; ++n) {
            const ZARN_NEURON& a = net.layers[l].neurons[n];
            const ZARN_NEURON& b = again.layers[l].neurons[n];
            // A neuron without inputs is stored as "," and its bias, and reads back the same.
            if (!SameText(a.bias, b.bias)) Fail("bias not kept", back.network);
            for (int32_t k = 0; k < a.inputCount; ++k)
                if (!SameText(a.weights[k], b.weights[k])) Fail("weight not kept", back.network);
        }
    }
    return 0;
}
