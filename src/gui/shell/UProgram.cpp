#include "gui/shell/UProgram.h"

#include "data/files/UDataFolderCleanUp.h"
#include "data/json/UBLJSONObject.h"
#include "gui/common/UMainWindow.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UTemplateRunWindow.h"
#include "gui/shell/UPartPayMents.h"
#include "gui/shell/UWindowChannelWatch.h"
#include "platform/UInstanceLink.h"
#include "platform/UPipeTransport.h"
#include "calc/UInvoiceQueries.h"
#include "report/ULayoutInstall.h"
#include "report/UReportRun.h"
#include "report/render/UListingDocument.h"
#include "shell/UStartup.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <exception>
#include <memory>
#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zr {

namespace {

#ifndef _WIN32
// SIGTERM and SIGINT reach the message loop through this pair: a signal handler may only write a byte.
int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gSignalPipe[0], &byte, 1);
}
#endif

}  // namespace

TProgramServices::TProgramServices() { templateHost_.writer = &writer_; }

TSessionServices TProgramServices::SessionServices() {
    TSessionServices services;
    services.templateHost = &templateHost_;
    services.startDataFolderCleanUp = StartDataFolderCleanUp;
    // The first job in a database folder gets the special print layout made from the customer's main layout.
    services.installSpecialLayout = [](const std::string& dbPath) {
        THostQueryRunner runner(dbPath);
        TMainLayoutSource source(runner);
        std::string created;
        return InstallSpecialLayout(source, dbPath, kMainLayoutName, created) ? created : std::string();
    };
    return services;
}

void TProgramServices::AttachWindow(QWidget* window) {
    // Templates reach the window's dialogs, and a long run shows the run window with "Abbrechen".
    AttachTemplateHost(templateHost_, window);
}

int RunFinalInvoiceProgram(QApplication& app, const std::function<void(TPartPayMentsFrm&)>& prepare) {
    TBLJSONObject job;
    TStartup startup;
    std::unique_ptr<TWindowChannel> channel;
    try {
        startup = RunStartup(job);
        // A second start for a job asks every window to reload; this window answers through its own socket.
        if (startup.decision == TStartDecision::FirstInstance) channel = OpenWindowChannel();
    } catch (const std::exception& e) {
        // A temporary root, job lock or window socket that cannot be made leaves nothing to start on; say
        // why instead of vanishing.
        ShowMessageBox(e.what(), true);
        return 1;
    }
    if (startup.decision == TStartDecision::Reactivated) return 0;

    TProgramServices programServices;
    TPartPayMentsFrm window(job, programServices.SessionServices());
    programServices.AttachWindow(&window);
    SetMainWindow(&window);
    window.PlaceInHostWindow();

    TWindowChannelWatch copyData(*channel, [&window](uint64_t dwData, const std::string&) {
        return window.Session().HandleCopyData(dwData);
    });

    // Ended from outside (the session ends, the host goes away): leave like a close without transfer, so
    // nothing half-done is sent to the host; the mutex and the socket go with the process.
    std::unique_ptr<QSocketNotifier> terminate;
#ifndef _WIN32
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
        terminate = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read);
        QObject::connect(terminate.get(), &QSocketNotifier::activated, &app, [] { QApplication::exit(0); });
        // A request that waits for a slow host would keep the loop from seeing the signal: its wait ends too.
        SetPipeStopHandle(gSignalPipe[1]);
        std::signal(SIGTERM, OnTerminate);
        std::signal(SIGINT, OnTerminate);
    }
#endif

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
