/*
 * Turns a network snapshot into the geometry of a picture: places for the neurons, their outputs
 * for a pattern, and the strongest weights as lines. ReadNeurons first cuts the flat values into
 * neurons by the layer sizes; LayOutNetworkPicture then places them, runs its own forward pass
 * when it gets inputs, and chooses the lines. The functions that take the workbench supply the
 * inputs of a learned pattern and, unless the caller has one, the snapshot. The live network is
 * read only while no training is on.
 */
#include "workbench/picture/network_picture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/network.h"
#include "workbench/table/patterns.h"
#include "workbench/workbench.h"

namespace {

// One neuron's place in the snapshot's values (network_snapshot.h): its weights, then their
// changes, then bias, its change, delta, sum and output.
struct NeuronValues {
    // Points into the snapshot's values, so it holds only while that snapshot lives and its values
    // are not resized.
    const double* weights = nullptr;
    int32_t inputCount = 0;
    double bias = 0, output = 0;
};

// Every neuron's values in layer order, or nothing when the values do not fit the sizes. The
// input layer's neurons carry one unused weight each, as the engine builds them.
std::vector<NeuronValues> ReadNeurons(const NetworkSnapshot& snapshot) {
    std::vector<NeuronValues> neurons;
    size_t at = 0;
    // A layer's input count is the size of the layer below; starting at 1 gives the input layer
    // its one unused weight.
    int32_t previous = 1;
    for (const int32_t size : snapshot.sizes) {
        const int32_t inputs = size > 0 ? std::max(previous, 0) : 0;
        for (int32_t j = 0; j < size; ++j) {
            // Weights and changes take 2 * inputs values and five single ones follow: with 3
            // inputs a neuron takes 11, its bias at offset 6 and its output at 10.
            const size_t need = 2 * size_t(inputs) + 5;
            if (snapshot.values.size() - at < need || at > snapshot.values.size()) return {};
            NeuronValues n;
            n.weights = snapshot.values.data() + at;
            n.inputCount = inputs;
            n.bias = snapshot.values[at + 2 * inputs];
            n.output = snapshot.values[at + 2 * inputs + 4];
            neurons.push_back(n);
            at += need;
        }
        previous = size;
    }
    // Values left over mean that sizes and values do not belong together, just as too few do.
    if (at != snapshot.values.size()) return {};
    return neurons;
}

} // namespace

NetworkPicture LayOutNetworkPicture(const NetworkSnapshot& snapshot,
                                    const std::vector<double>& pattern) {
    NetworkPicture picture;
    const std::vector<NeuronValues> values = ReadNeurons(snapshot);
    if (values.empty()) return picture;
    picture.sizes = snapshot.sizes;
    const auto layers = static_cast<int32_t>(snapshot.sizes.size());
    const int32_t widest = *std::max_element(snapshot.sizes.begin(), snapshot.sizes.end());
    // Neurons stand evenly in their column, centred; columns evenly across.
    picture.neuronRadius = std::min(0.35 / std::max(widest, 1), 0.3 / std::max(layers, 1));

    // Running sums: sizes 2, 3, 1 give 0, 2, 5, 6, so neuron j of layer l is at first[l] + j in
    // `values` too.
    std::vector<size_t> first(layers + 1, 0); // each layer's first neuron in `neurons`
    for (int32_t l = 0; l < layers; ++l) first[l + 1] = first[l] + snapshot.sizes[l];
    picture.neurons.resize(values.size());
    for (int32_t l = 0; l < layers; ++l) {
        const int32_t size = snapshot.sizes[l];
        for (int32_t j = 0; j < size; ++j) {
            NetworkPictureNeuron& n = picture.neurons[first[l] + j];
            n.layer = l;
            n.index = j;
            // Three layers stand at 0.08, 0.5 and 0.92; a single one would divide by zero, so it
            // goes in the middle.
            n.x = layers > 1 ? 0.08 + 0.84 * l / (layers - 1) : 0.5;
            // The spacing is 1 / widest in every column: a layer of 2 beside a widest layer of 4
            // has its centres at 0.375 and 0.625.
            n.y = (j + 0.5) / size * (size / double(widest)) + 0.5 * (1 - size / double(widest));
            // The bias stored for an input neuron plays no part in a pass, so it is kept out of
            // largestBias.
            n.bias = l > 0 ? values[first[l] + j].bias : 0;
            n.output = values[first[l] + j].output;
            picture.largestBias = std::max(picture.largestBias, std::fabs(n.bias));
        }
    }
    // The pattern's outputs: a forward pass of the snapshot's own weights, in the engine's
    // order (weight by weight from input 0, the bias last as the weight of the input -1).
    if (!pattern.empty()) {
        std::vector<double> below(snapshot.sizes[0]);
        for (int32_t i = 0; i < snapshot.sizes[0]; ++i)
            below[i] = i < static_cast<int32_t>(pattern.size()) ? pattern[i] : 0.0;
        for (int32_t i = 0; i < snapshot.sizes[0]; ++i) picture.neurons[i].output = below[i];
        for (int32_t l = 1; l < layers; ++l) {
            std::vector<double> out(snapshot.sizes[l]);
            for (int32_t j = 0; j < snapshot.sizes[l]; ++j) {
                const NeuronValues& n = values[first[l] + j];
                double weighted = 0;
                for (int32_t k = 0; k < n.inputCount; ++k) weighted += n.weights[k] * below[k];
                // The bias is subtracted: a weighted sum of 0.5 with bias 0.5 gives Sigmoid(0).
                out[j] = Sigmoid(n.bias * -1.0 + weighted);
                picture.neurons[first[l] + j].output = out[j];
            }
            below = std::move(out);
        }
    }

    std::vector<NetworkPictureLine> all;
    for (int32_t l = 1; l < layers; ++l)
        for (int32_t j = 0; j < snapshot.sizes[l]; ++j) {
            const NeuronValues& n = values[first[l] + j];
            for (int32_t k = 0; k < n.inputCount; ++k) {
                NetworkPictureLine line;
                line.layer = l;
                line.from = k;
                line.to = j;
                line.weight = n.weights[k];
                all.push_back(line);
            }
        }
    // Counted before the cut to MaxLines, since Thinned() compares the drawn lines with it.
    picture.weightCount = static_cast<int64_t>(all.size());
    for (const NetworkPictureLine& line : all)
        picture.largestWeight = std::max(picture.largestWeight, std::fabs(line.weight));
    // The largest weights, the earlier first among equals; then drawn weakest first.
    std::vector<size_t> order(all.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::fabs(all[a].weight) > std::fabs(all[b].weight);
    });
    if (order.size() > NetworkPicture::MaxLines) order.resize(NetworkPicture::MaxLines);
    // Weights 0.2, -0.9, 0.5 sort to the indices 1, 2, 0 and reverse to 0, 2, 1, with strengths of
    // about 0.22, 0.56 and 1.
    std::reverse(order.begin(), order.end());
    for (const size_t i : order) {
        NetworkPictureLine line = all[i];
        line.strength = picture.largestWeight > 0 ? std::fabs(line.weight) / picture.largestWeight
                                                  : 1.0;
        picture.lines.push_back(line);
    }
    return picture;
}

namespace {

// The inputs of learned pattern `pattern` of the table for this snapshot's input width.
std::vector<double> PatternInputs(const TFormBase& workbench, const NetworkSnapshot& snapshot,
                                  int64_t& pattern, int64_t& patterns) {
    const int width = !snapshot.sizes.empty() && snapshot.sizes[0] > 0 ? snapshot.sizes[0] : 1;
    const TrainingPatterns cut =
        CutPatterns(workbench.StringGridData(), width, workbench.LearnedPercent());
    patterns = cut.Count();
    // Empty inputs make the layout keep the outputs stored in the snapshot.
    if (patterns == 0) {
        pattern = 0;
        return {};
    }
    // Also tells the caller which pattern was taken: with 12 patterns, 0 and 13 both become 12.
    if (pattern < 1 || pattern > patterns) pattern = patterns;
    const double* inputs = cut.Inputs(pattern);
    return {inputs, inputs + width};
}

} // namespace

NetworkPictureSource NetworkPictureSourceOf(const TFormBase& workbench, int64_t pattern) {
    NetworkPictureSource source;
    // The run may be changing the network now; the default source has an empty snapshot, which
    // lays out as an empty picture.
    if (workbench.TrainingOn()) return source;
    source.snapshot = TakeSnapshot(workbench.State().network);
    source.pattern = pattern;
    source.inputs = PatternInputs(workbench, source.snapshot, source.pattern, source.patterns);
    return source;
}

NetworkPictureNow NetworkPictureOf(const TFormBase& workbench, int64_t pattern) {
    const NetworkPictureSource source = NetworkPictureSourceOf(workbench, pattern);
    NetworkPictureNow now;
    now.picture = LayOutNetworkPicture(source.snapshot, source.inputs);
    now.patterns = source.patterns;
    now.pattern = source.pattern;
    return now;
}

NetworkPicture NetworkPictureOf(const TFormBase& workbench, const NetworkSnapshot& snapshot,
                                int64_t pattern) {
    // Needed only for the call: the count and the corrected pattern number are dropped, and the
    // caller gets the picture alone.
    int64_t patterns = 0;
    return LayOutNetworkPicture(snapshot, PatternInputs(workbench, snapshot, pattern, patterns));
}
