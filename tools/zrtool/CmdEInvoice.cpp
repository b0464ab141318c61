// zrtool einvoice --job JOB.json --result j1.json --in INVOICE.xml --out OUT.xml [--listing LISTING.pdf]
//                 [--mode end|rest] [--replace]
// Writes the host's e-invoice of the final invoice (UBL 2.1 or CII) with the deductions of the transfer's
// result document into OUT.xml; the input is never written. Prints one line per deducted invoice (and the
// rounding differences it accepted) on standard output. Exit 0 written, 1 refused or unreadable (the German
// message on standard error), 2 bad arguments.
#include "JobFiles.h"
#include "ZrToolCommand.h"

#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "einvoice/UEInvoiceEnrich.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "platform/UPlatformFiles.h"
#include "text/UCodePage.h"

#include <filesystem>
#include <iostream>

namespace zrtool {
namespace {

constexpr const char* kUsage =
    "--job JOB.json --result j1.json --in INVOICE.xml --out OUT.xml [--listing LISTING.pdf] [--mode end|rest] [--replace]";

struct TEInvoiceArgs {
    std::string job, result, in, out, listing;
    zr::TDeductionMode mode = zr::TDeductionMode::End;
    bool replace = false;
};

bool ParseEInvoiceArgs(const Args& args, TEInvoiceArgs& a) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& key = args[i];
        if (key == "--replace") {
            a.replace = true;
            continue;
        }
        if (i + 1 >= args.size()) return false;
        const std::string& value = args[++i];
        if (key == "--job")
            a.job = value;
        else if (key == "--result")
            a.result = value;
        else if (key == "--in")
            a.in = value;
        else if (key == "--out")
            a.out = value;
        else if (key == "--listing")
            a.listing = value;
        else if (key == "--mode" && (value == "end" || value == "rest"))
            a.mode = value == "end" ? zr::TDeductionMode::End : zr::TDeductionMode::Rest;
        else
            return false;
    }
    return !a.job.empty() && !a.result.empty() && !a.in.empty() && !a.out.empty();
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

int EInvoice(const Args& args) {
    TEInvoiceArgs a;
    if (!ParseEInvoiceArgs(args, a)) return UsageError("einvoice", kUsage);
    // The input stays as the host wrote it.
    if (SameFile(a.in, a.out)) {
        PrintError("Die Ausgabe darf nicht die Eingabedatei sein: " + zr::FromNativePath(a.out));
        return kExitFailure;
    }
    try {
        zr::TBLJSONObject job;
        LoadJobFile(job, a.job);
        if (!CheckInputFile(a.result)) return kExitFailure;
        zr::TFastJSON result;
        result.LoadFromFile(zr::FromNativePath(a.result), false, true);
        const zr::TEnrichOutcome outcome =
            zr::EnrichEInvoiceFile(zr::FromNativePath(a.in), zr::FromNativePath(a.out), job, result, a.mode, a.replace,
                                   a.listing.empty() ? std::string() : zr::FromNativePath(a.listing));
        for (const std::string& line : outcome.added) std::cout << zr::Cp1252ToUtf8(line) << "\n";
        for (const std::string& line : outcome.notices) std::cout << zr::Cp1252ToUtf8(line) << "\n";
        return kExitOk;
    } catch (const zr::EEInvoiceError& e) {
        PrintError(e.what());
        if (std::string_view(e.what()).starts_with(zr::kMsgAlreadyDeducted))
            PrintError("Mit --replace ersetzt zrtool die vorhandenen Abz\xFCge.");
        return kExitFailure;
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

Registrar einvoiceCommand({{"einvoice"}, kUsage, "write the final invoice's e-invoice with its deductions",
                           [](const Args& args) { return EInvoice(args); }});

}  // namespace
}  // namespace zrtool
