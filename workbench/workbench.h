#pragma once
// The workbench: the program-wide state and every command of the main window, each named
// after the event that it handles. The commands read their parameters from the form's controls
// at the moment they run, call the domain steps (table/, training/, evaluation/, files/,
// history/, horizon/) and write the results back into them; they call each other directly and
// hand the sender on unchanged. The commands live in commands.cpp, commands_generalisation.cpp
// and commands_one_step.cpp; this header includes what their declarations need, and no thread
// code: the window's workers (training/training_worker.h, horizon/horizon_job.h) are the
// window's to include.
//
// Errors: a command that cannot finish throws ZarnError (text/error.h) with a text for the user;
// what it did before stays done. The front end runs commands through RunCommand, which shows
// such an error and goes on. Problems of the data table (an evaluator error, an unreadable data
// file, a range that cannot be sampled) are shown in the form's MessageBox instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/network.h"
#include "workbench/ensemble/ensemble.h"
#include "workbench/evaluation/auto_save.h"
#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/evaluation/patience.h"
#include "workbench/evaluation/predictions.h"
#include "workbench/files/network_io.h"
#include "workbench/files/network_snapshot.h"
#include "workbench/form/form.h"
#include "workbench/form/start_values.h"
#include "workbench/history/learning_history.h"
#include "workbench/horizon/horizon.h"
#include "workbench/horizon/horizon_input.h"
#include "workbench/table/data_table.h"
#include "workbench/table/normalization.h"
#include "workbench/table/sampling.h"
#include "workbench/training/training_run.h"
#include "workbench/training/training_settings.h"
#include "workbench/training_host.h"

// What the commands last reported in the labels, as values: front ends without a window read
// them here rather than from captions.
struct WorkbenchResults {
    int32_t synapses = 0;            // "Synapse N"
    bool trainingCountKnown = true;  // false after a load: the file does not keep it ("?")
    double trainingCount = 0;        // training steps since the build or fresh start
    // The errors of the last evaluation: the labels "Chyba Y out" and "Chyba Y norm out" show
    // errors.closedLoop.whole (empty while it has none), the split line the parts.
    EvaluationErrors errors;
    // The run whose network automatic training with a patience kept (1-based, as in the
    // learning history; 0: the network it started from, which was no run's), when such
    // training ended.
    bool hasBestRun = false;
    int64_t bestRun = 0;
    // An ensemble's evaluation (errors above are its mean's): its members, 0 for a single
    // network, and the spread of the members' own closed-loop errors.
    int ensembleMembers = 0;
    PredictionErrorsSpread ensembleSpread;
};
// The training count as the label shows it: the number, or "?" when unknown.
std::string TrainingCountText(const WorkbenchResults& results);

// Program-wide state; lives for the whole run.
struct ProgramState {
    ZARN_NETWORK network;   // the one network
    // Changes whenever the network may have changed (a build, a load, a run, a restore), so
    // that a view tells a changed network without comparing its weights.
    uint64_t networkRevision = 0;
    std::string ProgramDir; // folder of the executable, no trailing separator (file-system path)
    int32_t MinWidth = 0, MinHeight = 0;
    double BestError = FreshBestError; // mean Y error of the last automatic save
    // The shape that start-up builds.
    std::string startShape = FormStart.shape;
    // The folder of the file last confirmed in a file dialog: relative "file=" names are found
    // there. Empty until then (the process's own current folder). Nothing changes the
    // process's current folder.
    std::string currentDir;
    WorkbenchResults results;
    // The training errors of every cycle and the means of every run since the last build,
    // load or fresh start: the learning curve and --history.
    LearningHistory history;
    // The random seed a front end set (zarnlab-cli --seed); the network file's record keeps it.
    std::optional<uint64_t> seed;
    // Every forecaster's prediction of every row of the last evaluation, and the forecast past
    // the table's last row (--predictions, the chart's "Uložit předpovědi (CSV)…").
    RowPredictions predictions;
    // The record of the network file last loaded (empty for a file without one).
    TrainingRecord loadedRecord;
    // What the table was last filled from: the data file (absolute) with the digest of the
    // bytes read and its header's titles; empty for a function.
    TableSource tableSource;
    // The network file last loaded or saved through the dialogs (file-system path; empty
    // before the first): the window's title names it. A load sets it once the network is in,
    // so a later failure of the file's data does not undo it; a save once the file is written.
    std::string networkFile;
};

class TFormBase {
public:
    static constexpr int MaxSamples = ::MaxSamples;
    static constexpr double FreshBestError = ::FreshBestError;
    static constexpr const char* ParameterTitle = ::ParameterTitle;
    static constexpr const char* AutosaveName = ::AutosaveName;

    TFormBase(ZarnForm& form, ProgramState& state);

    DataTable& StringGridData() { return table; }
    const DataTable& StringGridData() const { return table; }
    ProgramState& State() { return state; }
    const ProgramState& State() const { return state; }

    // Start-up: minimum size, seeding, the history spools a crash left removed, ProgramDir, the dialogs' folder, the start shape
    // (State().startShape) into EditNet, then ButtonBuildClick and ButtonDataClick.
    void FormCreate(Sender sender);
    // Builds the network from EditNet, ticks Start, shows the synapse count, then ButtonDataClick.
    void ButtonBuildClick(Sender sender);
    // Fills the table from the function text or the data file, normalises it and evaluates it.
    void ButtonDataClick(Sender sender);
    // One training run of EditPocet cycles over the learned rows, then ButtonVypocetClick.
    // A negative cycle count throws (the progress bar refuses the maximum). The run goes to
    // the training host (SetTrainingHost; by default one that trains here, on the calling
    // thread): StartTraining, the run, EndTraining, at once or later.
    void ButtonNaucitClick(Sender sender);
    // The start of a run, on the form's thread: reads EditPocet, sets the progress bar to 0 of
    // the cycles (a negative count throws here, before any run), cuts the patterns, and
    // forgets the learning history when the run starts afresh.
    TrainingStart StartTraining();
    // The one end of every run, called by its host on the form's thread: `take` gives the
    // run's result, or throws the run's error (then AbandonTraining, and the error goes on);
    // with a result, FinishTraining.
    RunOutcome EndTraining(Sender sender, const std::function<TrainingResult()>& take);
    // The end of a run with its result: a fresh start resets BestError and unticks Start, a
    // stopped run unticks "Auto učení"; then the progress bar full (a stopped run's too), the
    // training count, ButtonVypocetClick, and the run's outcome into the learning history.
    // Gives that outcome.
    RunOutcome FinishTraining(Sender sender, const TrainingResult& result);
    // A run that ended with an error instead of a result (no memory), or whose window went:
    // the run is over; an automatic run unticks "Auto učení" as TimerTimer does for any
    // failed run.
    void AbandonTraining();
    // "Zastavit" and Esc: automatic training ends ("Auto učení" unticked). Gives whether a run
    // is on, which its host then asks to stop; the stopped run ends as a run does.
    bool StopTraining();
    // What the training button offers: "Zastavit" while a run is on or "Auto učení" is ticked
    // (it would start the next run), "Naučit" otherwise.
    bool StopOffered() const;
    // Training errors of cycles just finished by the run that is on.
    void AddCycleErrors(std::span<const double> errors);
    // Trains through `host` from now on (nullptr: on the calling thread).
    void SetTrainingHost(TrainingHost* host) { trainingHost = host; }
    // A run is on: from StartTraining through the host until FinishTraining.
    bool TrainingOn() const { return trainingOn; }
    // The slider's share of learned rows, as the commands read it.
    int LearnedPercent() const;
    // Runs the network over the whole table on its own outputs, writes the output columns,
    // the two mean errors and the chart; saves automatically (AutoSave) when asked and improved.
    void ButtonVypocetClick(Sender sender);
    // The chart's one-step-ahead series was switched on or off (form.OneStepShown): computed
    // from the network and the table when on, emptied when off. Changes nothing else.
    void MenuOneStepClick(Sender sender);
    // Asks for a file through SaveDialog and saves the network there as ".ini" (nothing happens
    // on cancel). Throws when the file cannot be written.
    void BitBtnSaveClick(Sender sender);
    // The automatic save into Autosave.ini (AutosavePath), without a dialog, its record with
    // `errors` (the evaluation that asked for it, which the labels show only after it). Throws
    // when the file cannot be written.
    void AutoSave(const EvaluationErrors& errors);
    // Asks for a network file through OpenDialog, loads it with its parameters, then
    // ButtonDataClick. Nothing happens on cancel.
    void BitBtnLoadClick(Sender sender);
    // Asks for a data file; puts "file=" and its name into EditFce, then ButtonDataClick.
    // Throws when the name cannot be written in Windows-1250.
    void ButtonSouborClick(Sender sender);
    // EditProcent shows the slider's position; then ButtonVypocetClick (after NormalizeTable
    // when the maps are fitted on the learned rows, which the slider moves).
    void TrackBarProcChange(Sender sender);
    // The rule of the normalised columns (table/normalization.h): SetNormalisation for the
    // next fill (a front end's start-up value), NormalisationChange the user's choice, which
    // normalises the table anew and evaluates it.
    void SetNormalisation(const NormalisationRule& rule);
    void NormalisationChange(Sender sender, const NormalisationRule& rule);
    const NormalisationRule& Normalisation() const { return table.Normalisation(); }
    // ButtonNaucitClick while CheckBoxAuto is ticked; a run that fails unticks it, so that the
    // error is shown once rather than at every tick. (The front end's CommandGate lets no tick
    // through while a run or another command is on.)
    void TimerTimer(Sender sender);
    // key: a Windows-1250 byte, Enter is '\r'. A comma becomes a full stop; Enter runs
    // ButtonDataClick. The key is never swallowed.
    void EditOdKeyPress(Sender sender, char& key);
    void EditDoKeyPress(Sender sender, char& key);
    void EditPoKeyPress(Sender sender, char& key);
    void EditFceKeyPress(Sender sender, char& key);
    // Keeps each direction at least at the size the window had at FormCreate.
    void FormCanResize(Sender sender, int& newWidth, int& newHeight, bool& resize);

    // The stages of ButtonDataClick, for measuring them apart. FillTable resets the table and
    // fills "X" and "Y"; it gives false when the function text failed (the fill then stops
    // without normalising). NormalizeTable writes "X norm" and "Y norm".
    bool FillTable();
    void NormalizeTable();

    // The parameter text of a network file built from the controls (fields 0 to 5).
    std::string ParameterText() const;

    // ---- generalisation (generalisation_command.cpp)
    // Automatic training's patience: 0 (off), or the runs without a better unseen error after
    // which automatic training ends by itself and the network of its best run comes back.
    void SetPatience(int runs);
    int Patience() const { return patience.Patience(); }
    // Which error "Auto save" follows (the whole table's by default).
    void SetAutoSaveBy(AutoSaveBy by) { autoSaveBy = by; }
    AutoSaveBy AutoSaveFollows() const { return autoSaveBy; }
    // The share (0-100 %) of the unseen rows, from the first on, that form the validation part
    // (CutParts): the rules follow it and never the test part after it. 0: every unseen row
    // is a test row, and the rules follow the unseen rows.
    void SetValidationPercent(int percent);
    int ValidationPercent() const { return validationPercent; }
    // Which prediction's error patience and the automatic save by the unseen part follow.
    void SetSelectBy(SelectBy by) { selectBy = by; }
    SelectBy SelectsBy() const { return selectBy; }
    // The rate, momentum and weight decay of every training step from the next run on
    // (engine/network.h; defaults: the rule's constants and no decay). A load sets them to the
    // file's (the defaults for a file without them).
    void SetTrainingSettings(const TrainingSettings& settings) { trainingSettings = settings; }
    const TrainingSettings& Training() const { return trainingSettings; }
    // The steps every evaluation forecasts past the table's last row (0: none).
    void SetForecastSteps(int steps) { forecastSteps = steps < 0 ? 0 : steps; }
    int ForecastSteps() const { return forecastSteps; }
    // The part of the table whose rows start the error by horizon (the unseen rows by default).
    void SetHorizonPart(HorizonPart part) { horizonPart = part; }
    // The error by horizon of the network over the table's part of SetHorizonPart, for `steps`
    // steps (0: DefaultHorizonSteps). Changes nothing; empty while a run owns the network.
    HorizonResult HorizonErrors(int steps);
    // The baselines' errors by horizon over the same part (the autoregression of the last
    // evaluation).
    BaselineHorizons BaselineHorizonErrors(int steps) const;
    // The same work for a HorizonRunner (workbench/horizon/horizon_job.h), in two parts on the form's
    // thread: what the error by horizon reads now (nothing while a run owns the network), so
    // that the caller can tell whether anything changed since its last request, and a copy of
    // the network for a job of its own.
    std::optional<HorizonInput> HorizonInputNow(int steps) const;
    std::unique_ptr<ZARN_NETWORK> HorizonNetworkCopy() const;
    // What the network file's record says of the network now: the seed, the learning
    // history's cycles and runs, the means of `errors` (normally State().results.errors), the
    // training's settings, the validation share and the selection error.
    TrainingRecord Record(const EvaluationErrors& errors) const;

    // What an ensemble takes from this workbench as its member: the closed loop's outputs over
    // the table (evaluated again: the table's texts stay as they are) and the errors now.
    EnsembleMember EnsembleMemberNow();
    // Makes this workbench the first member of an ensemble whose other members are `others`
    // (each trained and evaluated on the same table, workbench/ensemble/ensemble.h): the table's
    // output columns, the errors, their labels and the chart become the members' mean
    // prediction's (the one-step series is left empty); gives the members' spreads too.
    // `self` is this workbench's member as its last evaluation left it (EnsembleMemberNow), the
    // predictions of that evaluation still in the workbench.
    EnsembleEvaluation EvaluateEnsembleOf(const EnsembleMember& self,
                                          const std::vector<EnsembleMember>& others);

    // ---- the ensemble (commands_ensemble.cpp)
    // The members of the runs from now on (workbench/ensemble/ensemble.h): 1, a single network
    // as ever, up to MaxEnsembleMembers. With more, "Naučit" trains them all side by side (the
    // first the workbench's network) from seeds derived from State().seed (or, without one,
    // from the clock at each fresh start), and every evaluation shows their mean with its
    // spread; "Auto save" and patience then rest (the mean has no one network to save or to
    // come back to), automatic training runs the whole ensemble at each tick. A smaller count
    // drops the members past it, and evaluates the table anew when that changed the mean.
    void EnsembleSizeChange(Sender sender, int members);
    int EnsembleSize() const { return ensembleSize; }
    bool EnsembleOn() const { return ensembleSize > 1; }
    // The members that exist now (the workbench's network and the others trained or loaded),
    // and member m's network (0-based; 0 is State().network).
    int EnsembleMembersNow() const { return 1 + int(ensembleNetworks.size()); }
    const ZARN_NETWORK& EnsembleNetwork(int member) const;
    // Member m's seed (0-based), when it is known (a member loaded from a file without a
    // record has none).
    std::optional<uint64_t> EnsembleSeed(int member) const;
    // What an ensemble takes from `network` as a member evaluated on this table (its outputs
    // are written into the table's output columns, which the mean then overwrites).
    EnsembleMember EnsembleMemberOf(ZARN_NETWORK& network);

private:
    // The members' part of a run that StartTraining cuts: every member, built anew at a fresh
    // start (and a member that does not exist yet at any start).
    void CutEnsembleRun(TrainingStart& start);
    // After the evaluation of the workbench's network (`own`, its errors; `ownOutputs`, its
    // closed loop's outputs, asked of that evaluation while there are other members): with
    // other members, the table, the errors, the labels and the chart become their mean's, with
    // the spread's band; gives whether it did.
    bool EvaluateEnsembleNow(const EvaluationErrors& own, std::vector<double> ownOutputs);
    // The save of an ensemble: NAME-1.ini ... NAME-K.ini beside the index `index`, then the
    // index.
    void SaveEnsemble(const std::string& index);
    // Loads the ensemble of an index's member files into the members (the first already
    // loaded into State().network by the caller).
    void LoadEnsembleMembers(const std::vector<std::string>& files);
    int ensembleSize = 1;
    uint64_t ensembleSeed = 0; // the seed the members' seeds derive from
    bool ensembleSeeded = false;
    std::vector<std::unique_ptr<ZARN_NETWORK>> ensembleNetworks; // members 2 .. K
    std::vector<std::optional<uint64_t>> memberSeeds;           // all members'
    std::vector<EvaluationErrors> memberErrors; // each member's own, of the last evaluation
    bool bandDrawn = false;                     // the chart shows an ensemble's band

    void KeyPress(Sender sender, char& key);
    int InputWidth() const;
    NetworkParameters Parameters() const;
    // Execute, and the confirmed file's folder becomes the current folder.
    bool Choose(FileDialogControl& dialog);
    void ShowMessage(const Message& text);
    void ShowSynapses();
    void ShowTrainingCount(bool known, double count);
    void ShowErrors();
    void ShowOneStep();
    // The chart's marks where the learned part (at `learnedEndX`) and the validation part of
    // the last evaluation end.
    void ShowPartMarks(double learnedEndX);
    // ButtonVypocetClick's work; gives whether it saved automatically.
    bool Evaluate();
    // After a failed fill: no errors, empty series and no learned mark, as the table is.
    void ForgetEvaluation();

    ZarnForm& form;
    ProgramState& state;
    DataTable table;
    NumberColumns spare;
    SynchronousTrainingHost ownHost{*this}; // trains when no host was given
    TrainingHost* trainingHost = nullptr;
    bool trainingOn = false;   // a run is on (its host owns the network)
    bool automaticRun = false; // the run on was started by TimerTimer
    // ---- generalisation (generalisation_command.cpp)
    // The error that "Auto save" compares with BestError.
    double AutoSaveError(const EvaluationErrors& errors);
    // After an automatic run's evaluation: the patience rule, and at its end the best network.
    void WatchPatience(Sender sender, bool automatic, int64_t run);
    // Before an automatic run: unless it continues patience's row, a new row begins, in
    // which the network that training starts from competes.
    void WatchPatienceStart();
    // After every run: the network of the history's best unseen run is kept, so that patience
    // can come back to the run that the learning curve marks best.
    void KeepHistoryBest(int64_t run);
    // The error the rules follow (SelectionError of the chosen prediction; for the horizon, its
    // mean over the selection part's horizon, computed here).
    double RuleError(const EvaluationErrors& errors);
    // An evaluation's errors: the closed loop's given, beside them the one-step prediction's
    // and the baselines' of state.predictions, and the rules' error of them all.
    EvaluationErrors ErrorsBeside(const PredictionErrors& closedLoop);
    // The parts of the table now: the slider and the validation share.
    TableParts Parts() const;
    // The step by which X goes on past the table's end.
    double ForecastXStep() const;
    AutoSaveBy autoSaveBy = AutoSaveBy::Whole;
    TrainingSettings trainingSettings;
    int validationPercent = 0;
    SelectBy selectBy = SelectBy::OneStep;
    int forecastSteps = 0;
    bool forecastDrawn = false; // the chart's forecast series holds points
    HorizonPart horizonPart = HorizonPart::Unseen;
    PatienceRule patience;
    NetworkSnapshot bestNetwork; // the network of patience's best run
    bool patienceRow = false;    // an automatic training with a patience is on its row of runs
    int64_t lastWatchedRun = 0;  // the history's run last handed to patience; 0: none
    // The row's first candidate, the network it started from: its error, for a fresh start
    // of the first run, which takes that network's run out of the history.
    bool rowStartHas = false;
    bool rowFirstRun = false; // no run of the row has ended yet
    double rowStartError = 0;
    NetworkSnapshot historyBest; // the network of the history's best unseen run
    int64_t historyBestRun = 0;  // that run; 0: none kept
};

// The record's field of a training setting, and the settings a record gives (the defaults
// where it has none).
std::string& RecordedSettingField(TrainingRecord& record, TrainingSetting which);
TrainingSettings RecordedSettings(TrainingRecord record);

// Runs one command as the event loop does: an error that escapes it (ZarnError, any
// std::exception, out of memory) is shown with form.ShowException and the workbench goes on.
// Gives false when one escaped.
bool RunCommand(ZarnForm& form, const std::function<void()>& command);
