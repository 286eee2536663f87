#include "ui/training_controller.h"

#include <QCoreApplication>


TrainingController::TrainingController(TFormBase& workbench, ZarnForm& form,
                                       ProgramState& state, View view, QObject* parent)
    : QObject(parent),
      workbench(workbench),
      form(form),
      state(state),
      view(std::move(view)),
      gate(workbench),
      worker(pace.handOverInterval) {
    workbench.SetTrainingHost(this);
    // The worker's callbacks run on its thread: they only queue a call of a slot on the
    // window's (by name: nothing made on the worker's thread crosses over but Qt's own event).
    // Progress notices fold into one while one is queued.
    worker.SetOnProgress([this] {
        if (!progressPosted.exchange(true))
            QMetaObject::invokeMethod(this, "ShowProgress", Qt::QueuedConnection);
        if (this->pace.afterHandOver) this->pace.afterHandOver();
    });
    worker.SetOnFinished([this] {
        QMetaObject::invokeMethod(this, "ShowEnd", Qt::QueuedConnection);
        if (this->pace.afterEnd) this->pace.afterEnd();
    });
}

void TrainingController::SetPace(TrainingPace newPace) {
    pace = std::move(newPace);
    worker.SetHandOverInterval(pace.handOverInterval);
}

TrainingController::~TrainingController() {
    closing = true;
    worker.RequestStop();
    worker.Wait();
    workbench.SetTrainingHost(nullptr);
}

std::optional<bool> TrainingController::Run(const std::function<void()>& command,
                                            CommandGate::Needs needs) {
    const std::optional<bool> done = gate.Run(form, command, needs);
    // A build, a load, a fresh start or a run may have changed the learning history.
    if (done) view.showHistory();
    return done;
}

void TrainingController::ButtonClick(Sender sender) {
    if (ending || workbench.StopOffered()) {
        Stop();
        return;
    }
    Run([&] { workbench.ButtonNaucitClick(sender); });
}

void TrainingController::Stop() {
    // Unticked at once: a run that ends on its own before it sees the request must not be
    // followed by another.
    if (workbench.StopTraining()) worker.RequestStop();
    view.showButton(workbench.StopOffered());
}

void TrainingController::Tick(Sender sender) {
    Run([&] { workbench.TimerTimer(sender); });
}

void TrainingController::AutoChanged() {
    view.showButton(workbench.StopOffered());
}

void TrainingController::StartTraining(Sender sender, TrainingStart start) {
    runSender = sender;
    ZARN_NETWORK& network = state.network;
    // The worker owns the network from here to the run's end: the gate lets no command that
    // would touch it begin, and the window greys out their controls.
    pictures.Want(view.pictureShown && view.pictureShown());
    pictures.Take(); // none of an earlier run
    worker.Start([&network, &pictures = pictures, start = std::move(start)](
                     const StopFlag& stop, RunObserver& observer) {
        SnapshotObserver withPictures(observer, pictures, network);
        return RunTraining(network, start.patterns, start.request, &withPictures, &stop);
    });
    view.showRunning(true);
    view.showButton(true);
}

void TrainingController::ShowProgress() {
    progressPosted = false;
    if (!Running()) return;
    const TrainingSnapshot snapshot = worker.TakeProgress();
    view.showFraction(snapshot.progress.Fraction());
    workbench.AddCycleErrors(snapshot.cycleErrors);
    // At most as often as the hand-overs come (ten a second), from thinned curves.
    view.showHistory();
    pictures.Want(view.pictureShown && view.pictureShown());
    if (std::optional<NetworkSnapshot> network = pictures.Take(); network && view.showRunSnapshot)
        view.showRunSnapshot(*network);
}

void TrainingController::ShowEnd() {
    if (closing || !Running()) return;
    ending = true;
    gate.RunEnd(form, [this] {
        workbench.AddCycleErrors(worker.TakeProgress().cycleErrors);
        view.showRunning(false);
        workbench.EndTraining(runSender, [this] { return worker.TakeResult(); });
        view.showHistory();
        // Clicks and keys that came while the end was being shown (the evaluation of a large
        // table blocks the window for a moment, the button still reading "Zastavit") meet
        // the closed gate now, not a window that would read them as new commands: a click
        // on the button is a stop, which starts nothing.
        QCoreApplication::processEvents();
    });
    ending = false;
    view.showButton(workbench.StopOffered());
}

void TrainingController::Close() {
    if (!Running()) return;
    // The run stops within its stop latency; its end is not shown and nothing is saved: the
    // window is going.
    closing = true;
    worker.RequestStop();
    worker.Wait();
    workbench.AbandonTraining();
}
