// The texts the e-invoice enrichment shows or writes (Windows-1252), in one place so that tests refer to the
// same constants the program shows. A refusal is the head text followed by what it names.
#pragma once

namespace zr {

// --- Refusals of the input
constexpr const char* kMsgNotXml = "Die Datei ist kein lesbares XML: ";
constexpr const char* kMsgNotUtf8 = "Die E-Rechnung ist nicht in UTF-8 geschrieben: ";
constexpr const char* kMsgNotEInvoice = "Die Datei ist keine E-Rechnung in UBL 2.1 oder CII: ";
constexpr const char* kMsgCiiProfile = "Dieses CII-Profil kann keine Abschl\xE4ge tragen: ";
constexpr const char* kMsgCurrency = "Die E-Rechnung ist nicht in Euro ausgestellt: ";
constexpr const char* kMsgMissingElement = "In der E-Rechnung fehlt ";
constexpr const char* kMsgBadAmount = "Ein Betrag der E-Rechnung ist nicht lesbar: ";
constexpr const char* kMsgBadDate = "Das Rechnungsdatum der E-Rechnung ist nicht lesbar: ";
constexpr const char* kMsgOtherInvoice = "Die E-Rechnung geh\xF6rt nicht zu diesem Auftrag: ";
// zrtool's --replace replaces them.
constexpr const char* kMsgAlreadyDeducted =
    "Die E-Rechnung enth\xE4lt schon Abschl\xE4ge, ein zweiter Abzug z\xE4hlte sie doppelt: ";
constexpr const char* kMsgListingNotPdf = "Die Auflistung ist keine PDF-Datei: ";

// --- Refusals of the result document
constexpr const char* kMsgNoResult = "Das Ergebnis der \xDC" "bernahme ist nicht lesbar (j1.json).";
constexpr const char* kMsgNoDeductions = "Das Ergebnis der \xDC" "bernahme enth\xE4lt keine Abschlagsrechnungen.";
constexpr const char* kMsgNoNumber = "Eine Abschlagsrechnung im Ergebnis hat keine Nummer (Zeile ";
constexpr const char* kMsgDeductionDate = "Das Datum der Abschlagsrechnung ist nicht lesbar: ";
constexpr const char* kMsgDuplicateReference = "Die Abschlagsrechnung ist doppelt aufgef\xFChrt: ";
constexpr const char* kMsgDateAfterInvoice = "Die Abschlagsrechnung ist j\xFCnger als die Schlussrechnung: ";
constexpr const char* kMsgTaxNotAtRates =
    "Die Umsatzsteuer der Abschlagsrechnung passt nicht zu ihren Steuers\xE4tzen: ";
constexpr const char* kMsgSplitRounding = "Netto und Umsatzsteuer ergeben nicht das Brutto der Abschlagsrechnung: ";
constexpr const char* kMsgTotalsDiffer = "Die Summe der Abschl\xE4ge weicht vom Ergebnis der \xDC" "bernahme ab: ";
constexpr const char* kMsgAkontoDiffers = "Die Summe der Abschl\xE4ge weicht vom Akontowert des Auftrags ab: ";

// --- Refusals of the deduction against the invoice
constexpr const char* kMsgRateMissing = "Der Steuersatz fehlt in der Umsatzsteueraufstellung der E-Rechnung: ";
constexpr const char* kMsgRestNegative = "Nach den Abz\xFCgen bliebe ein negativer Betrag: ";
constexpr const char* kMsgOutsideTolerance =
    "Die Umsatzsteuer weicht um mehr als 1,00 vom Steuersatz ab (BR-CO-17): ";

// A check of the written document failed (a fault of the program); followed by what differs.
constexpr const char* kMsgWrittenWrong = "Die erg\xE4nzte E-Rechnung stimmt nicht, sie wurde nicht geschrieben: ";

// --- What is written into the e-invoice and said about it
constexpr const char* kNotePartialInvoice = "Abschlagsrechnung ";
constexpr const char* kNoteOf = " vom ";
constexpr const char* kNoteRateSum = "Summe der Abschl\xE4ge ";
constexpr const char* kListingDescription = "Auflistung der Zahlungen";
constexpr const char* kNoticeRounding = "Rundungsdifferenz ";

}  // namespace zr
