// zrtool render: the listing of a template over a job and a result document. zrtool lists the command and
// starts the executable zrtool-render for it, which alone links the renderer (Qt Gui).
#pragma once

#include "ZrToolCommand.h"

namespace zrtool {

constexpr const char* kRenderUsage =
    "--job JOBFILE --result RESULTFILE [--template FILE] --out OUTFILE [--html HTMLFILE] [--pdf PDFFILE] "
    "[--time-limit SECONDS]";
constexpr const char* kRenderSummary = "render the listing of a template over a job and a result document";
// The executable that renders, in the folder of zrtool itself.
constexpr const char* kRenderExecutable = "zrtool-render";

// Runs "zrtool render ARGS..." (ARGS after the word "render"); returns the exit status.
int RenderListing(const Args& args);

}  // namespace zrtool
