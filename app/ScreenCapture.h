#pragma once

#include <QString>

namespace sicom {

class MainWindow;

// Support options for looking at the program without a person at the
// keyboard: open the generation window, press "Confirmar", and save a picture
// of the screen after a delay, then end the program.
struct CaptureOptions {
    QString file;            // PNG written; empty: no capture
    int delayMs = 3000;
    bool openGenerator = false;
    bool confirm = false;    // press "Confirmar" once the generation window is ready
    bool showSqlTab = false; // Ctrl+F10 before the capture
    int tab = -1;            // the tab of the generation window (or of the register) shown at the capture
    QString openRegister;    // "entidades" or "responsaveis": that register, on its first record
    bool answerDialogs = false; // message boxes answered at once (and printed on the standard error)
};

void ScheduleCapture(MainWindow &window, const CaptureOptions &options);

} // namespace sicom
