#pragma once
// Whether a command may begin. Every way a command starts in a front end with an event loop
// (a click, a key, a timer tick, a drop, a menu, the answer of a dialog) passes here, and one
// rule decides: no command begins while another is in progress, also one that waits in a
// modal dialog's nested event loop, and none that touches the network or the table while a
// run is on (its host owns the network until the run's end). So what a command does after
// its dialog returns acts on the network as it was when the command began.
#include <functional>
#include <optional>

#include "workbench/form/form.h"

class TFormBase;

class CommandGate {
public:
    enum class Needs {
        Network, // reads or changes the network or the table: waits for the run's end
        Nothing, // touches neither (the chart's image): may run beside a run
    };

    explicit CommandGate(const TFormBase& workbench) : workbench(workbench) {}

    // A command that needs `needs` may begin now.
    bool Open(Needs needs = Needs::Network) const;
    // A command (or a run's end) is in progress.
    bool InCommand() const { return depth > 0; }

    // Runs `command` as the event loop does (RunCommand: an escaping error is shown on `form`)
    // when it may begin, holding the gate closed meanwhile. nullopt when it may not (nothing
    // happens); otherwise whether it ended without an error.
    std::optional<bool> Run(ZarnForm& form, const std::function<void()>& command,
                            Needs needs = Needs::Network);
    // The end of a run, shown by the host when the run has ended: it runs whatever the gate
    // says (the run is still on until it has run) and holds the gate closed meanwhile.
    bool RunEnd(ZarnForm& form, const std::function<void()>& end);

private:
    bool Hold(ZarnForm& form, const std::function<void()>& command);

    const TFormBase& workbench;
    int depth = 0;
};
