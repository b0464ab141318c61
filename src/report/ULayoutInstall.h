// The special print layout: a copy of one of the customer's layouts whose sum section and event scripts
// are replaced by those of the layout pair shipped in the program's "zr" folder, so that the final invoice
// prints its payment section. A layout is a pair of files, "<name>_superlayout.da1" (the designer's
// component text) and ".da2" (whose line 41 holds the event scripts); the customer's main layout lives
// in the host's Setup rows 31 and 32 instead.
#pragma once

#include "report/UScriptList.h"

#include <cstdint>
#include <stdexcept>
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
// Bounds of a layout's script list: no layout the designer writes comes near them, and a hostile one must
// not keep the installation busy for minutes or make it write without end.
constexpr size_t kMaxLayoutScripts = 1000;
constexpr size_t kMaxScriptListBytes = 4u * 1024u * 1024u;

// A layout installation that cannot go on; the message says why, for the user.
class ELayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two parts of a layout as its source read them.
struct TLayoutParts {
    std::vector<std::string> first;   // the ".da1" part: the designer's component text
    std::vector<std::string> second;  // the ".da2" part, whose line 41 holds the event scripts
    std::string origin;               // where they come from, for messages: a file, or the host's Setup rows
    std::string errorText;            // why the parts could not be read; empty when they were
};

// Where a layout to install comes from. LoadLayouts reads both parts or says why it could not; it may throw
// for a file that cannot be read (the installation catches that).
class TLayoutSource {
public:
    virtual ~TLayoutSource() = default;
    virtual TLayoutParts LoadLayouts(const std::string& dbPath, const std::string& layoutName) = 0;
};

// The main layout: Setup rows 31 (first part) and 32 (second part), column "logo", inflated when the host
// stored them compressed. Fails with the host's text when the query fails, and with its own when a row is
// missing or inflates beyond kMaxInflatedBlobSize: a layout made of nothing must not be installed.
class TMainLayoutSource : public TLayoutSource {
public:
    explicit TMainLayoutSource(TQueryRunner& runner) : runner_(runner) {}
    TLayoutParts LoadLayouts(const std::string& dbPath, const std::string& layoutName) override;

private:
    TQueryRunner& runner_;
};

// A named layout: the two files in the database folder; fails when either is missing or larger than
// kMaxInflatedBlobSize.
class TNamedLayoutSource : public TLayoutSource {
public:
    TLayoutParts LoadLayouts(const std::string& dbPath, const std::string& layoutName) override;
};

// The query that reads the main layout.
constexpr const char* kMainLayoutQuery = "SELECT Ident, logo from Setup where Ident=31 or Ident=32";

// The sum section of a component text: the start marker, CR LF, what lies between the end of the first
// start marker and the next end marker, CR LF and the end marker. Empty when either marker is missing.
std::string CutSumBand(const std::string& text);
// The text with its sum section (first start marker to the end of the next end marker) replaced by `band`;
// unchanged when either marker is missing.
std::string ReplaceSumBand(const std::string& text, const std::string& band);

// What a customer's layout becomes: the shipped sum section in place of its own, and its scripts outside
// its own sum section followed by the shipped ones.
struct TSpecialLayout {
    std::string band;                    // the shipped sum section
    std::string first;                   // the customer's component text with that section
    std::vector<std::string> second;     // the customer's second part (at least 50 lines), the merged list in line 41
    std::vector<TLayoutScript> scripts;  // the merged list
};
// Makes the special layout of `customer` with the `shipped` pair; no files. Throws ELayoutError when either
// first part has no sum section (a copy without the shipped one cannot print the payments) or either
// script list lies beyond kMaxLayoutScripts or kMaxScriptListBytes.
TSpecialLayout MergeSpecialLayout(const TLayoutParts& customer, const TLayoutParts& shipped);

// The name the main layout's special layout is installed under (by job loading and `zrtool layout install`).
inline constexpr const char* kMainLayoutName = "endrechnung";

// What an installation did: the layout it created, or why it created none. Both empty: the layout was
// installed before (both target files exist), so there was nothing to do.
struct TLayoutInstallResult {
    std::string createdName;  // layoutName + "_automatisch_erstellt"
    std::string errorText;
};

// Installs the special layout made from `layoutName` of `source` into the database folder `dbPath`: the
// report work folder is emptied and receives the parts, the merged pair, the band and the diagnostics
// ("DetailedScripts", within kMaxInflatedBlobSize in all); then the merged pair is copied to the targets.
// A failure leaves no target behind. Never throws.
TLayoutInstallResult InstallSpecialLayout(TLayoutSource& source, const std::string& dbPath,
                                          const std::string& layoutName);

// The layout names the conversion window offers: every "<name>_superlayout.da1" in the folder (suffix
// compared ignoring case) whose name does not contain "_automatisch_erstellt", sorted ignoring case.
std::vector<std::string> ListConvertibleLayouts(const std::string& dbPath);

// The stored form of a layout script for the diagnostics: its syntax outline and tokens as XML. Tokens that
// would take it past `maxBytes` are left out, and a "<cut/>" element says so.
std::string ScriptStoredForm(const std::string& name, const std::string& code, size_t maxBytes = SIZE_MAX);

}  // namespace zr
