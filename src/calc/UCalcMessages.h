// The texts the calculation shows or reports (Windows-1252, with the message window's mini-HTML), in one
// place so that tests refer to the same constants the program shows.
#pragma once

namespace zr {

// --- Computation failures. The no-previous-data message is kMsgNoPreviousDataHead + ID_ORDER +
// kMsgNoPreviousDataTail.
constexpr const char* kMsgNoPreviousDataHead =
    "Ein Akontowert ist vorhanden, aber keine vorhergehenden Daten f\xFCr die Rechnung ";
constexpr const char* kMsgNoPreviousDataTail =
    "<br></b>Das kann passieren:<br>"
    "<IND x=\"3\">- Wenn freie Eingaben verwendet werden<br>"
    "<IND x=\"3\">- Wenn eine Rechnung schon woanders eingebunden wurde<br>"
    "<IND x=\"3\">- Wenn die vorgehende Rechnung entfernt wurde";
// Followed by CR LF, the entered net and gross, " ist eingetragen", CR LF, the computed ones and
// " wurde berechnet" (amounts formatted "#.00").
constexpr const char* kMsgAkontoMismatch = "Akontowert der vorhergehenden Rechnung ist nicht korrekt";
constexpr const char* kMsgAkontoEntered = " ist eingetragen";
constexpr const char* kMsgAkontoComputed = " wurde berechnet";
constexpr const char* kMsgNotSortedById = "DS must sorted by ID";
constexpr const char* kMsgNotSortedAscending = "DS must sorted sd_asc";
// A result document that could not be written; followed by the file name.
constexpr const char* kMsgCannotSaveFile = "Datei kann nicht gespeichert werden: ";

// The detection of the cumulative method could not ask the host; followed by the query's error text.
constexpr const char* kMsgDetectionFailed = "Die Erkennung des kumulierenden Verfahrens ist fehlgeschlagen: ";

// --- The amount check against the last transfer
constexpr const char* kMsgUnequalHead = "</b>Ungleich: ";
constexpr const char* kMsgUnequalTail = "<b>";
constexpr const char* kMsgUnequalNet = "<b>Netto</b>";
constexpr const char* kMsgUnequalGross = "<b>Brutto</b>";
constexpr const char* kMsgUnequalTax = "<b>Steuer</b>";
constexpr const char* kMsgUnequalAkonto = "<b>Akonto</b>";

// --- Check and repair report lines
constexpr const char* kLineRemovedNotPositive = "<IND x=\"3\">- Zeilen mit Brutto <=0 wurden entfernt<br>";
constexpr const char* kLineRemovedMissing = "<IND x=\"3\">- Fehlende Rechnungen in der Datenbank wurden hier entfernt<br>";
constexpr const char* kLineRemovedDuplicates = "<IND x=\"3\">- Doppelte Zeilen wurden entfernt<br>";
constexpr const char* kLineCorrectedGross = "<IND x=\"3\">- Bruttopreise wurden korrigiert<br>";
constexpr const char* kHintHead = "<IND x=\"3\">- <font color=\"clblue\" /font>Das ist nur ein Hinweis:<font color=\"clblack\" /font><br>";
constexpr const char* kHintCumulative =
    "Anscheinend benutzen Sie das <A href=\"Beim kumulierenden Verfahren muss ab der 2. Rechnung immer ein "
    "Akontoeintrag enthalten sein.\">kumulierende Verfahren</A><br>";
constexpr const char* kHintNotAllAkonto = "Es wurde nicht bei allen Rechnungen Akonto benutzt.<br>";
constexpr const char* kHintDifferentRates = "Es wurden unterschiedliche Steuers\xE4tze benutzt.<br>";

}  // namespace zr
