#pragma once
// The network engine: a feed-forward multilayer perceptron with logistic neurons, trained online
// by back-propagation with momentum. Four plain classes, used in place and never copied:
// ZARN_NETWORK owns its layers and every weight, a layer its neurons.
//
// The engine reports no errors through its passes: every shape text gives some network, every
// vector index outside a ZARN_DATA reads as 0 and is ignored when written. The one exception is
// a shape too large to build (see Build), which throws ZarnError (text/error.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A counted vector of doubles: the inputs, targets and outputs that pass in and out of the
// engine.
class ZARN_DATA {
public:
    int32_t count;  // elements; 0 when empty
    double* values; // owned storage; nullptr when empty

    // count elements, each 0 (none for a count below 1).
    explicit ZARN_DATA(int32_t count = 0);
    ~ZARN_DATA();
    ZARN_DATA(const ZARN_DATA&) = delete;
    ZARN_DATA& operator=(const ZARN_DATA&) = delete;

    // count elements, each 0; the old values are never kept. A count below 1 leaves it empty.
    void Resize(int32_t count);
    // The element, or 0.0 for an index outside 0..count-1.
    double Get(int32_t index) const { return index >= 0 && index < count ? values[index] : 0.0; }
    // Stores the element; an index outside 0..count-1 is ignored.
    void Set(int32_t index, double value) {
        if (index >= 0 && index < count) values[index] = value;
    }
    // Releases the storage; count becomes 0.
    void Clear();
};

// One neuron: its input weights, its bias (the weight of a constant input of -1), the changes
// last made to them (the momentum) and what the last forward pass and training step left.
class ZARN_NEURON {
public:
    int32_t inputCount;    // input weights; 0 for a neuron without inputs
    double* weights;       // inputCount weights; weight k multiplies output k of the layer below
    double delta;          // error term of the last training step
    double* deltaWeights;  // inputCount changes last applied to the weights
    double bias;           // threshold: the weight of the constant input -1
    double deltaBias;      // change last applied to the bias
    double sum;            // net input of the last forward pass
    double output;         // activation of the last forward pass

    ZARN_NEURON();
    ~ZARN_NEURON();
    ZARN_NEURON(const ZARN_NEURON&) = delete;
    ZARN_NEURON& operator=(const ZARN_NEURON&) = delete;

    // No weights; sum, output, delta and deltaBias 0; a new random bias. The arrays belong to
    // the network (see Setup below): Clear only lets go of them, so do not Clear a neuron of a
    // built network, whose passes keep using the arrays; rebuild the network instead.
    void Clear();

private:
    friend class ZARN_LAYER;
    // Clear, then inputCount random weights (none below 1) with zero changes, in slices of
    // the network's storage (room for inputCount values each): the network lays out all its
    // weights in one block, and only Build sets a neuron up.
    void Setup(int32_t inputCount, double* weights, double* deltaWeights);
};

// A uniform random initial value: one of -0.999..-0.001 and 0.001..0.999 in steps of 0.001,
// never 0. Two draws of RandomRange (text/random.h): the sign first, then the magnitude.
double RandomWeight();

// The logistic activation 1 / (exp(-net) + 1): exactly 0 where the exponential overflows
// (net below about -709.78), 1 where it underflows.
double Sigmoid(double net);

// One layer: its neurons, held by value and contiguous.
class ZARN_LAYER {
public:
    int32_t neuronCount;  // 0 for an empty layer
    ZARN_NEURON* neurons; // neuronCount neurons, indexed from 0

    ZARN_LAYER();
    ~ZARN_LAYER();
    ZARN_LAYER(const ZARN_LAYER&) = delete;
    ZARN_LAYER& operator=(const ZARN_LAYER&) = delete;

    // Destroys all neurons; neuronCount 0.
    void Clear();

private:
    friend class ZARN_NETWORK;
    // Clear, then neuronCount neurons (none below 1), each Setup with inputCount and its row
    // of the given blocks (neuronCount * inputCount values each, neuron j at j * inputCount);
    // inputCount below 1 means no weights. Only Build sets a layer up.
    void Setup(int32_t neuronCount, int32_t inputCount, double* weightBlock,
               double* deltaWeightBlock);
};

// The constants of a training step's rule. A weight's change is
//     change = ((learningRate * delta) * input - (learningRate * weightDecay) * weight)
//              + momentum * lastChange
// summed in this order, the weight as it was before the step, and the weight becomes weight +
// change; a bias's change is (learningRate * delta) * -1 + momentum * lastChange, never
// decayed. learningRate * delta is formed once per neuron and learningRate * weightDecay once
// per step. With a weight decay of 0 the decay term is not part of the sum at all, so the
// defaults give the bits of the rule before decay existed (a -0 * weight term could turn a
// change of -0 into +0).
struct TrainingSettings {
    static constexpr double DefaultLearningRate = 0.1;
    static constexpr double DefaultMomentum = 0.5;
    static constexpr double DefaultWeightDecay = 0.0;
    double learningRate = DefaultLearningRate; // above 0
    double momentum = DefaultMomentum;         // 0 to below 1
    double weightDecay = DefaultWeightDecay;   // 0 or above
    bool operator==(const TrainingSettings&) const = default;
};

// The "Name", "Type" and "Network" values of a network file.
struct ZARN_FILE_TEXTS {
    std::string name, type, network;
};

// A section of the network file beside the network's own: the network's reader passes over
// it, so a reader that knows nothing of it loads the file as before. Keys in their order;
// values are Windows-1250 texts, written as given. `absentKeys`: keys a save leaves out of the
// section, removed where an older save of the file wrote them (keys written only when they
// say something, so that files without them keep their bytes); a load does not read them.
struct ZARN_FILE_SECTION {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> absentKeys;
};

// On cache lines of its own: a training step writes `trainingSteps` and `busy`, and networks
// that train side by side on threads of their own (an ensemble's members, made one after
// another) must not share a line, or every step of one waits for the others'.
class alignas(64) ZARN_NETWORK {
public:
    int32_t layerCount;   // 0 for an empty network
    ZARN_LAYER* layers;   // layer 0 is the input layer, the last the output layer
    int32_t synapseCount; // weights between consecutive layers, as Build counted them
    double trainingSteps; // training steps since the last build or start-over
    std::string shape;    // the text of the last Build, unchanged
    bool busy;            // set while a forward pass or a training step runs

    // The largest network Build makes: weights in total (the input layer's one per neuron
    // included) and neurons in total.
    static constexpr int64_t MaxWeights = 20000000;
    static constexpr int64_t MaxNeurons = 1000000;

    ZARN_NETWORK();
    ~ZARN_NETWORK();
    ZARN_NETWORK(const ZARN_NETWORK&) = delete;
    ZARN_NETWORK& operator=(const ZARN_NETWORK&) = delete;

    // An empty network: no layers, counts 0, shape empty, busy clear.
    void Clear();

    // Replaces the network by one of the shape text's layer sizes ("4-7-1") with random
    // weights. Every text gives a network (a blank one gives none), except a shape beyond
    // MaxWeights or MaxNeurons, or one that memory cannot hold: then the network is left
    // empty and ZarnError says which shape and which limit.
    void Build(const std::string& shape);

    // Runs the network on the inputs (missing ones read as 0, extra ones are ignored) and
    // gives the output layer's activations, resizing `outputs` to its width. Every neuron's
    // sum and output describe these inputs afterwards. An empty network leaves `outputs` as
    // it was.
    void Forward(const ZARN_DATA& inputs, ZARN_DATA& outputs);

    // Learns one pattern: a forward pass, then one back-propagation step with momentum by the
    // settings' rule (TrainingSettings above). Missing targets read as 0. continueFlag 0 starts
    // over first (ResetWeights and trainingSteps 0). A network of fewer than two layers learns
    // nothing.
    void TrainStep(const ZARN_DATA& inputs, const ZARN_DATA& targets, int32_t continueFlag,
                   const TrainingSettings& settings = {});

    // New random weights and biases for every layer after the input layer, their changes 0.
    void ResetWeights();

    // The network file; implemented in engine/network_file.cpp.
    // fileName is a file-system path; the texts are Windows-1250. Save throws ZarnError naming
    // the file.
    // `extra`, when given, is written into its own section in the same write (every key,
    // empty values too, so that a file saved over keeps none of an older save's values).
    void SaveToFile(const std::string& fileName, const std::string& parameterText,
                    const std::string& typeText, const ZARN_FILE_SECTION* extra = nullptr);
    // `extra`, when given, names a section and its keys: each key's value is read from the
    // file (empty when the file lacks it). It plays no part in the network.
    ZARN_FILE_TEXTS LoadFromFile(const std::string& fileName, ZARN_FILE_SECTION* extra = nullptr);

private:
    friend class ForwardBatch;
    // Whether a key of the network file's section belongs to this network's shape (see
    // network_file.cpp); a save removes the neuron keys that do not.
    bool KeyOfShape(std::string_view key) const;
    // Allocates and sets up the layers of the given sizes; throws std::bad_alloc.
    void LayOut(const std::vector<int32_t>& sizes);

    struct Storage;
    Storage* storage; // the weight blocks and the passes' scratch arrays, laid out by Build
};
