// The program the host starts: finds its host and job, makes sure only one window works on a job, and
// shows the final-invoice window until it is closed. zr's main() is this function; tools that drive the
// real program (measurements, crash tests) run the very same start-up through it.
#pragma once

#include <functional>

class QApplication;

namespace zr {

class TPartPayMentsFrm;

// Runs the program on `app` (look and feel already applied) and answers its exit code. `prepare`, when
// given, sees the window after it is set up and before it is shown.
int RunFinalInvoiceProgram(QApplication& app, const std::function<void(TPartPayMentsFrm&)>& prepare = {});

}  // namespace zr
