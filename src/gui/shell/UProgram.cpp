#include "gui/shell/UProgram.h"

#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "gui/common/UMainWindow.h"
#include "gui/common/UQtText.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UTemplateRunWindow.h"
#include "gui/shell/UEInvoiceLink.h"
#include "gui/shell/UPartPayMents.h"
#include "gui/shell/UTerminationSignals.h"
#include "gui/shell/UWindowChannelWatch.h"
#include "platform/UInstanceLink.h"
#include "report/UReportRun.h"
#include "report/render/UListingDocument.h"
#include "shell/UAppTitle.h"
#include "shell/UDefaultSessionServices.h"
#include "shell/USettingsStore.h"
#include "shell/UStartup.h"

#include <QApplication>
#include <QSocketNotifier>

#include <exception>
#include <memory>

namespace zr {

TProgramServices::TProgramServices() { templateHost_.writer = &writer_; }

TSessionServices TProgramServices::SessionServices() {
    TSessionServices services = DefaultSessionServices();
    services.templateHost = &templateHost_;
    return services;
}

void TProgramServices::AttachWindow(QWidget* window) {
    // Templates reach the window's dialogs, and a long run shows the run window with "Abbrechen".
    AttachTemplateHost(templateHost_, window);
}

void SetApplicationIdentity(QApplication& app) {
    app.setApplicationName(QStringLiteral("zr"));
    app.setApplicationDisplayName(ToQString(ApplicationTitle()));
    QGuiApplication::setDesktopFileName(QStringLiteral("zr"));
}

int RunFinalInvoiceProgram(QApplication& app, const std::function<void(TPartPayMentsFrm&)>& prepare) {
    SetApplicationIdentity(app);
    TBLJSONObject job;
    TStartup startup;
    std::unique_ptr<TWindowChannel> channel;
    try {
        startup = RunStartup(job);
        // The user's settings live in the client root (which fails without a documents folder).
        SetSettingsFolder(SettingsFolder());
        // A second start for a job asks every window to reload; this window answers through its own socket.
        if (startup.decision == TStartDecision::FirstInstance) channel = OpenWindowChannel();
    } catch (const std::exception& e) {
        // A temporary root, client root, job lock or window socket that cannot be made leaves nothing to
        // start on; say why instead of vanishing.
        ShowMessageBox(e.what(), true);
        return 1;
    }
    if (startup.decision == TStartDecision::Reactivated) return 0;

    TProgramServices programServices;
    TPartPayMentsFrm window(job, programServices.SessionServices());
    programServices.AttachWindow(&window);
    AttachEInvoiceLink(window);
    SetMainWindow(&window);
    window.PlaceInHostWindow();

    TWindowChannelWatch copyData(*channel, [&window](uint64_t dwData, const std::string&) {
        return window.Session().HandleCopyData(dwData);
    });

    // Ended from outside (the session ends, the host goes away): leave like a close without transfer, so
    // nothing half-done is sent to the host; the mutex and the socket go with the process.
    TTerminationSignals terminate;
    QObject::connect(&terminate, &TTerminationSignals::Terminated, &app, [] { QApplication::exit(0); });

    if (prepare) prepare(window);
    window.show();
    const int result = app.exec();
    SetMainWindow(nullptr);
    // The mutex is held until here, after the message loop: a start for this job while the window closes
    // still wakes it rather than opening a second one.
    startup.mutex.reset();
    return result;
}

}  // namespace zr
