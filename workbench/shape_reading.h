#pragma once
// What a shape text builds when it is not what it says: the engine builds a network from every
// text (a token without digits is a layer of 0 neurons, the first empty token ends the layers),
// and the user is told once when the text was read otherwise than written.
#include <string>

#include "engine/network.h"
#include "text/message.h"

// The message for a shape text (Windows-1250) that builds no layer, a layer of 0 neurons from a
// token that is not a number ("4-x-1" reads as 4-0-1), or drops layers written after an empty
// token ("4--7" reads as 4); none for a text read as written ("4-7-1", " 4 - 7 ", "4-0-1").
Message ShapeReadingNotice(const std::string& shape);

// Whether the network has a weight between two of its layers, which training could change; a
// network without one (synapse count 0) trains nothing.
bool HasSynapses(const ZARN_NETWORK& network);
