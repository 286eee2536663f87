#pragma once
// The network as a picture: the layers as columns of neurons, every weight a line between two
// neurons whose colour is the weight's sign and whose width and opacity its size, each neuron
// shaded by its output for one pattern and ringed by its bias. This is the geometry only, in a
// unit square (x to the right, y downward, both 0..1), so that the window, the offscreen
// renderer and the tests share one layout; chart/network_drawing.h paints it.
//
// It is laid out from a NetworkSnapshot, never from a network that a run may be training: the
// worker hands snapshots over, and the picture reads only them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "workbench/files/network_snapshot.h"

struct NetworkPictureNeuron {
    int32_t layer = 0, index = 0;
    double x = 0, y = 0;    // the centre
    double output = 0;      // the neuron's output for the picture's pattern (0..1 above the
                            // input layer; the input layer holds the pattern itself)
    double bias = 0;        // 0 for the input layer, which has none
};

struct NetworkPictureLine {
    int32_t layer = 0;      // the layer of the neuron the weight belongs to (1 or above)
    int32_t from = 0, to = 0; // neuron `from` of layer - 1 feeds neuron `to` of layer
    double weight = 0;
    double strength = 0;    // |weight| / the picture's largest |weight|: 0..1, for width and
                            // opacity alike (1 where every weight is 0)
};

struct NetworkPicture {
    // At most this many weights are drawn; beyond it only the largest are, so that a large
    // network stays readable. The rest are counted, not drawn.
    static constexpr size_t MaxLines = 300;

    std::vector<int32_t> sizes;              // neurons per layer
    std::vector<NetworkPictureNeuron> neurons; // layer by layer, in index order
    std::vector<NetworkPictureLine> lines;   // the weights drawn, weakest first so that the
                                             // strongest end up on top
    int64_t weightCount = 0;                 // weights between the layers, drawn or not
    double largestWeight = 0;                // the |weight| that strength 1 stands for
    double largestBias = 0;
    double neuronRadius = 0;                 // in the unit square's height

    bool Thinned() const { return static_cast<int64_t>(lines.size()) < weightCount; }
    bool Empty() const { return neurons.empty(); }
};

// Lays the snapshot out. `pattern` are the inputs whose outputs shade the neurons (missing
// inputs read as 0, as in a forward pass); empty, the outputs of the network's last pass are
// used. A snapshot whose values do not fit its sizes gives an empty picture. The weights drawn
// are the MaxLines largest by |weight| (the earlier weight first among equals).
NetworkPicture LayOutNetworkPicture(const NetworkSnapshot& snapshot,
                                    const std::vector<double>& pattern = {});

class TFormBase;
// What the window's picture shows now: the network's snapshot with the inputs of the learned
// pattern `pattern` (1-based; 0 or beyond the last: the last learned one), and how many
// learned patterns there are. Nothing (an empty picture) while a run owns the network: the
// run's own snapshots are shown then.
struct NetworkPictureNow {
    NetworkPicture picture;
    int64_t patterns = 0; // learned patterns to choose from
    int64_t pattern = 0;  // the one shown; 0 when none
};
NetworkPictureNow NetworkPictureOf(const TFormBase& workbench, int64_t pattern);
// What that picture is laid out from, for a front end that draws it elsewhere (zarnlab-cli's
// chart helper): the snapshot and the chosen pattern's inputs.
struct NetworkPictureSource {
    NetworkSnapshot snapshot;
    std::vector<double> inputs;
    int64_t patterns = 0, pattern = 0;
};
NetworkPictureSource NetworkPictureSourceOf(const TFormBase& workbench, int64_t pattern);
// The picture of a snapshot that a run handed over, shaded by the same pattern of `workbench`'s
// table (which a run never changes).
NetworkPicture NetworkPictureOf(const TFormBase& workbench, const NetworkSnapshot& snapshot,
                                int64_t pattern);
