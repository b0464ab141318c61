/*
 * Reads one order and its billed positions from the host database and writes them as two
 * electronic invoices: a UBL document under the XRechnung customization and a CII document under
 * the Factur-X extended guideline. ReadInvoice turns the rows into a TInvoice that holds every
 * amount in whole cents, converts gross prices to net where the order is not net-priced, and sums
 * the nets per tax rate. Ubl and Cii only format that one structure, so both files carry the same
 * figures. Tax is computed once per rate over that rate's net sum, not per line. The seller's
 * details and the buyer's mail are fixed constants; database values are escaped with HtmlEscaped.
 */
#include "DemoEInvoices.h"

#include "data/files/UFileServices.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <cmath>
#include <map>
#include <vector>

namespace hostsim {
namespace {

// The demo's seller: the host's own company, which the stand-in's database does not hold.
constexpr const char* kSellerName = "Demo Bau GmbH";
// These constants go into the XML without escaping, unlike the values read from the database, so
// none of them may contain &, < or >.
constexpr const char* kSellerStreet = "Hauptstra\xC3\x9F" "e 1";
constexpr const char* kSellerZip = "50667";
constexpr const char* kSellerCity = "K\xC3\xB6ln";
constexpr const char* kSellerVatId = "DE123456789";
constexpr const char* kSellerMail = "rechnung@demo-bau.example";
constexpr const char* kSellerContact = "Max Muster";
constexpr const char* kSellerPhone = "+49 221 123456";
constexpr const char* kSellerIban = "DE02120300000000202051";
// The buyer's mail is fixed because the order query reads no mail address for the buyer.
constexpr const char* kBuyerMail = "buchhaltung@kunde.example";

// One billed position. price and net are whole cents, already converted to net; unit holds the
// code returned by UnitCode, not the host's unit text.
struct TLine {
    std::string name, unit;
    double quantity = 0;
    int64_t price = 0, net = 0;  // cents
    double rate = 0;
};

// netByRate is keyed by the rate as a double, so two positions share a group only if their rates
// compare exactly equal. The std::map keeps the groups in ascending rate, which fixes the order of
// the tax breakdown in both files.
struct TInvoice {
    std::string number, date, dueDate, buyerReference, note;
    std::string buyerName, buyerStreet, buyerZip, buyerCity;
    std::vector<TLine> lines;
    std::map<double, int64_t> netByRate;  // cents
    // net is the sum of all line nets; tax is the sum of the per-rate taxes from ReadInvoice.
    int64_t net = 0, tax = 0;
};

// Rounds half away from zero to whole cents; for example, 2750.5 becomes 275050.
int64_t Cents(double amount) { return static_cast<int64_t>(std::llround(amount * 100)); }

// The sign is handled apart, so quotient and remainder are taken of the absolute value and the
// cents are padded to two digits. For example, -5 gives "-0.05" and 119050 gives "1190.50".
std::string Amount(int64_t cents) {
    const bool negative = cents < 0;
    const int64_t v = negative ? -cents : cents;
    std::string rest = std::to_string(v % 100);
    return (negative ? "-" : "") + std::to_string(v / 100) + "." + (rest.size() < 2 ? "0" : "") + rest;
}

// Formats through Amount, then strips trailing zeros and a bare point: 19 becomes "19.00" and then
// "19"; 7.5 becomes "7.50" and then "7.5"; 0 becomes "0".
std::string Rate(double rate) {
    std::string text = Amount(Cents(rate));
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// std::to_string writes six decimals, so finer fractions are rounded there. Trailing zeros and
// then a bare point are removed: 2 becomes "2". The loop stops at the point, so "0.000000" still
// ends as "0".
std::string Quantity(double quantity) {
    std::string text = std::to_string(quantity);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// For example, a net of 100000 cents at 19 % gives 19000, and 4990 cents at 7 % gives 349.3, which
// rounds to 349.
int64_t TaxOf(int64_t net, double rate) { return static_cast<int64_t>(std::llround(static_cast<double>(net) * rate / 100)); }

// Units of the host's positions as UN/ECE Recommendation 20 codes.
std::string UnitCode(const std::string& unit) {
    if (unit == "psch") return "LS";
    if (unit == "Stk") return "H87";
    if (unit == "h" || unit == "Std") return "HUR";
    // Any other unit, an empty one included, falls back to C62.
    return "C62";
}

// Both functions expect the text to begin with YYYY-MM-DD. Iso keeps the first ten characters,
// dropping any time part; Basic keeps the eight digits, so "2024-06-28" becomes "20240628".
std::string Iso(const std::string& date) { return date.substr(0, 10); }
std::string Basic(const std::string& date) { return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2); }

TInvoice ReadInvoice(THostDatabase& db, int64_t orderId) {
    TInvoice invoice;
    // The LEFT JOIN keeps the order even when no address matches. The due date is computed by the
    // database as 14 days after DATE.
    TStatement order(db.Handle(),
                     "SELECT a.ID_ORDER, a.DATE, a.INFO2, a.data_netto, d.Firma, d.Strasse, d.PLZ, d.Ort, "
                     "date(a.DATE, '+14 days') FROM Auftraege a LEFT JOIN Adressen d ON d.ID = a.AdressID WHERE a.ID=?");
    order.Bind(1, orderId);
    // An unknown ID throws here, before any file is written.
    if (!order.Step()) throw THostError("Auftrag " + std::to_string(orderId) + " nicht gefunden");
    invoice.number = order.Text(0);
    invoice.date = order.Text(1);
    // When INFO2 is empty, the invoice number serves as the buyer reference.
    invoice.buyerReference = order.Text(2).empty() ? invoice.number : order.Text(2);
    // A nonzero data_netto means the stored prices are net; zero means they are gross and are
    // divided below.
    const bool netPrices = order.Int(3) != 0;
    invoice.buyerName = order.Text(4);
    invoice.buyerStreet = order.Text(5);
    invoice.buyerZip = order.Text(6);
    invoice.buyerCity = order.Text(7);
    invoice.dueDate = order.Text(8);
    // The note is fixed text followed by the number, whatever the order's state.
    invoice.note = "Schlussrechnung " + invoice.number;
    // Only rows whose TypLine is NULL or empty are billed, so text lines are left out. PosNr order
    // fixes the numbering of the lines in both files.
    TStatement positions(db.Handle(),
                         "SELECT Description1, Quantity, Unit, Price, TaxRate, Total FROM Positionen "
                         "WHERE AuftragID=? AND (TypLine IS NULL OR TypLine='') ORDER BY PosNr");
    positions.Bind(1, orderId);
    while (positions.Step()) {
        TLine line;
        line.name = positions.Text(0);
        line.quantity = positions.Float(1);
        line.unit = UnitCode(positions.Text(2));
        line.rate = positions.Float(4);
        // Gross values are divided by 1 + rate/100: 119 gross at 19 % gives 100, that is 10000
        // cents. Price and total are converted and rounded separately, so the line net is never
        // recomputed as price times quantity.
        const double divisor = netPrices ? 1 : 1 + line.rate / 100;
        line.price = Cents(positions.Float(3) / divisor);
        line.net = Cents(positions.Float(5) / divisor);
        invoice.netByRate[line.rate] += line.net;
        invoice.net += line.net;
        invoice.lines.push_back(line);
    }
    // For example, nets of 150000 cents at 19 % and 100000 at 7 % give 28500 + 7000 = 35500 cents
    // of tax.
    for (const auto& [rate, net] : invoice.netByRate) invoice.tax += TaxOf(net, rate);
    return invoice;
}

// Builds the document by appending text in a fixed order; only the line and tax-rate loops vary in
// length.
std::string Ubl(const TInvoice& inv) {
    // Writes one amount element carrying the EUR currency attribute, formatted by Amount.
    auto money = [](const char* name, int64_t cents) {
        return std::string("<cbc:") + name + " currencyID=\"EUR\">" + Amount(cents) + "</cbc:" + name + ">";
    };
    // Writes a tax category with code S and the rate as formatted by Rate; the element name
    // differs between the header breakdown and the lines.
    auto category = [](const char* element, double rate) {
        return std::string("<cac:") + element + "><cbc:ID>S</cbc:ID><cbc:Percent>" + Rate(rate) +
               "</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:" + element + ">";
    };
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
         "             xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\"\n"
         "             xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n";
    x += "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n";
    x += "  <cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>\n";
    x += "  <cbc:ID>" + zr::HtmlEscaped(inv.number) + "</cbc:ID>\n";
    x += "  <cbc:IssueDate>" + Iso(inv.date) + "</cbc:IssueDate>\n";
    x += "  <cbc:DueDate>" + Iso(inv.dueDate) + "</cbc:DueDate>\n";
    x += "  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n";
    x += "  <cbc:Note>" + zr::HtmlEscaped(inv.note) + "</cbc:Note>\n";
    x += "  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n";
    x += "  <cbc:BuyerReference>" + zr::HtmlEscaped(inv.buyerReference) + "</cbc:BuyerReference>\n";
    x += "  <cac:AccountingSupplierParty>\n    <cac:Party>\n";
    x += std::string("      <cbc:EndpointID schemeID=\"EM\">") + kSellerMail + "</cbc:EndpointID>\n";
    x += std::string("      <cac:PartyName><cbc:Name>") + kSellerName + "</cbc:Name></cac:PartyName>\n";
    x += std::string("      <cac:PostalAddress><cbc:StreetName>") + kSellerStreet + "</cbc:StreetName><cbc:CityName>" +
         kSellerCity + "</cbc:CityName><cbc:PostalZone>" + kSellerZip +
         "</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n";
    x += std::string("      <cac:PartyTaxScheme><cbc:CompanyID>") + kSellerVatId +
         "</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>\n";
    x += std::string("      <cac:PartyLegalEntity><cbc:RegistrationName>") + kSellerName +
         "</cbc:RegistrationName></cac:PartyLegalEntity>\n";
    x += std::string("      <cac:Contact><cbc:Name>") + kSellerContact + "</cbc:Name><cbc:Telephone>" + kSellerPhone +
         "</cbc:Telephone><cbc:ElectronicMail>" + kSellerMail + "</cbc:ElectronicMail></cac:Contact>\n";
    x += "    </cac:Party>\n  </cac:AccountingSupplierParty>\n";
    x += "  <cac:AccountingCustomerParty>\n    <cac:Party>\n";
    x += std::string("      <cbc:EndpointID schemeID=\"EM\">") + kBuyerMail + "</cbc:EndpointID>\n";
    x += "      <cac:PostalAddress><cbc:StreetName>" + zr::HtmlEscaped(inv.buyerStreet) + "</cbc:StreetName><cbc:CityName>" +
         zr::HtmlEscaped(inv.buyerCity) + "</cbc:CityName><cbc:PostalZone>" + zr::HtmlEscaped(inv.buyerZip) +
         "</cbc:PostalZone><cac:Country><cbc:IdentificationCode>DE</cbc:IdentificationCode></cac:Country></cac:PostalAddress>\n";
    x += "      <cac:PartyLegalEntity><cbc:RegistrationName>" + zr::HtmlEscaped(inv.buyerName) +
         "</cbc:RegistrationName></cac:PartyLegalEntity>\n";
    x += "    </cac:Party>\n  </cac:AccountingCustomerParty>\n";
    x += "  <cac:Delivery><cbc:ActualDeliveryDate>" + Iso(inv.date) + "</cbc:ActualDeliveryDate></cac:Delivery>\n";
    x += std::string("  <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode><cac:PayeeFinancialAccount><cbc:ID>") +
         kSellerIban + "</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>\n";
    x += "  <cac:PaymentTerms><cbc:Note>Zahlbar ohne Abzug bis zum F\xC3\xA4lligkeitsdatum.</cbc:Note></cac:PaymentTerms>\n";
    // The header tax equals the sum of the subtotals written next, since both come from TaxOf over
    // the same per-rate nets.
    x += "  <cac:TaxTotal>\n    " + money("TaxAmount", inv.tax) + "\n";
    for (const auto& [rate, net] : inv.netByRate)
        x += "    <cac:TaxSubtotal>" + money("TaxableAmount", net) + money("TaxAmount", TaxOf(net, rate)) +
             category("TaxCategory", rate) + "</cac:TaxSubtotal>\n";
    x += "  </cac:TaxTotal>\n";
    x += "  <cac:LegalMonetaryTotal>\n";
    x += "    " + money("LineExtensionAmount", inv.net) + "\n";
    x += "    " + money("TaxExclusiveAmount", inv.net) + "\n";
    // The payable amount equals the tax-inclusive total; no prepaid amount is written.
    x += "    " + money("TaxInclusiveAmount", inv.net + inv.tax) + "\n";
    x += "    " + money("PayableAmount", inv.net + inv.tax) + "\n";
    x += "  </cac:LegalMonetaryTotal>\n";
    // Lines are numbered from 1 in the order of inv.lines, which is PosNr order.
    int id = 0;
    for (const TLine& line : inv.lines) {
        x += "  <cac:InvoiceLine>\n";
        x += "    <cbc:ID>" + std::to_string(++id) + "</cbc:ID>\n";
        x += "    <cbc:InvoicedQuantity unitCode=\"" + line.unit + "\">" + Quantity(line.quantity) + "</cbc:InvoicedQuantity>\n";
        x += "    " + money("LineExtensionAmount", line.net) + "\n";
        x += "    <cac:Item><cbc:Name>" + zr::HtmlEscaped(line.name) + "</cbc:Name>" + category("ClassifiedTaxCategory", line.rate) +
             "</cac:Item>\n";
        x += "    <cac:Price>" + money("PriceAmount", line.price) + "</cac:Price>\n";
        x += "  </cac:InvoiceLine>\n";
    }
    x += "</ubl:Invoice>\n";
    return x;
}

// Writes the same figures in the CII layout; each date goes out as eight digits through Basic,
// under format 102.
std::string Cii(const TInvoice& inv) {
    auto date = [](const char* element, const std::string& iso) {
        return std::string("<ram:") + element + "><udt:DateTimeString format=\"102\">" + Basic(iso) +
               "</udt:DateTimeString></ram:" + element + ">";
    };
    // The parameters are zip, street, city, in that order, and both calls pass them so.
    auto address = [](const std::string& zip, const std::string& street, const std::string& city) {
        return "<ram:PostalTradeAddress><ram:PostcodeCode>" + zr::HtmlEscaped(zip) + "</ram:PostcodeCode><ram:LineOne>" +
               zr::HtmlEscaped(street) + "</ram:LineOne><ram:CityName>" + zr::HtmlEscaped(city) +
               "</ram:CityName><ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress>";
    };
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\"\n"
         "    xmlns:qdt=\"urn:un:unece:uncefact:data:standard:QualifiedDataType:100\"\n"
         "    xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\"\n"
         "    xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n";
    x += "  <rsm:ExchangedDocumentContext>\n";
    x += "    <ram:GuidelineSpecifiedDocumentContextParameter>\n"
         "      <ram:ID>urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended</ram:ID>\n"
         "    </ram:GuidelineSpecifiedDocumentContextParameter>\n";
    x += "  </rsm:ExchangedDocumentContext>\n";
    x += "  <rsm:ExchangedDocument>\n";
    x += "    <ram:ID>" + zr::HtmlEscaped(inv.number) + "</ram:ID>\n";
    x += "    <ram:TypeCode>380</ram:TypeCode>\n";
    x += "    " + date("IssueDateTime", inv.date) + "\n";
    x += "    <ram:IncludedNote>\n      <ram:Content>" + zr::HtmlEscaped(inv.note) + "</ram:Content>\n    </ram:IncludedNote>\n";
    x += "  </rsm:ExchangedDocument>\n";
    x += "  <rsm:SupplyChainTradeTransaction>\n";
    // The line items go inside the transaction ahead of the header parts and are numbered from 1,
    // like the UBL lines.
    int id = 0;
    for (const TLine& line : inv.lines) {
        x += "    <ram:IncludedSupplyChainTradeLineItem>\n";
        x += "      <ram:AssociatedDocumentLineDocument><ram:LineID>" + std::to_string(++id) +
             "</ram:LineID></ram:AssociatedDocumentLineDocument>\n";
        x += "      <ram:SpecifiedTradeProduct><ram:Name>" + zr::HtmlEscaped(line.name) + "</ram:Name></ram:SpecifiedTradeProduct>\n";
        x += "      <ram:SpecifiedLineTradeAgreement><ram:NetPriceProductTradePrice><ram:ChargeAmount>" + Amount(line.price) +
             "</ram:ChargeAmount></ram:NetPriceProductTradePrice></ram:SpecifiedLineTradeAgreement>\n";
        x += "      <ram:SpecifiedLineTradeDelivery><ram:BilledQuantity unitCode=\"" + line.unit + "\">" +
             Quantity(line.quantity) + "</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>\n";
        x += "      <ram:SpecifiedLineTradeSettlement>\n";
        x += "        <ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S</ram:CategoryCode>"
             "<ram:RateApplicablePercent>" + Rate(line.rate) + "</ram:RateApplicablePercent></ram:ApplicableTradeTax>\n";
        x += "        <ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>" + Amount(line.net) +
             "</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation>\n";
        x += "      </ram:SpecifiedLineTradeSettlement>\n";
        x += "    </ram:IncludedSupplyChainTradeLineItem>\n";
    }
    x += "    <ram:ApplicableHeaderTradeAgreement>\n";
    x += "      <ram:BuyerReference>" + zr::HtmlEscaped(inv.buyerReference) + "</ram:BuyerReference>\n";
    x += std::string("      <ram:SellerTradeParty>\n        <ram:Name>") + kSellerName + "</ram:Name>\n";
    x += std::string("        <ram:DefinedTradeContact><ram:PersonName>") + kSellerContact +
         "</ram:PersonName><ram:TelephoneUniversalCommunication><ram:CompleteNumber>" + kSellerPhone +
         "</ram:CompleteNumber></ram:TelephoneUniversalCommunication><ram:EmailURIUniversalCommunication><ram:URIID>" +
         kSellerMail + "</ram:URIID></ram:EmailURIUniversalCommunication></ram:DefinedTradeContact>\n";
    x += "        " + address(kSellerZip, kSellerStreet, kSellerCity) + "\n";
    x += std::string("        <ram:URIUniversalCommunication><ram:URIID schemeID=\"EM\">") + kSellerMail +
         "</ram:URIID></ram:URIUniversalCommunication>\n";
    x += std::string("        <ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\">") + kSellerVatId +
         "</ram:ID></ram:SpecifiedTaxRegistration>\n";
    x += "      </ram:SellerTradeParty>\n";
    x += "      <ram:BuyerTradeParty>\n        <ram:Name>" + zr::HtmlEscaped(inv.buyerName) + "</ram:Name>\n";
    x += "        " + address(inv.buyerZip, inv.buyerStreet, inv.buyerCity) + "\n";
    x += std::string("        <ram:URIUniversalCommunication><ram:URIID schemeID=\"EM\">") + kBuyerMail +
         "</ram:URIID></ram:URIUniversalCommunication>\n";
    x += "      </ram:BuyerTradeParty>\n";
    x += "    </ram:ApplicableHeaderTradeAgreement>\n";
    x += "    <ram:ApplicableHeaderTradeDelivery>\n      <ram:ActualDeliverySupplyChainEvent>" +
         date("OccurrenceDateTime", inv.date) + "</ram:ActualDeliverySupplyChainEvent>\n    </ram:ApplicableHeaderTradeDelivery>\n";
    x += "    <ram:ApplicableHeaderTradeSettlement>\n";
    x += "      <ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>\n";
    x += std::string("      <ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
                     "<ram:PayeePartyCreditorFinancialAccount><ram:IBANID>") +
         kSellerIban + "</ram:IBANID></ram:PayeePartyCreditorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>\n";
    // One tax breakdown per rate, in ascending rate order, taken from the same map as the UBL
    // subtotals.
    for (const auto& [rate, net] : inv.netByRate)
        x += "      <ram:ApplicableTradeTax><ram:CalculatedAmount>" + Amount(TaxOf(net, rate)) +
             "</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>" + Amount(net) +
             "</ram:BasisAmount><ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>" + Rate(rate) +
             "</ram:RateApplicablePercent></ram:ApplicableTradeTax>\n";
    x += "      <ram:SpecifiedTradePaymentTerms><ram:Description>Zahlbar ohne Abzug bis zum F\xC3\xA4lligkeitsdatum.</ram:Description>" +
         date("DueDateDateTime", inv.dueDate) + "</ram:SpecifiedTradePaymentTerms>\n";
    x += "      <ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n";
    x += "        <ram:LineTotalAmount>" + Amount(inv.net) + "</ram:LineTotalAmount>\n";
    x += "        <ram:TaxBasisTotalAmount>" + Amount(inv.net) + "</ram:TaxBasisTotalAmount>\n";
    // Among these totals, only the tax total carries a currency attribute.
    x += "        <ram:TaxTotalAmount currencyID=\"EUR\">" + Amount(inv.tax) + "</ram:TaxTotalAmount>\n";
    x += "        <ram:GrandTotalAmount>" + Amount(inv.net + inv.tax) + "</ram:GrandTotalAmount>\n";
    x += "        <ram:DuePayableAmount>" + Amount(inv.net + inv.tax) + "</ram:DuePayableAmount>\n";
    x += "      </ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n";
    x += "    </ram:ApplicableHeaderTradeSettlement>\n";
    x += "  </rsm:SupplyChainTradeTransaction>\n";
    x += "</rsm:CrossIndustryInvoice>\n";
    return x;
}

}  // namespace

// The invoice is read before anything is written, so an unknown order ID leaves no files behind.
// The paths are returned with the UBL file first, then the CII file.
std::vector<std::string> WriteDemoEInvoices(THostDatabase& db, int64_t orderId, const std::string& folder) {
    const TInvoice invoice = ReadInvoice(db, orderId);
    // folder is joined directly to the number, so it must already end with a separator. The number
    // is converted from UTF-8 to code page 1252 for the file name.
    const std::string base = folder + zr::Utf8ToCp1252(invoice.number);
    std::vector<std::string> files = {base + "-xrechnung.xml", base + "-extended.xml"};
    zr::SaveStreamRetry(Ubl(invoice), files[0]);
    zr::SaveStreamRetry(Cii(invoice), files[1]);
    return files;
}

}  // namespace hostsim
