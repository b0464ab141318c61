// The special print layout: a copy of one of the customer's layouts whose sum section and event scripts
// are replaced by those of the layout pair shipped in the program's "zr" folder, so that the final invoice
// prints its payment section. A layout is a pair of files, "<name>_superlayout.da1" (the designer's
// component text) and ".da2" (whose line 41 holds the event scripts); the customer's main layout lives
// in the host's Setup rows 31 and 32 instead.
#pragma once

#include <string>
#include <vector>

namespace zr {

class TQueryRunner;

constexpr const char* kSumBandStart = "object ppDetailBandSub4: TppDetailBand";
constexpr const char* kSumBandEnd = "object ppSubReport5: TppSubReport";
constexpr const char* kLayoutSuffix1 = "_superlayout.da1";
constexpr const char* kLayoutSuffix2 = "_superlayout.da2";
constexpr const char* kCreatedLayoutSuffix = "_automatisch_erstellt";
// Index of the script-list line in a ".da2" file, and the fewest lines such a file has.
constexpr size_t kScriptListLine = 40;
constexpr size_t kLayoutMinLines = 50;

// Where a layout to install comes from. LoadLayouts fills both parts and gives true when they were read;
// on failure ErrorText says why (it may stay empty).
class TLayoutSource {
public:
    virtual ~TLayoutSource() = default;
    virtual bool LoadLayouts(const std::string& dbPath, const std::string& layoutName,
                             std::vector<std::string>& secondPart, std::vector<std::string>& firstPart) = 0;
    const std::string& ErrorText() const { return errorText_; }
    void SetErrorText(std::string text) { errorText_ = std::move(text); }

private:
    std::string errorText_;
};

// The main layout: Setup rows 31 (first part) and 32 (second part), column "logo", inflated when the host
// stored them compressed. Rows that are missing leave their part empty; false only when the query failed.
class TMainLayoutSource : public TLayoutSource {
public:
    explicit TMainLayoutSource(TQueryRunner& runner) : runner_(runner) {}
    bool LoadLayouts(const std::string& dbPath, const std::string& layoutName, std::vector<std::string>& secondPart,
                     std::vector<std::string>& firstPart) override;

private:
    TQueryRunner& runner_;
};

// A named layout: the two files in the database folder; false when either is missing.
class TNamedLayoutSource : public TLayoutSource {
public:
    bool LoadLayouts(const std::string& dbPath, const std::string& layoutName, std::vector<std::string>& secondPart,
                     std::vector<std::string>& firstPart) override;
};

// The query that reads the main layout.
constexpr const char* kMainLayoutQuery = "SELECT Ident, logo from Setup where Ident=31 or Ident=32";

// The sum section of a component text: the start marker, CR LF, what lies between the end of the first
// start marker and the next end marker, CR LF and the end marker. Empty when either marker is missing.
std::string CutSumBand(const std::string& text);
// The text with its sum section (first start marker to the end of the next end marker) replaced by `band`;
// unchanged when either marker is missing.
std::string ReplaceSumBand(const std::string& text, const std::string& band);

// The name the main layout's special layout is installed under (by job loading and `zrtool layout install`).
inline constexpr const char* kMainLayoutName = "endrechnung";

// Installs the special layout made from `layoutName` of `source` into the database folder `dbPath` (with a
// trailing separator). True and `createdName` (layoutName + "_automatisch_erstellt") when installed; false
// with no error text when it was installed before; false with the source's error text when something failed.
// Never throws.
bool InstallSpecialLayout(TLayoutSource& source, const std::string& dbPath, const std::string& layoutName,
                          std::string& createdName);

// The layout names the conversion window offers: every "<name>_superlayout.da1" in the folder (suffix
// compared ignoring case) whose name does not contain "_automatisch_erstellt", sorted ignoring case.
std::vector<std::string> ListConvertibleLayouts(const std::string& dbPath);

// The stored form of a layout script for the diagnostics: its syntax outline and tokens as XML.
std::string ScriptStoredForm(const std::string& name, const std::string& code);

}  // namespace zr
