#pragma once
// The workbench: the program-wide state and every command of the main window, each named
// after the event that it handles. The commands read their parameters from the form's controls
// at the moment they run and write their results back into them; they call each other
// directly and hand the sender on unchanged.
//
// Errors: a command that cannot finish throws ZarnError (text/error.h) with a text for the user;
// what it did before stays done. The front end runs commands through RunCommand, which shows
// such an error and goes on. Problems of the data table (an evaluator error, an unreadable data
// file, a range that cannot be sampled) are shown in the form's MessageBox instead.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/network.h"
#include "workbench/data_table.h"
#include "workbench/form.h"

// Program-wide state; lives for the whole run.
struct ProgramState {
    ZARN_NETWORK network;   // the one network
    std::string ProgramDir; // folder of the executable, no trailing separator (file-system path)
    int32_t MinWidth = 0, MinHeight = 0;
    double BestError = 1e8; // mean Y error of the last automatic save; 1e8 after a fresh start
};

class TFormBase {
public:
    // The most samples a fill takes, from a function or from a data file.
    static constexpr int MaxSamples = 1000000;
    // The mean error that a fresh start of training puts back into BestError.
    static constexpr double FreshBestError = 1e8;
    // Field 0 of the parameter text of a network file.
    static constexpr const char* ParameterTitle = "ZarnKit - test environment";
    // The automatic save file, in AutosaveFolder(ProgramDir) (workbench/autosave_folder.h).
    static constexpr const char* AutosaveName = "Autosave.ini";

    TFormBase(ZarnForm& form, ProgramState& state);

    DataTable& StringGridData() { return table; }
    const DataTable& StringGridData() const { return table; }
    ProgramState& State() { return state; }

    // Start-up: minimum size, seeding, ProgramDir, the dialogs' folder, "4-7-1", then
    // ButtonBuildClick and ButtonDataClick.
    void FormCreate(Sender sender);
    // Builds the network from EditNet, ticks Start, shows the synapse count, then ButtonDataClick.
    void ButtonBuildClick(Sender sender);
    // Fills the table from the function text or the data file, normalises it and evaluates it.
    void ButtonDataClick(Sender sender);
    // One training run of EditPocet cycles over the learned rows, then ButtonVypocetClick.
    // A negative cycle count throws (the progress bar refuses the maximum).
    void ButtonNaucitClick(Sender sender);
    // Runs the network over the whole table on its own outputs, writes the output columns,
    // the two mean errors and the chart; saves automatically when asked and improved.
    void ButtonVypocetClick(Sender sender);
    // With a sender: asks for a file through SaveDialog (nothing happens on cancel). Without
    // one: the automatic save into the autosave folder's Autosave.ini. Throws when it cannot be
    // written.
    void BitBtnSaveClick(Sender sender);
    // Asks for a network file through OpenDialog, loads it with its parameters, then
    // ButtonDataClick. Nothing happens on cancel.
    void BitBtnLoadClick(Sender sender);
    // Asks for a data file; puts "file=" and its name into EditFce, then ButtonDataClick.
    // Throws when the name cannot be written in Windows-1250.
    void ButtonSouborClick(Sender sender);
    // EditProcent shows the slider's position; then ButtonVypocetClick.
    void TrackBarProcChange(Sender sender);
    // ButtonNaucitClick while CheckBoxAuto is ticked; a run that fails unticks it, so that the
    // error is shown once rather than at every tick.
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

private:
    void KeyPress(Sender sender, char& key);
    int InputWidth() const;
    void FillFromFile(const std::string& path);
    void ShowMessage(const std::string& text);

    ZarnForm& form;
    ProgramState& state;
    DataTable table;
    // Room for the "X" and "Y" columns as numbers, kept between calls only so that its memory
    // is not claimed anew for every evaluation of a large table. A command takes it over for
    // its duration and gives it back at its end.
    std::vector<double> spareXs, spareYs;
};

// Runs one command as the event loop does: an error that escapes it (ZarnError, any
// std::exception, out of memory) is shown with form.ShowException and the workbench goes on.
// Gives false when one escaped.
bool RunCommand(ZarnForm& form, const std::function<void()>& command);

// The extension of the path's file name replaced by `ext` (".ini"), or added when it has none.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// The file name of a path, without its folder.
std::string ExtractFileName(const std::string& path);
// The folder of a path, without a trailing separator; "." for a bare name.
std::string ExtractFileDir(const std::string& path);
