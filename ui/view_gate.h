#pragma once
// How a view beside the chart begins a command of its menu: through the window's gate
// (TrainingController::Run), as one that touches neither the network nor the table, so that
// it does not begin while another command is in progress, one waiting in a dialog included.
#include <functional>

using ViewGate = std::function<void(const std::function<void()>& command)>;
