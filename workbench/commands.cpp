#include "workbench/workbench.h"

#include "workbench/ensemble/ensemble_index.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "calc/calc.h"
#include "text/cp1250.h"
#include "text/random.h"
#include "text/path.h"
#include "text/text.h"
#include "workbench/evaluation/evaluation.h"
#include "workbench/files/autosave_folder.h"
#include "workbench/history/history_spool.h"
#include "workbench/messages.h"
#include "workbench/shape_reading.h"
#include "workbench/table/data_file.h"

std::string TrainingCountText(const WorkbenchResults& results) {
    return results.trainingCountKnown ? NumberToText(results.trainingCount) : "?";
}

TFormBase::TFormBase(ZarnForm& form, ProgramState& state) : form(form), state(state) {
    // Trained here, the bar moves by whole cycles.
    ownHost.onProgress = [this](const RunProgress& progress) {
        if (progress.pattern != 0) return;
        this->form.ProgressBar().SetPosition(static_cast<int>(progress.cycle));
        this->form.ProgressBar().Repaint();
    };
}

int TFormBase::InputWidth() const {
    if (state.network.layerCount >= 1 && state.network.layers[0].neuronCount >= 1)
        return state.network.layers[0].neuronCount;
    return 1;
}

int TFormBase::LearnedPercent() const {
    return form.TrackBarProc().Position();
}

bool TFormBase::Choose(FileDialogControl& dialog) {
    if (!dialog.Execute()) return false;
    state.currentDir = ExtractFileDir(dialog.FileName());
    return true;
}

void TFormBase::ShowMessage(const Message& text) {
    // The box is modal: the grid shows what the table holds while it is open.
    form.GridChanged();
    form.ShowMessageBox(text);
}

void TFormBase::ShowSynapses() {
    state.results.synapses = state.network.synapseCount;
    form.LabelSynapse().SetCaption(messages::SynapseCaption(state.results.synapses));
}

void TFormBase::ShowTrainingCount(bool known, double count) {
    state.results.trainingCountKnown = known;
    state.results.trainingCount = count;
    form.LabelCelkem().SetCaption(TrainingCountText(state.results));
}

void TFormBase::ShowErrors() {
    const MeanErrors& whole = state.results.errors.closedLoop.whole;
    form.LabelChyba().SetCaptionMessage(
        whole.has ? messages::ErrorCaption(DataTable::TitleYOut, whole.error) : Message{});
    form.LabelChybaNW().SetCaptionMessage(
        whole.has ? messages::ErrorCaption(DataTable::TitleYNormOut, whole.errorNorm) : Message{});
}

// ---- start-up and the glue commands

void TFormBase::FormCreate(Sender sender) {
    state.MinWidth = form.Width();
    state.MinHeight = form.Height();
    Randomize();
    RemoveStaleHistorySpools(); // a crash of an earlier session left them
    state.ProgramDir = ExtractFileDir(form.ExeName());
    // The dialogs start where the automatic save goes: beside the program, or in the user's
    // data folder when the program's folder cannot be written.
    const std::string startDir = AutosaveFolder(state.ProgramDir);
    form.OpenDialog().SetInitialDir(startDir);
    form.SaveDialog().SetInitialDir(startDir);
    form.EditNet().SetText(state.startShape);
    ButtonBuildClick(sender);
    ButtonDataClick(sender);
}

void TFormBase::ButtonBuildClick(Sender sender) {
    ++state.networkRevision; // a refused shape leaves an empty network too
    try {
        state.network.Build(form.EditNet().Text());
    } catch (...) {
        // A refused shape leaves an empty network; the labels must not go on describing the
        // one it replaced.
        ShowSynapses();
        ShowTrainingCount(true, 0);
        throw;
    }
    form.CheckBoxStart().SetChecked(true);
    state.history.Clear();
    ensembleNetworks.clear(); // of the shape before
    ShowSynapses();
    ShowTrainingCount(true, 0);
    // Built as the rules read it; the user hears once when that is not what was written.
    const Message notice = ShapeReadingNotice(form.EditNet().Text());
    if (!notice.Empty()) ShowMessage(notice);
    ButtonDataClick(sender);
}

void TFormBase::KeyPress(Sender sender, char& key) {
    if (key == ',') key = '.';
    if (key == '\r') ButtonDataClick(sender);
}

void TFormBase::EditOdKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}
void TFormBase::EditDoKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}
void TFormBase::EditPoKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}
void TFormBase::EditFceKeyPress(Sender sender, char& key) {
    KeyPress(sender, key);
}

void TFormBase::FormCanResize(Sender, int& newWidth, int& newHeight, bool& resize) {
    if (newWidth < state.MinWidth) newWidth = state.MinWidth;
    if (newHeight < state.MinHeight) newHeight = state.MinHeight;
    resize = true;
}

void TFormBase::ButtonSouborClick(Sender sender) {
    FileDialogControl& dialog = form.OpenDialogData();
    if (!Choose(dialog)) return;
    const std::string name = ExtractFileName(dialog.FileName());
    std::string name1250;
    if (!Utf8ToCp1250(name, name1250)) throw ZarnError(messages::NameNotWindows1250(name));
    form.EditFce().SetText(DataFilePrefix + name1250);
    ButtonDataClick(sender);
}

void TFormBase::TrackBarProcChange(Sender sender) {
    form.EditProcent().SetText(std::to_string(form.TrackBarProc().Position()));
    // Maps fitted on the learned rows follow the slider: the normalised columns first.
    if (table.Normalisation().learnedOnly) NormalizeTable();
    ButtonVypocetClick(sender);
}

void TFormBase::SetNormalisation(const NormalisationRule& rule) {
    table.SetNormalisation(rule);
}

void TFormBase::NormalisationChange(Sender sender, const NormalisationRule& rule) {
    table.SetNormalisation(rule);
    NormalizeTable();
    ButtonVypocetClick(sender);
}

void TFormBase::TimerTimer(Sender sender) {
    if (!form.CheckBoxAuto().Checked()) return;
    try {
        WatchPatienceStart();
        automaticRun = true;
        ButtonNaucitClick(sender);
    } catch (...) {
        // A run that failed fails again at the next tick, 100 ms later: the user would meet the
        // same message over and over with no moment to untick the box. Automatic training
        // stops at its first error instead.
        form.CheckBoxAuto().SetChecked(false);
        automaticRun = false;
        throw;
    }
}

// ---- the data table

void TFormBase::ButtonDataClick(Sender sender) {
    if (!FillTable()) {
        // The table no longer holds the rows that the chart and the error labels describe:
        // they follow it.
        ForgetEvaluation();
        return;
    }
    NormalizeTable();
    ButtonVypocetClick(sender);
}

bool TFormBase::FillTable() {
    const std::string function = form.EditFce().Text();
    const std::string prefix = DataFilePrefix;
    SamplingResult result;
    if (function.compare(0, prefix.size(), prefix) == 0) {
        // The name is Windows-1250 like every text of the window; the file system wants UTF-8.
        const DataFileName file = SplitDataFileName(function.substr(prefix.size()));
        result = SampleDataFile(table, ResolvePath(state.currentDir, Cp1250ToUtf8(file.name)),
                                file.name, file.columns);
    } else {
        const SampleRange range{ParseNumber(form.EditOd().Text()), ParseNumber(form.EditDo().Text()),
                                ParseNumber(form.EditPo().Text())};
        result = SampleFunction(table, function, range);
    }
    state.tableSource = std::move(result.source);
    form.SetAxisTitles({state.tableSource.titleX, state.tableSource.titleY});
    if (!result.readAsZero.Empty()) ShowMessage(result.readAsZero);
    if (!result.message.Empty()) ShowMessage(result.message);
    return result.complete;
}

void TFormBase::NormalizeTable() {
    ::NormalizeTable(table, spare, form.TrackBarProc().Position());
}

// ---- training

void TFormBase::ButtonNaucitClick(Sender sender) {
    TrainingStart start = StartTraining();
    trainingOn = true;
    ++state.networkRevision; // nothing reads the network until the run's end
    TrainingHost& host = trainingHost != nullptr ? *trainingHost : ownHost;
    try {
        host.StartTraining(sender, std::move(start));
    } catch (...) {
        // A host that could not start the run: it is over before it began.
        if (trainingOn) AbandonTraining();
        throw;
    }
}

TrainingStart TFormBase::StartTraining() {
    const int cycles = LeadingInt(form.EditPocet().Text());
    ProgressBarControl& bar = form.ProgressBar();
    bar.SetPosition(0);
    bar.SetMaximum(cycles);
    TrainingStart start;
    // A network without a weight between its layers has nothing to learn: no pattern is trained.
    if (HasSynapses(state.network))
        start.patterns = CutPatterns(table, InputWidth(), form.TrackBarProc().Position());
    start.request = {cycles, form.CheckBoxStart().Checked(), trainingSettings};
    // A run that starts afresh begins a new history (its first step always happens).
    if (start.request.freshStart && start.request.cycles > 0 && start.patterns.Count() > 0)
        state.history.Clear();
    CutEnsembleRun(start);
    return start;
}

void TFormBase::AddCycleErrors(std::span<const double> errors) {
    state.history.AddCycleErrors(errors);
}

void TFormBase::AbandonTraining() {
    trainingOn = false;
    if (std::exchange(automaticRun, false)) form.CheckBoxAuto().SetChecked(false);
}

RunOutcome TFormBase::EndTraining(Sender sender, const std::function<TrainingResult()>& take) {
    TrainingResult result;
    try {
        result = take();
    } catch (...) {
        AbandonTraining();
        throw;
    }
    return FinishTraining(sender, result);
}

bool TFormBase::StopTraining() {
    form.CheckBoxAuto().SetChecked(false);
    return trainingOn;
}

bool TFormBase::StopOffered() const {
    return trainingOn || form.CheckBoxAuto().Checked();
}

RunOutcome TFormBase::FinishTraining(Sender sender, const TrainingResult& result) {
    trainingOn = false;
    const bool automatic = std::exchange(automaticRun, false);
    if (result.freshStarted) {
        state.BestError = FreshBestError;
        form.CheckBoxStart().SetChecked(false);
    }
    // A stopped run ends automatic training too: the user wanted it to stop.
    if (result.stopped) form.CheckBoxAuto().SetChecked(false);
    // Ended, whether it ran all its cycles or was stopped: the bar is full either way, so that
    // a stopped run does not look like one still going or one cut short by a fault.
    form.ProgressBar().SetPosition(form.ProgressBar().Maximum());
    ShowTrainingCount(true, state.network.trainingSteps);
    RunOutcome outcome;
    outcome.stopped = result.stopped;
    try {
        outcome.saved = Evaluate();
    } catch (...) {
        outcome.saved = false;
        state.history.EndRun(outcome);
        if (automatic) form.CheckBoxAuto().SetChecked(false);
        throw;
    }
    outcome.errors = state.results.errors;
    const int64_t run = state.history.EndRun(outcome);
    WatchPatience(sender, automatic, run); // may end automatic training at its best run
    return outcome;
}

// ---- evaluation

void TFormBase::ButtonVypocetClick(Sender) {
    Evaluate();
}

EvaluationErrors TFormBase::ErrorsBeside(const PredictionErrors& closedLoop) {
    EvaluationErrors errors = EvaluationErrorsOf(closedLoop, state.predictions);
    if (errors.Has()) errors.selection = RuleError(errors);
    return errors;
}

bool TFormBase::Evaluate() {
    bool saved = false;
    // With other members, the closed loop's outputs too: the ensemble's mean takes them.
    std::vector<double> outputs;
    EvaluationResult result = EvaluateTable(state.network, InputWidth(), table,
                                            form.TrackBarProc().Position(), spare,
                                            validationPercent,
                                            ensembleNetworks.empty() ? nullptr : &outputs);
    // The other forecasters on the same rows and parts, and the forecast past the end.
    state.predictions = PredictRows(state.network, InputWidth(), table, Parts(), forecastSteps,
                                    ForecastXStep());
    state.predictions.titleX = state.tableSource.titleX;
    state.predictions.titleY = state.tableSource.titleY;
    const EvaluationErrors errors = ErrorsBeside(result.errors);
    // Shown before the automatic save, so that a failing save leaves the new outputs visible;
    // the labels, the results and the chart keep the old ones until it succeeded.
    form.GridChanged();
    const double saveError = AutoSaveError(errors); // the whole table's unless chosen otherwise
    // An ensemble's mean is no one network to save: "Auto save" rests meanwhile.
    if (errors.Has() && !EnsembleOn() &&
        ShouldAutoSave(form.CheckBoxSaveErr().Checked(), saveError, state.BestError)) {
        AutoSave(errors);
        state.BestError = saveError;
        saved = true;
    }
    state.results.errors = errors;
    ShowErrors();
    for (const ChartSeriesInfo& series : ChartSeriesList)
        if (!series.onDemand) form.Series(series.index).SetPoints(std::move(result.series[series.index]));
    // The forecast's series only while there is one or was one: a chart without it is as it
    // always was.
    if (forecastSteps > 0 || forecastDrawn)
        form.Series(SeriesForecast).SetPoints(ForecastPoints(state.predictions.forecast));
    forecastDrawn = forecastSteps > 0;
    ShowPartMarks(result.learnedEndX);
    ShowOneStep();
    EvaluateEnsembleNow(errors, std::move(outputs));
    return saved;
}

void TFormBase::ForgetEvaluation() {
    state.results.errors = {};
    ShowErrors();
    for (const ChartSeriesInfo& series : ChartSeriesList) form.Series(series.index).SetPoints({});
    form.SetLearnMark(std::numeric_limits<double>::quiet_NaN());
    form.SetValidationMark(std::numeric_limits<double>::quiet_NaN());
}

void TFormBase::ShowPartMarks(double learnedEndX) {
    form.SetLearnMark(learnedEndX);
    // The validation part's last row, from the predictions of the same evaluation.
    const RowPredictions& p = state.predictions;
    const int64_t last = p.parts.lastValidation;
    const bool has = p.parts.ValidationRows() > 0 && last >= 1 && last < int64_t(p.x.size());
    form.SetValidationMark(has ? p.x[size_t(last)] : std::numeric_limits<double>::quiet_NaN());
}

double TFormBase::ForecastXStep() const {
    // A function's table goes on by its step; a data file's by its last two X apart (NaN).
    const std::string& function = form.EditFce().Text();
    if (function.rfind(DataFilePrefix, 0) != 0) return ParseNumber(form.EditPo().Text());
    return std::numeric_limits<double>::quiet_NaN();
}

// ---- the network file

NetworkParameters TFormBase::Parameters() const {
    return {form.EditFce().Text(), form.EditOd().Text(), form.EditDo().Text(),
            form.EditPo().Text(), form.EditProcent().Text()};
}

std::string TFormBase::ParameterText() const {
    return ::ParameterText(Parameters());
}

void TFormBase::BitBtnSaveClick(Sender) {
    FileDialogControl& dialog = form.SaveDialog();
    if (!Choose(dialog)) return;
    dialog.SetFileName(ChangeFileExt(dialog.FileName(), ".ini"));
    if (!ensembleNetworks.empty()) {
        SaveEnsemble(dialog.FileName());
    } else {
        const TrainingRecord record = Record(state.results.errors);
        SaveNetwork(state.network, dialog.FileName(), Parameters(), &record);
    }
    state.networkFile = dialog.FileName();
    // The next load offers the file last saved through the dialog.
    form.OpenDialog().SetFileName(form.SaveDialog().FileName());
}

void TFormBase::AutoSave(const EvaluationErrors& errors) {
    int folderError = 0;
    const std::string path = AutosavePath(state.ProgramDir, &folderError);
    // The reason is that of the data folder's creation, not of the save that would follow it.
    if (folderError != 0)
        throw ZarnError(Message{QT_TRANSLATE_NOOP("Messages", "Nelze zapsat soubor '%1'.%2"),
                                {Win1250(path), std::string(" (") + std::strerror(folderError) + ")"}});
    const TrainingRecord record = Record(errors);
    SaveNetwork(state.network, path, Parameters(), &record);
    form.OpenDialog().SetFileName(form.SaveDialog().FileName());
}

void TFormBase::BitBtnLoadClick(Sender sender) {
    FileDialogControl& dialog = form.OpenDialog();
    if (!Choose(dialog)) return;
    const std::string fileName = dialog.FileName();
    ++state.networkRevision; // a refused file may leave a changed network too
    // An ensemble's index loads its members, the first as the network.
    const std::optional<std::vector<std::string>> members = ReadEnsembleIndex(fileName);
    ensembleNetworks.clear();
    const LoadedNetwork loaded = LoadNetwork(state.network, members ? members->front() : fileName);
    state.networkFile = fileName;
    state.history.Clear();
    state.loadedRecord = loaded.record;
    // The network trains on as it was trained. (The choices that selected it stay the front
    // end's: the record tells them, zarnlab-cli takes them up.)
    trainingSettings = RecordedSettings(loaded.record);
    const NetworkParameters& p = loaded.parameters;
    form.EditFce().SetText(p.function);
    form.EditOd().SetText(p.from);
    form.EditDo().SetText(p.to);
    form.EditPo().SetText(p.step);
    // Each change of the position evaluates the table of this moment (the slider's event).
    form.TrackBarProc().SetPosition(SharePosition(p.percent));
    if (!ShareIsValid(p.percent)) form.TrackBarProc().SetPosition(DefaultSharePosition);
    form.SaveDialog().SetFileName(fileName);
    form.EditNet().SetText(loaded.shape);
    ShowSynapses();
    // The file does not keep how many steps lie behind its weights.
    ShowTrainingCount(false, 0);
    form.CheckBoxStart().SetChecked(false);
    form.CheckBoxAuto().SetChecked(false);
    if (members) {
        try {
            LoadEnsembleMembers(*members);
        } catch (...) {
            // The first member is in, alone: the table follows it before the error is shown.
            ButtonDataClick(sender);
            throw;
        }
    }
    ButtonDataClick(sender);
}

// ---- the event loop's error report

bool RunCommand(ZarnForm& form, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        form.ShowError(messages::OutOfMemory());
    } catch (const ZarnError& e) {
        if (e.message.Empty())
            form.ShowException(e.what());
        else
            form.ShowError(e.message);
    } catch (const std::exception& e) {
        form.ShowException(e.what());
    } catch (...) {
        form.ShowException("");
    }
    return false;
}
