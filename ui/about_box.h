#pragma once
// "O programu ZarnLab": the version, the instruction set the engine chose on this processor,
// the licence and the Qt version the program runs on.
#include <QString>

class QWidget;

// The box's text (rich text: the licence's name links to its page).
QString AboutText();
void ShowAboutBox(QWidget* parent);
