#include "shell/UDefaultSessionServices.h"

#include "calc/UInvoiceQueries.h"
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
    // The session's service answers the created name; why none was created is in InstallMainSpecialLayout's
    // result.
    services.installSpecialLayout = [](const std::string& dbPath) { return InstallMainSpecialLayout(dbPath).createdName; };
    return services;
}

}  // namespace zr
