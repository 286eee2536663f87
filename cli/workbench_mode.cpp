#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>
#include <cstring>
#include <string>

#include "cli/cli_form.h"
#include "cli/interrupt.h"
#include "cli/modes.h"
#include "cli/run_capture.h"
#include "text/cp1250.h"
#include "text/file_write.h"
#include "text/message.h"
#include "text/path.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/ensemble/ensemble_index.h"
#include "workbench/ensemble/side_by_side_runner.h"
#include "workbench/workbench.h"

#ifdef ZARN_HAVE_CHART
#include "cli/chart_request.h"
#include "workbench/picture/network_picture.h"
#endif

namespace {

// The file to write for a name of the command line: standard output for "-".
std::string OutputFile(const std::string& name) {
    return name == StandardStream ? "/dev/stdout" : name;
}

// Stands for the timer as the sender of the training runs, as automatic training sends them.
const char TimerSender = 0;

// The summary: what the workbench last reported, as the labels show it.
void PrintSummary(const WorkbenchResults& results, bool withBestRun, bool withValidation) {
    const PredictionErrors& e = results.errors.closedLoop;
    // A key and its mean, empty when its part has none.
    auto line = [](const char* key, bool has, double value) {
        return std::string(key) + "=" + (has ? FormatNumber(value) : std::string()) + "\n";
    };
    std::string lines = "synapses=" + std::to_string(results.synapses) +
                        "\ntrained=" + TrainingCountText(results) + "\n" +
                        line("error", e.whole.has, e.whole.error) +
                        line("error_norm", e.whole.has, e.whole.errorNorm);
    // After the four above, which stay first and as they are: the learned and the unseen part.
    lines += line("error_learned", e.learned.has, e.learned.error) +
             line("error_unseen", e.unseen.has, e.unseen.error) +
             line("error_learned_norm", e.learned.has, e.learned.errorNorm) +
             line("error_unseen_norm", e.unseen.has, e.unseen.errorNorm);
    if (withBestRun)
        lines += "best_run=" + (results.hasBestRun ? std::to_string(results.bestRun) : "") + "\n";
    // Only when asked for, so that every earlier summary stays as it was.
    if (withValidation)
        lines += line("error_validation", e.validation.has, e.validation.error) +
                 line("error_test", e.test.has, e.test.error) +
                 line("error_validation_norm", e.validation.has, e.validation.errorNorm) +
                 line("error_test_norm", e.test.has, e.test.errorNorm);
    const std::string utf8 = Cp1250ToUtf8(lines);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

// The steps after start-up; each gives false when an error escaped and the rest must not run.
// Training runs here, on the main thread, with the interrupt request as its stop: SIGINT or
// SIGTERM stops it as the window's Stop does, and the steps after it still run. With a capture,
// the run's record is taken too; a capture that is not standalone (a sweep's run) keeps the
// session silent and leaves the signals' handling to the sweep.
class Session {
public:
    explicit Session(const WorkbenchOptions& o, RunCapture* capture = nullptr)
        : o(o), capture(capture), workbench(form, state), host(workbench) {
        // The slider's change runs TrackBarProcChange, as the window's event does.
        form.trackBarProc.onChange = [this] { workbench.TrackBarProcChange(&form.trackBarProc); };
        host.onProgress = [this](const RunProgress& progress) {
            form.Progress(run, this->o.runs, progress);
        };
        host.onRunEnd = [this] { form.EndProgress(); };
        host.stop = InterruptRequest();
        workbench.SetTrainingHost(&host);
        if (!Standalone()) form.onMessage = form.onException = nullptr;
    }

    int Run() {
        form.ShowProgress(o.progress);
        form.ShowOneStepSeries(o.chartOneStep);
        const bool ensemble = o.ensemble.value_or(1) > 1 || (o.load && ReadEnsembleIndex(*o.load));
        (ensemble ? Ensemble() : Begin() && Save()) && Table() && Chart() && NetworkPicture() &&
            History() && Horizon() && Predictions();
        form.EndProgress();
        if (Standalone()) PrintSummary(state.results, o.patience > 0, o.validation.has_value());
        std::fflush(stdout);
        // Scripts tell an interrupted run by its status: 128 + the signal's number.
        const int signal = InterruptSignal();
        // A silent form counts what it would have shown.
        const bool messageShown = Standalone()
                                      ? form.MessageShown()
                                      : !form.messages.empty() || !form.exceptions.empty();
        const int status = signal != 0 ? 128 + signal : messageShown ? ExitMessage : ExitOk;
        if (capture) {
            capture->End(o, state, form, status, workbench.Training());
            if (!memberSeeds.empty()) capture->EndEnsemble(memberSeeds, spread, ensembleLoad);
        }
        return status;
    }

    // The steps up to the training's end, on the calling thread, whose generator the seed
    // seeds.
    bool Begin() {
        if (o.seed) SetRandomSeed(*o.seed);
        state.seed = o.seed; // the network file's record keeps it
        return StartUp() && Load() && Train();
    }

private:
    // The ensemble: the workbench's own (TFormBase's ensemble, as the window's), its members
    // beside this session's network, trained side by side on --jobs threads and sharing the
    // one table and its patterns; each member is the single run with its seed, and the
    // session's table, errors and chart are the mean prediction's.
    bool Ensemble() {
        std::vector<std::string> files;
        if (o.load) files = ReadEnsembleIndex(*o.load).value_or(std::vector<std::string>{*o.load});
        const int count = o.load ? int(files.size()) : *o.ensemble;
        if (o.ensemble && o.load && *o.ensemble != count) {
            form.Report("zarnlab-cli: --ensemble " + std::to_string(*o.ensemble) +
                        " does not match --load, which holds " + std::to_string(count) +
                        (count == 1 ? " network" : " networks"));
            return false;
        }
        // Without --seed the members' seeds come from the clock, and are stated in the record.
        const uint64_t seed = o.seed ? *o.seed
                                     : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        memberSeeds.clear();
        for (int m = 1; m <= count; ++m) memberSeeds.push_back(MemberSeed(seed, m));
        ensembleLoad = o.load;
        o.seed = memberSeeds[0];
        host.sideBySide = [this](int members, const std::function<void(int)>& work) {
            RunSideBySide(members, o.jobs, work);
        };
        workbench.EnsembleSizeChange(nullptr, count);
        const bool done = Begin() && Save();
        spread = state.results.ensembleSpread;
        return done;
    }

    bool Standalone() const { return !capture || capture->Standalone(); }

    bool Command(const std::function<void()>& command) { return RunCommand(form, command); }

    // The controls hold the layout's values except where an option gives its own, as if the
    // layout held it; the slider's position is set without its change event.
    bool StartUp() {
        if (o.function) form.editFce.text = *o.function;
        if (o.from) form.editOd.text = *o.from;
        if (o.to) form.editDo.text = *o.to;
        if (o.step) form.editPo.text = *o.step;
        if (o.cycles) form.editPocet.text = *o.cycles;
        if (o.percent) {
            form.trackBarProc.position = *o.percent;
            form.editProcent.text = std::to_string(*o.percent);
        }
        form.checkBoxSaveErr.checked = o.autoSave;
        workbench.SetPatience(o.patience);
        if (o.autoSaveByUnseen) workbench.SetAutoSaveBy(AutoSaveBy::Unseen);
        workbench.SetNormalisation(o.normalisation);
        workbench.SetValidationPercent(o.validation.value_or(0));
        workbench.SetSelectBy(o.selectBy);
        SetGivenTrainingSettings();
        workbench.SetForecastSteps(o.forecast);
        workbench.SetHorizonPart(o.horizonPart);
        if (o.net) state.startShape = *o.net;
        // Every cycle's error waits in the history's spool for --history; without it none is
        // kept.
        if (!o.history) state.history.KeepCsv(false);
        return Command([&] { workbench.FormCreate(&form); });
    }

    // The training settings the options give, over the defaults or, after a load, the file's.
    void SetGivenTrainingSettings() {
        TrainingSettings settings = workbench.Training();
        if (o.learningRate) settings.learningRate = *o.learningRate;
        if (o.momentum) settings.momentum = *o.momentum;
        if (o.weightDecay) settings.weightDecay = *o.weightDecay;
        workbench.SetTrainingSettings(settings);
    }

    // The file's training settings come with it (the load sets them), and so do the
    // validation share and the selection error its record names; the options given win over
    // them. A share the file gives counts as given (the summary's validation lines, the
    // record's forecasting keys).
    bool Load() {
        if (!o.load) return true;
        form.openDialog.answers.push_back(*o.load);
        const bool loaded = Command([&] { workbench.BitBtnLoadClick(&form.openDialog); });
        SetGivenTrainingSettings();
        const TrainingRecord& record = state.loadedRecord;
        if (!o.validation && record.ValidationPercent()) o.validation = record.ValidationPercent();
        if (!o.selectByGiven && record.SelectsBy()) o.selectBy = *record.SelectsBy();
        workbench.SetValidationPercent(o.validation.value_or(0));
        workbench.SetSelectBy(o.selectBy);
        return loaded;
    }

    bool Train() {
        if (o.continueTraining) form.checkBoxStart.checked = false;
        // The first SIGINT or SIGTERM while training stops it; the steps after it still run.
        if (Standalone()) SetTrainingInterruptible(true);
        bool ok = true;
        // With a patience the runs are automatic training's, as "Auto učení" makes them: the
        // box unticks itself at the best run (or when a run fails or is stopped).
        const bool automatic = o.patience > 0;
        if (automatic) form.checkBoxAuto.checked = true;
        for (run = 1; run <= o.runs && ok; ++run) {
            // An interrupt ends the training: no further run starts.
            if (InterruptRequest()->load()) break;
            if (automatic && !form.checkBoxAuto.checked) break;
            ok = Command([&] {
                if (automatic)
                    workbench.TimerTimer(&TimerSender);
                else
                    workbench.ButtonNaucitClick(&TimerSender);
            });
        }
        if (automatic) form.checkBoxAuto.checked = false;
        if (Standalone()) SetTrainingInterruptible(false);
        return ok;
    }

    bool Save() {
        if (!o.save) return true;
        form.saveDialog.answers.push_back(*o.save);
        return Command([&] { workbench.BitBtnSaveClick(&form.saveDialog); });
    }

    bool Table() {
        return !o.table || Write(*o.table, [&](const std::string& path) {
            const std::string text = TabSeparatedText(workbench.StringGridData());
            return ReplaceFileContent(path, Cp1250ToUtf8(text));
        });
    }

    bool History() {
        return !o.history ||
               Write(*o.history, [&](const std::string& path) { return state.history.WriteCsv(path); });
    }

    bool Horizon() {
        return !o.horizon || Write(*o.horizon, [&](const std::string& path) {
            return ReplaceFileContent(path, HorizonCsv(workbench.HorizonErrors(o.horizonSteps)));
        });
    }

    bool Predictions() {
        return !o.predictions || Write(*o.predictions, [&](const std::string& path) {
            return ReplaceFileContent(path, PredictionsCsv(state.predictions));
        });
    }

    // Writes a file of the run with `write`, which gives 0 or an errno value; "-" is standard
    // output. A failure shows the window's message for a file it cannot write, and ends the
    // steps.
    bool Write(const std::string& file, const std::function<int(const std::string& path)>& write) {
        const int err = write(OutputFile(file));
        if (err == 0) return true;
        form.ShowMessageBox(Message{QT_TRANSLATE_NOOP("Messages", "Nelze zapsat soubor '%1'.%2"),
                                    {Win1250(file), std::string(" (") + std::strerror(err) + ")"}});
        return false;
    }

    bool Chart() {
        if (!o.chart) return true;
#ifdef ZARN_HAVE_CHART
        ChartRequest request;
        request.path = OutputFile(*o.chart);
        for (int s = 0; s < ChartSeriesCount; ++s) request.series[s] = form.series[s].points;
        request.axisTitles = form.axisTitles;
        request.figure.shadeParts = o.chartParts;
        request.figure.learnedEndX = form.learnMark;
        request.figure.validationEndX = form.validationMark;
        request.figure.textPixels = o.chartTextPixels;
        request.width = o.chartWidth;
        request.height = o.chartHeight;
        std::string error;
        if (DrawChart(request, error)) return true;
        form.Report(error);
#else
        form.Report("zarnlab-cli: --chart: this zarnlab-cli was built without the chart "
                    "(it needs the window's Qt 6 Charts build)");
#endif
        return false;
    }

    bool NetworkPicture() {
        if (!o.networkPicture) return true;
#ifdef ZARN_HAVE_CHART
        ChartRequest request;
        request.kind = ChartRequest::Kind::Network;
        request.path = OutputFile(*o.networkPicture);
        NetworkPictureSource source = NetworkPictureSourceOf(workbench, 0);
        request.network = std::move(source.snapshot);
        request.pattern = std::move(source.inputs);
        std::string error;
        if (DrawChart(request, error)) return true;
        form.Report(error);
#else
        form.Report("zarnlab-cli: --network-picture: this zarnlab-cli was built without the "
                    "chart (it needs the window's Qt 6 Charts build)");
#endif
        return false;
    }

    WorkbenchOptions o; // an ensemble's seed becomes its member 1's
    RunCapture* capture;
    // An ensemble's: every member's seed, the spread of the members' own errors, and the index
    // --load named.
    std::vector<uint64_t> memberSeeds;
    PredictionErrorsSpread spread;
    std::optional<std::string> ensembleLoad;
    int run = 0; // the training run on, 1-based
    CliForm form;
    ProgramState state;
    TFormBase workbench;
    SynchronousTrainingHost host;
};

} // namespace

int RunWorkbench(const WorkbenchOptions& options) {
    if (!options.json) {
        Session session(options);
        return session.Run();
    }
    RunCapture capture(true, options.runId);
    Session session(options, &capture);
    const int status = session.Run();
    const std::string line = RecordLine(capture.Record());
    std::fwrite(line.data(), 1, line.size(), stdout);
    return status;
}

RunRecord RunWorkbenchQuietly(const WorkbenchOptions& options, const std::string& id) {
    RunCapture capture(false, id);
    Session session(options, &capture);
    session.Run();
    return capture.Record();
}
