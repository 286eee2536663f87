#pragma once
// The help window (F1): how to work with the workbench, the function language with its
// functions, operators and priorities, the error codes, the data file format and the keys.
// Written in the interface's language; the examples' results come from the evaluator itself.
#include <QDialog>

class QTextBrowser;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The whole help as HTML, in the installed translation.
    static QString Html();

private:
    QTextBrowser* text;
};
