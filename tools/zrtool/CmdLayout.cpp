// zrtool layout install --db DBFOLDER (--main | --name LAYOUT): installs the special print layout as the
// program does at job load (--main: the host's main layout, read through its query service) or as the
// conversion window does (--name: a layout pair in the database folder), and prints the created name.
// zrtool layout list --db DBFOLDER: the layout names the conversion window offers, one per line.
#include "ZrToolCommand.h"

#include "calc/UInvoiceQueries.h"
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "report/ULayoutInstall.h"
#include "text/UCodePage.h"

#include <iostream>
#include <memory>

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

    std::unique_ptr<zr::THostQueryRunner> runner;
    std::unique_ptr<zr::TLayoutSource> source;
    if (main) {
        runner = std::make_unique<zr::THostQueryRunner>(dbPath);
        source = std::make_unique<zr::TMainLayoutSource>(*runner);
        name = zr::kMainLayoutName;
    } else {
        source = std::make_unique<zr::TNamedLayoutSource>();
    }
    std::string created;
    if (zr::InstallSpecialLayout(*source, dbPath, name, created)) {
        std::cout << zr::Cp1252ToUtf8(created) << "\n";
        return kExitOk;
    }
    if (!source->ErrorText().empty()) {
        PrintError(source->ErrorText());
        return kExitFailure;
    }
    const std::string base = dbPath + name + zr::kCreatedLayoutSuffix;
    if (zr::FileExistsEx(base + zr::kLayoutSuffix1) && zr::FileExistsEx(base + zr::kLayoutSuffix2)) {
        std::cout << "installed before\n";
        return kExitOk;
    }
    // Only a named pair that is not there fails without a text of its own.
    PrintError("Layout nicht gefunden: " + dbPath + name + zr::kLayoutSuffix1);
    return kExitFailure;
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
