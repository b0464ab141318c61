// zrtool layout install --db DBFOLDER (--main | --name LAYOUT): installs the special print layout as the
// program does at job load (--main: the host's main layout, read through its query service) or as the
// conversion window does (--name: a layout pair in the database folder), and prints the created name, or
// "installed before"; a failure prints its reason and exits 1.
// zrtool layout list --db DBFOLDER: the layout names the conversion window offers, one per line.
#include "ZrToolCommand.h"

#include "data/files/UFileNames.h"
#include "report/ULayoutInstall.h"
#include "shell/UDefaultSessionServices.h"
#include "text/UCodePage.h"

#include <iostream>

namespace zrtool {
namespace {

constexpr const char* kInstallUsage = "--db DBFOLDER (--main | --name LAYOUT)";
constexpr const char* kListUsage = "--db DBFOLDER";

int RunLayoutInstall(const Args& args) {
    std::string dbPath, name;
    bool main = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--db" && i + 1 < args.size()) {
            dbPath = zr::Utf8ToCp1252(args[++i]);
        } else if (args[i] == "--name" && i + 1 < args.size()) {
            name = zr::Utf8ToCp1252(args[++i]);
        } else if (args[i] == "--main") {
            main = true;
        } else {
            return UsageError("layout install", kInstallUsage);
        }
    }
    if (dbPath.empty() || main == !name.empty()) return UsageError("layout install", kInstallUsage);
    dbPath = zr::EnsureTrailingBackslash(dbPath);

    // The name becomes part of file names in the database folder: a path would lead out of it.
    if (!main && !zr::IsFileNameKey(name)) {
        PrintError("Kein g\xFCltiger Layoutname: " + name);
        return kExitFailure;
    }

    zr::TLayoutInstallResult result;
    if (main) {
        result = zr::InstallMainSpecialLayout(dbPath);
    } else {
        zr::TNamedLayoutSource source;
        result = zr::InstallSpecialLayout(source, dbPath, name);
    }
    if (!result.errorText.empty()) {
        PrintError(result.errorText);
        return kExitFailure;
    }
    std::cout << (result.createdName.empty() ? "installed before" : zr::Cp1252ToUtf8(result.createdName)) << "\n";
    return kExitOk;
}

int RunLayoutList(const Args& args) {
    if (args.size() != 2 || args[0] != "--db") return UsageError("layout list", kListUsage);
    for (const std::string& name : zr::ListConvertibleLayouts(zr::EnsureTrailingBackslash(zr::Utf8ToCp1252(args[1]))))
        std::cout << zr::Cp1252ToUtf8(name) << "\n";
    return kExitOk;
}

Registrar layoutInstallCommand({{"layout", "install"}, kInstallUsage,
                                "install the special print layout from the main layout or a named one",
                                RunLayoutInstall});
Registrar layoutListCommand({{"layout", "list"}, kListUsage, "list the layouts the conversion window offers",
                             RunLayoutList});

}  // namespace
}  // namespace zrtool
