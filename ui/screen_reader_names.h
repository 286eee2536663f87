#pragma once
// What a screen reader says of each control: its accessible name (the caption beside it, for
// the boxes and the buttons without a caption, so that "Tvar neuronové sítě, edit" is read
// rather than nothing) and its description (its hint, or the caption's whole text). Controls
// whose own text names them (push buttons, check boxes, labels) keep it.
class QWidget;

// Names every control of `window` and its rooms by its object name; run once they all exist.
void NameControlsForScreenReaders(QWidget* window);
