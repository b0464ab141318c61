// zr: the final-invoice program the host starts for the job it is writing. Finds its host and job, makes
// sure only one window works on a job, and shows the final-invoice window until it is closed.
#include "data/files/UDataFolderCleanUp.h"
#include "data/json/UBLJSONObject.h"
#include "gui/common/ULookAndFeel.h"
#include "gui/common/UMainWindow.h"
#include "gui/dialogs/UQuestionDlg.h"
#include "gui/report/UScriptDialogs.h"
#include "gui/shell/UPartPayMents.h"
#include "platform/UInstanceLink.h"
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zr::InitLookAndFeel(app);

    zr::TBLJSONObject job;
    zr::TStartup startup;
    try {
        startup = zr::RunStartup(job);
    } catch (const std::exception& e) {
        // A temporary root that cannot be used leaves nothing to start on; say why instead of vanishing.
        zr::ShowMessageBox(e.what(), true);
        return 1;
    }
    if (startup.decision == zr::TStartDecision::Reactivated) return 0;

    zr::TQtListingWriter writer;
    zr::TTemplateHost templateHost;
    templateHost.writer = &writer;
    zr::TSessionServices services;
    services.templateHost = &templateHost;
    services.startDataFolderCleanUp = zr::StartDataFolderCleanUp;

    zr::TPartPayMentsFrm window(job, services);
    templateHost.registerClasses = [&window](zr::TScriptEngine& engine) { zr::RegisterDialogClasses(engine, &window); };
    zr::SetMainWindow(&window);
    window.PlaceInHostWindow();

    // A second start for a job asks every window to reload; this window answers through its own socket.
    zr::TWindowChannel channel(zr::WindowChannelFolder(), zr::kFinalInvoiceWindowClass);
    QSocketNotifier copyData(channel.Handle(), QSocketNotifier::Read);
    QObject::connect(&copyData, &QSocketNotifier::activated, &window, [&channel, &window] {
        channel.ServePending([&window](uint64_t dwData, const std::string&) {
            return window.Session().HandleCopyData(dwData);
        });
    });

    // Ended from outside (the session ends, the host goes away): leave like a close without transfer, so
    // nothing half-done is sent to the host; the mutex and the socket go with the process.
    std::unique_ptr<QSocketNotifier> terminate;
#ifndef _WIN32
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
        terminate = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read);
        QObject::connect(terminate.get(), &QSocketNotifier::activated, &app, [] { QApplication::exit(0); });
        std::signal(SIGTERM, OnTerminate);
        std::signal(SIGINT, OnTerminate);
    }
#endif

    window.show();
    const int result = app.exec();
    // The mutex is held until here, after the message loop: a start for this job while the window closes
    // still wakes it rather than opening a second one.
    startup.mutex.reset();
    return result;
}
