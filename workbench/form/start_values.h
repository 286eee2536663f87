#pragma once
// What the form shows when it opens, once: the window's layout and the headless form put these
// values into their controls, start-up builds `shape`, and zarnlab-cli's --help (and so its
// manual page) names them as the defaults of its options. Texts are ASCII, the same bytes in
// UTF-8 and Windows-1250; the captions are marked for the window's translation.
#include "text/message.h"

struct FormStartValues {
    const char* shape;    // built by FormCreate into EditNet (the layout leaves EditNet empty)
    const char* function; // EditFce
    const char* from;     // EditOd
    const char* to;       // EditDo
    const char* step;     // EditPo
    const char* cycles;   // EditPocet
    int percent;          // TrackBarProc, and EditProcent as its decimal text
    int progressMaximum;  // ProgressBar, at position 0
    // The labels' captions until the first build and evaluation replace them.
    const char* synapseCaption; // LabelSynapse
    const char* trainedCaption; // LabelCelkem
    const char* errorCaption;   // LabelChyba and LabelChybaNW
};

inline constexpr FormStartValues FormStart{
    "4-7-1", "y=sin(x)", "0", "12.6", "0.1", "1000", 50, 100,
    QT_TRANSLATE_NOOP("BaseWindow", "Synapse 0"), "0", QT_TRANSLATE_NOOP("BaseWindow", "Chyba"),
};
