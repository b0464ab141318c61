#include "shell/UDefaultSessionServices.h"

#include "hostlink/UQueryRunner.h"
#include "data/files/UDataFolderCleanUp.h"

namespace zr {

TLayoutInstallResult InstallMainSpecialLayout(const std::string& dbPath) {
    THostQueryRunner runner(dbPath);
    TMainLayoutSource source(runner);
    return InstallSpecialLayout(source, dbPath, kMainLayoutName);
}

TSessionServices DefaultSessionServices() {
    TSessionServices services;
    services.startDataFolderCleanUp = StartDataFolderCleanUp;
    // The first job in a database folder gets the special print layout made from the customer's main layout.
    services.installSpecialLayout = InstallMainSpecialLayout;
    return services;
}

}  // namespace zr
