// The program the host starts: finds its host and job, makes sure only one window works on a job, and
// shows the final-invoice window until it is closed. zr's main() is this function; tools that drive the
// real program (measurements, crash tests) run the very same start-up through it.
#pragma once

#include "report/UReportRun.h"
#include "report/render/UListingDocument.h"
#include "shell/UFinalInvoiceSession.h"

#include <functional>

class QApplication;
class QWidget;

namespace zr {

class TPartPayMentsFrm;

// What the program lends the final-invoice session: the default services (the clean-up of empty job folders
// and the special print layout's installation) and, for the windows, the listing writer and the template
// host. Outlives the window it serves.
class TProgramServices {
public:
    TProgramServices();
    TProgramServices(const TProgramServices&) = delete;
    TProgramServices& operator=(const TProgramServices&) = delete;

    TSessionServices SessionServices();
    // Lends the window to the template runs: their dialogs belong to it, and a long run shows the run window
    // over it.
    void AttachWindow(QWidget* window);

private:
    TQtListingWriter writer_;
    TTemplateHost templateHost_;
};

// Names the application as the taskbar and the window system show it: the words users search for.
void SetApplicationIdentity(QApplication& app);

// Runs the program on `app` (look and feel already applied) and answers its exit code. `prepare`, when
// given, sees the window after it is set up and before it is shown.
int RunFinalInvoiceProgram(QApplication& app, const std::function<void(TPartPayMentsFrm&)>& prepare = {});

}  // namespace zr
