#pragma once
// The window's training: the worker that runs "Naučit" on its own thread, and the gate
// through which every command of the window begins. It starts a run (as the workbench's
// training host), stops it ("Zastavit", Esc, unticking "Auto učení"), shows its progress from
// the worker's hand-overs, shows its end, and ends it when the window closes.
//
// The gate (CommandGate): a click, a key, a timer tick, a drop, a menu command or a dialog's
// answer acts only when no other command is in progress (also none waiting in a modal dialog)
// and, if it would touch the network or the table, no run is on. So a tick that comes while a
// dialog is open does nothing, and a run never starts under a command.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>

#include "workbench/command_gate.h"
#include "workbench/training_host.h"
#include "workbench/picture/snapshot_hand_over.h"
#include "workbench/training/training_worker.h"
#include "workbench/workbench.h"

// How the worker hands a run's progress to the window. The window keeps the defaults; a test
// (through its probe, tests/ui/window_probe.h) paces a run by hand: every report handed over at once, and the worker held after each
// hand-over (or after the run) until the test lets it go on, so that what the window shows
// never depends on how fast the machine trains.
struct TrainingPace {
    std::chrono::steady_clock::duration handOverInterval =
        TrainingWorker::DefaultHandOverInterval;
    // Called on the worker's thread after each hand-over has been announced to the window.
    std::function<void()> afterHandOver;
    // Called on the worker's thread after the run's end has been announced to the window.
    std::function<void()> afterEnd;
};

class TrainingController : public QObject, private TrainingHost {
    Q_OBJECT
public:
    // What the controller changes in the window.
    struct View {
        // A run began (true) or its end was shown (false): grey out what would touch the
        // network or the table.
        std::function<void(bool running)> showRunning;
        // What the training button offers changed: "Zastavit" (true) or "Naučit".
        std::function<void(bool stop)> showButton;
        // The finished share of the run on.
        std::function<void(double fraction)> showFraction;
        // The learning history changed.
        std::function<void()> showHistory;
        // Whether the network's picture is on screen, and a snapshot of the run's network for
        // it (at most ten a second, taken by the worker between two steps).
        std::function<bool()> pictureShown;
        std::function<void(const NetworkSnapshot&)> showRunSnapshot;
        // Before a run starts, inside its command: the window's settings read into the
        // workbench; false refuses the run (the window has said why).
        std::function<bool()> readSettings;
    };

    TrainingController(TFormBase& workbench, ZarnForm& form, ProgramState& state, View view,
                       QObject* parent);
    // Stops the run and waits for it: the network and the table outlive the worker.
    ~TrainingController() override;

    // Runs a command through the gate (see CommandGate::Run); the learning history is shown
    // again after it. nullopt: refused, nothing happened.
    std::optional<bool> Run(const std::function<void()>& command,
                            CommandGate::Needs needs = CommandGate::Needs::Network);
    // A command may begin now.
    bool MayBegin(CommandGate::Needs needs = CommandGate::Needs::Network) const {
        return gate.Open(needs);
    }
    // A command (or a run's end) is in progress.
    bool InCommand() const { return gate.InCommand(); }

    // The training button: "Zastavit" (a run on, "Auto učení" ticked, or the end of a run being
    // shown) stops; "Naučit" runs ButtonNaucitClick through the gate, once the window's
    // settings have been read (View::readSettings).
    void ButtonClick(Sender sender);
    // "Zastavit" and Esc: automatic training ends and the run on, if any, is asked to stop.
    void Stop();
    // The window's timer: TimerTimer through the gate; a tick that would start a run reads the
    // window's settings first, and settings that refuse it untick "Auto učení".
    void Tick(Sender sender);
    // "Auto učení" was ticked or unticked.
    void AutoChanged();
    // The window is closing: the run stops and its end is not shown (nothing is saved).
    void Close();

    // A run is on (from "Naučit" until its end has been shown).
    bool Running() const { return workbench.TrainingOn(); }

private slots:
    // The worker's hand-overs and its end, queued onto the window's thread.
    void ShowProgress();
    void ShowEnd();

private:
    // What only the tests ask for and set (tests/ui/window_probe.h).
    friend class WindowProbe;
    // The worker's thread is still training (false once a stop has taken effect, before the
    // run's end is shown).
    bool WorkerRunning() const { return worker.Running(); }
    // How the next runs hand their progress over; only while no run is on.
    void SetPace(TrainingPace newPace);

    void StartTraining(Sender sender, TrainingStart start) override;
    // The window's settings read before a run (true when it has nothing to read).
    bool SettingsRead();
    // The worker's notices become queued calls of the slots (the window's thread).
    void Connect(TrainingWorker& trainer);
    // An ensemble's run: the first member on `worker` (its cycle errors are the learning
    // history's, its network the picture's), the others shared out among the helpers, each
    // training its members one after another.
    void StartEnsemble(TrainingStart start);
    // A thread of the run is still training.
    bool AnyWorkerRunning() const;
    // The run's finished share over all its members' cycles.
    double RunFraction(double firstMember);
    // Every worker of the run is asked to stop.
    void RequestStops();
    // The run's result: the helpers' (thrown errors go on) and then the first member's,
    // stopped when any member was.
    TrainingResult TakeResults();

    TFormBase& workbench;
    ZarnForm& form;
    ProgramState& state;
    const View view;
    TrainingPace pace;
    CommandGate gate;
    Sender runSender = nullptr;     // the sender of the run on, for its end
    bool ending = false;            // the end of a run is being shown
    bool closing = false;           // the window is closing: a run's end is no longer shown
    std::atomic<bool> progressPosted{false}; // a progress notice is queued, not yet handled
    // Last: stopped and joined before anything that its callbacks reach goes away.
    // Before the worker: its thread offers snapshots here until it ends.
    SnapshotHandOver pictures;
    TrainingWorker worker;
    // An ensemble's other members' threads, made when first needed, and how many members each
    // trains in the run on (0: none).
    struct Helper {
        std::unique_ptr<TrainingWorker> worker;
        int members = 0;
    };
    std::vector<Helper> helpers;
};
