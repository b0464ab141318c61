// The SQL the calculation sends to the host, through the query seam of hostlink/UQueryRunner.h.
#pragma once

#include "hostlink/UQueryRunner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TVirtualDataSet;
class TDataGrid;
class TBLJSONObject;

// " and POT=1 and STATUS in (2,4)": documents of kind 1 (invoice) in state 2 or 4.
std::string InvoiceStatusFilter();

// The term "ID=" + the id for a grid cell whose text reads as a non-zero integer, else empty. The id is
// written from the integer the cell reads as, never from the cell text, so no typed or restored text can
// change the statement.
std::string IdTerm(std::string_view idCell);
// The most ID terms one statement carries. The host's SQL engine limits how deep an expression may nest
// (SQLite: 1000) and every " OR " adds a level, so a long list goes out as several statements.
constexpr size_t kMaxIdTermsPerQuery = 500;

// The IdTerm of every grid row's "ID" cell joined with " OR "; empty when no row has an ID.
std::string GridIdTerms(const TDataGrid& grid);
// The same terms in grid order, at most kMaxIdTermsPerQuery per chunk, each chunk joined with " OR ";
// none when no row has an ID. A grid of up to kMaxIdTermsPerQuery ids gives GridIdTerms as its one chunk.
std::vector<std::string> GridIdTermChunks(const TDataGrid& grid);

// Runs the statements in turn and merges their records into `table` as one statement over all their
// terms would give them: ascending by "ID", each ID once. One statement fills the table exactly as the
// runner does. The first failure stops the run: its error text is returned and the table stays closed.
// No statement: an empty text and the table untouched.
std::string RunIdChunkedQueries(TQueryRunner& runner, const std::vector<std::string>& statements,
                                TVirtualDataSet& table);
// The id a grid cell reads as (0 when it is not an integer).
int32_t IdOfCell(std::string_view idCell);

// "StringItem" of the setup row 15004: how many leading characters of a document number are its fixed
// prefix. Empty when the query fails or finds nothing.
std::string ReadOrderNumberPrefix(TQueryRunner& runner);

// The SELECTs of the records of the invoices the grid lists, one per GridIdTermChunks chunk (none when
// no row lists one).
std::vector<std::string> ListedInvoicesQueries(const TDataGrid& grid);
// The first of ListedInvoicesQueries, which is the whole SELECT while the grid lists at most
// kMaxIdTermsPerQuery ids (empty when no row lists one).
std::string ListedInvoicesQuery(const TDataGrid& grid);
// Runs ListedInvoicesQueries (RunIdChunkedQueries); the table is always created and stays closed when nothing is listed or the
// query fails (then `error` holds the query's error text).
std::unique_ptr<TVirtualDataSet> QueryListedInvoices(TQueryRunner& runner, const TDataGrid& grid, std::string& error);

// The id filter over the documents linked to the job (the "ORG_ID"s of its info lines, in their order)
// that are older than the current invoice: "ID=a OR ID=b ..."; each contributed id is also appended to
// `ids` in decimal. Empty when nothing is linked.
std::string LinkedEarlierDocumentsFilter(const TBLJSONObject& job, const std::vector<int32_t>& linkedOrderIds,
                                         std::vector<std::string>& ids);
// The same filter in chunks of at most kMaxIdTermsPerQuery terms, as GridIdTermChunks cuts the grid's;
// none when nothing is linked.
std::vector<std::string> LinkedEarlierDocumentsFilterChunks(const TBLJSONObject& job,
                                                            const std::vector<int32_t>& linkedOrderIds,
                                                            std::vector<std::string>& ids);

}  // namespace zr
