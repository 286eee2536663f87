#include "ui/training_controller.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <thread>

#include <QCoreApplication>

#include "workbench/ensemble/member_run.h"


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
    Connect(worker);
}

void TrainingController::Connect(TrainingWorker& trainer) {
    trainer.SetOnProgress([this] {
        if (!progressPosted.exchange(true))
            QMetaObject::invokeMethod(this, "ShowProgress", Qt::QueuedConnection);
        if (this->pace.afterHandOver) this->pace.afterHandOver();
    });
    trainer.SetOnFinished([this] {
        QMetaObject::invokeMethod(this, "ShowEnd", Qt::QueuedConnection);
        if (this->pace.afterEnd) this->pace.afterEnd();
    });
}

void TrainingController::SetPace(TrainingPace newPace) {
    pace = std::move(newPace);
    worker.SetHandOverInterval(pace.handOverInterval);
    for (Helper& helper : helpers) helper.worker->SetHandOverInterval(pace.handOverInterval);
}

TrainingController::~TrainingController() {
    closing = true;
    RequestStops();
    worker.Wait();
    for (Helper& helper : helpers) helper.worker->Wait();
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
    Run([&] {
        if (SettingsRead()) workbench.ButtonNaucitClick(sender);
    });
}

bool TrainingController::SettingsRead() {
    return !view.readSettings || view.readSettings();
}

void TrainingController::Stop() {
    // Unticked at once: a run that ends on its own before it sees the request must not be
    // followed by another.
    if (workbench.StopTraining()) RequestStops();
    view.showButton(workbench.StopOffered());
}

void TrainingController::Tick(Sender sender) {
    Run([&] {
        // Read only by a tick that would start a run: a refusal unticks the box, so that it
        // is said once.
        if (form.CheckBoxAuto().Checked() && !SettingsRead()) {
            form.CheckBoxAuto().SetChecked(false);
            view.showButton(workbench.StopOffered());
            return;
        }
        workbench.TimerTimer(sender);
    });
}

void TrainingController::AutoChanged() {
    view.showButton(workbench.StopOffered());
}

void TrainingController::StartTraining(Sender sender, TrainingStart start) {
    runSender = sender;
    if (!start.members.empty()) {
        StartEnsemble(std::move(start));
        return;
    }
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
    view.showFraction(RunFraction(snapshot.progress.Fraction()));
    workbench.AddCycleErrors(snapshot.cycleErrors);
    // At most as often as the hand-overs come (ten a second), from thinned curves.
    view.showHistory();
    pictures.Want(view.pictureShown && view.pictureShown());
    if (std::optional<NetworkSnapshot> network = pictures.Take(); network && view.showRunSnapshot)
        view.showRunSnapshot(*network);
}

void TrainingController::ShowEnd() {
    // An ensemble's run ends with the last of its threads.
    if (closing || !Running() || AnyWorkerRunning()) return;
    ending = true;
    gate.RunEnd(form, [this] {
        workbench.AddCycleErrors(worker.TakeProgress().cycleErrors);
        view.showRunning(false);
        workbench.EndTraining(runSender, [this] { return TakeResults(); });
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
    RequestStops();
    worker.Wait();
    for (Helper& helper : helpers) helper.worker->Wait();
    workbench.AbandonTraining();
}

void TrainingController::StartEnsemble(TrainingStart start) {
    // Read by every thread of the run, written by none until its end.
    auto shared = std::make_shared<const TrainingStart>(std::move(start));
    const int others = int(shared->members.size()) - 1;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const int threads = std::min(others, int(cores - 1));
    while (int(helpers.size()) < threads) {
        Helper helper{std::make_unique<TrainingWorker>(pace.handOverInterval)};
        Connect(*helper.worker);
        helpers.push_back(std::move(helper));
    }
    for (Helper& helper : helpers) helper.members = 0;
    // Member m (1 .. others) trains on helper (m - 1) % threads, after the members before it
    // there.
    for (int h = 0; h < threads; ++h) {
        std::vector<MemberRun> runs;
        for (int m = 1 + h; m <= others; m += threads) runs.push_back(shared->members[size_t(m)]);
        helpers[size_t(h)].members = int(runs.size());
        helpers[size_t(h)].worker->Start([shared, runs = std::move(runs)](const StopFlag& stop,
                                                                         RunObserver& observer) {
            MembersProgress progress(observer, int(runs.size()));
            TrainingResult all;
            for (size_t i = 0; i < runs.size(); ++i) {
                progress.Begin(int(i));
                const TrainingResult result = RunMember(runs[i], shared->shape, shared->patterns,
                                                        shared->request, &progress, &stop);
                all.stopped = all.stopped || result.stopped;
            }
            return all;
        });
    }
    pictures.Want(view.pictureShown && view.pictureShown());
    pictures.Take(); // none of an earlier run
    worker.Start([shared, &pictures = pictures](const StopFlag& stop, RunObserver& observer) {
        const MemberRun& first = shared->members.front();
        SnapshotObserver withPictures(observer, pictures, *first.network);
        return RunMember(first, shared->shape, shared->patterns, shared->request, &withPictures,
                         &stop);
    });
    view.showRunning(true);
    view.showButton(true);
}

bool TrainingController::AnyWorkerRunning() const {
    if (worker.Running()) return true;
    return std::any_of(helpers.begin(), helpers.end(),
                       [](const Helper& helper) { return helper.worker->Running(); });
}

double TrainingController::RunFraction(double firstMember) {
    double done = firstMember;
    int members = 1;
    for (Helper& helper : helpers) {
        if (helper.members == 0) continue;
        done += helper.worker->TakeProgress().progress.Fraction() * helper.members;
        members += helper.members;
    }
    return done / members;
}

void TrainingController::RequestStops() {
    worker.RequestStop();
    for (Helper& helper : helpers) helper.worker->RequestStop();
}

TrainingResult TrainingController::TakeResults() {
    bool stopped = false;
    std::exception_ptr error;
    for (Helper& helper : helpers) {
        if (std::exchange(helper.members, 0) == 0) continue;
        helper.worker->TakeProgress();
        try {
            stopped = helper.worker->TakeResult().stopped || stopped;
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    TrainingResult result = worker.TakeResult();
    if (error) std::rethrow_exception(error);
    result.stopped = result.stopped || stopped;
    return result;
}
