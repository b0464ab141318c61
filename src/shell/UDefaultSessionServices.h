// The services the program lends the final-invoice session unless told otherwise, shared by zr and zrtool:
// the special print layout made from the host's main layout, and the clean-up of empty job folders.
#pragma once

#include "report/ULayoutInstall.h"
#include "shell/UFinalInvoiceSession.h"

#include <string>

namespace zr {

// The special print layout job loading installs into the database folder `dbPath`: made from the host's
// main layout (read through the query service) under the name "endrechnung". Its result tells the layout it
// created, or why it created none; both empty when it was installed before. Never throws.
TLayoutInstallResult InstallMainSpecialLayout(const std::string& dbPath);

// The session's services as the program gives them: the special layout above and the background clean-up
// of empty job folders. The template host is left to the caller, which owns the windows templates need.
TSessionServices DefaultSessionServices();

}  // namespace zr
