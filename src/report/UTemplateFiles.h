// The report template files in the job storage root's "Templates" folder: the user's template, which is
// never overwritten unless it is missing or empty, and a fresh copy of the built-in default beside it.
#pragma once

#include <string>
#include <vector>

namespace zr {

constexpr const char* kUserTemplateFileName = "defaulttemplate.pas";
constexpr const char* kInstalledTemplateFileName = "defaulttemplateinstalled.pas";

// Templates folder + "defaulttemplate.pas" for the database folder (the folder is created).
std::string UserTemplateFile(const std::string& dbPath);
// Templates folder + "defaulttemplateinstalled.pas" for the database folder (the folder is created).
std::string InstalledTemplateFile(const std::string& dbPath);

// The built-in default template as lines.
std::vector<std::string> DefaultTemplateLines();

// Rewrites "defaulttemplateinstalled.pas", restores "defaulttemplate.pas" from the built-in default when it
// is missing or holds nothing but blank lines, and gives the user template's lines through `lines` when
// it is not null. Writes and reads are retried (100 tries, 100 ms apart); the last failure is thrown.
void ReadTemplate(const std::string& dbPath, std::vector<std::string>* lines);

}  // namespace zr
