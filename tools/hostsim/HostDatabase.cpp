/*
 * Wraps SQLite so that every failure becomes a THostError, and creates a new host database file. A
 * TStatement prepares one statement when it is built and finalizes it when destroyed. The Bind
 * calls chain, Step moves to the next row, and the column readers read the current row.
 * THostDatabase opens an existing file for reading and writing, on one connection that threads may
 * share, and switches on foreign keys. CreateHostDatabase makes an owner-only file, turns on WAL,
 * and then writes the schema and the seed in one transaction; any failure deletes the file.
 */
#include "HostDatabase.h"

#include "SeedData.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostsim {

// Column types: INTEGER -> integer, VARCHAR(n) -> text of n characters, FLOAT -> float, CURRENCY ->
// currency, BOOLEAN -> boolean, DATE -> date (stored as 'YYYY-MM-DD'), BLOB -> blob, TEXT -> memo.
const char* const kHostSchema = R"SQL(
CREATE TABLE Adressen (
  ID INTEGER PRIMARY KEY,
  Firma VARCHAR(80),
  Name VARCHAR(80),
  Strasse VARCHAR(80),
  PLZ VARCHAR(10),
  Ort VARCHAR(60)
);
CREATE TABLE Auftraege (
  ID INTEGER PRIMARY KEY,
  ID_ORDER VARCHAR(30),
  DATE DATE,
  POT INTEGER,
  STATUS INTEGER,
  INFO1 VARCHAR(255), INFO2 VARCHAR(255), INFO3 VARCHAR(255), INFO4 VARCHAR(255), INFO5 VARCHAR(255),
  INFO6 VARCHAR(255), INFO7 VARCHAR(255), INFO8 VARCHAR(255), INFO9 VARCHAR(255), INFO10 VARCHAR(255),
  HeaderText TEXT,
  PrintName VARCHAR(80),
  WW_BRUTTO CURRENCY,
  WW_NETTO CURRENCY,
  Datas BLOB,
  ColumnsFormat BLOB,
  steuer_low_set FLOAT,
  steuer_high_set FLOAT,
  open_ CURRENCY,
  data_netto BOOLEAN,
  AdressID INTEGER REFERENCES Adressen(ID),
  -- What the host keeps besides: the job's identity, its document type and linked documents, and the
  -- Akonto entry that ColumnsFormat carries in the host's own form.
  LUID VARCHAR(38),
  LINKUID VARCHAR(38),
  DocType VARCHAR(20),
  InfoLines TEXT,
  Akonto_Used BOOLEAN,
  Akonto_Brutto CURRENCY,
  Akonto_Netto CURRENCY
);
CREATE TABLE Positionen (
  ID INTEGER PRIMARY KEY,
  AuftragID INTEGER NOT NULL REFERENCES Auftraege(ID),
  PosNr INTEGER,
  TypLine VARCHAR(2),
  Position VARCHAR(20),
  Description1 VARCHAR(255),
  Description2 TEXT,
  Quantity FLOAT,
  Unit VARCHAR(20),
  Price CURRENCY,
  TaxRate FLOAT,
  Total CURRENCY
);
CREATE INDEX PositionenAuftrag ON Positionen(AuftragID, PosNr);
CREATE TABLE Setup (
  Ident INTEGER PRIMARY KEY,
  StringItem VARCHAR(255),
  logo TEXT
);
)SQL";

// Only the first statement in sql is compiled. A failure throws with the connection's current
// error text.
TStatement::TStatement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throw THostError(sqlite3_errmsg(db));
}

// Finalizing a null statement does nothing in SQLite, so this is harmless when nothing was
// prepared.
TStatement::~TStatement() { sqlite3_finalize(stmt_); }

// Parameter indexes start at 1. Each Bind returns the statement, so calls chain, as in
// update.BindBlob(1, …).Bind(3, …).
TStatement& TStatement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

TStatement& TStatement::Bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

TStatement& TStatement::Bind(int index, const std::string& utf8Text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be destroyed before Step.
    // The explicit length keeps embedded NUL bytes.
    sqlite3_bind_text(stmt_, index, utf8Text.data(), static_cast<int>(utf8Text.size()), SQLITE_TRANSIENT);
    return *this;
}

TStatement& TStatement::BindBlob(int index, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

TStatement& TStatement::BindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

// Any result other than a row or the end throws, such as a lock still held after the busy timeout
// or a broken constraint.
bool TStatement::Step() {
    int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw THostError(sqlite3_errmsg(db_));
}

// Column indexes start at 0, unlike the parameter indexes of Bind.
int64_t TStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double TStatement::Float(int column) const { return sqlite3_column_double(stmt_, column); }

std::string TStatement::Text(int column) const {
    // Reading the bytes after the text pointer gives the length of that text, embedded NULs
    // included. A NULL value yields an empty string.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

// A NULL value and an empty blob both yield an empty string; IsNull tells them apart.
std::string TStatement::Blob(int column) const {
    const void* bytes = sqlite3_column_blob(stmt_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

bool TStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

THostDatabase::THostDatabase(const std::string& file) : file_(file) {
    // FULLMUTEX lets the server's threads share this one connection. Without SQLITE_OPEN_CREATE, a
    // missing file fails here instead of becoming an empty database.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // A failed open may still return a handle that carries the message; the handle is null
        // only when allocation failed.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw THostError("Datenbank " + file + " kann nicht ge\xC3\xB6" "ffnet werden: " + message);
    }
    // Waits up to 5 seconds for locks held by other connections, such as query connections, before
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps foreign keys off for each new connection, so the REFERENCES clauses of the
    // schema are enforced only after this.
    Execute("PRAGMA foreign_keys = ON");
}

THostDatabase::~THostDatabase() { sqlite3_close(db_); }

void THostDatabase::Execute(const std::string& sql) {
    char* error = nullptr;
    // sqlite3_exec runs every statement in sql in turn, which is how the multi-statement
    // kHostSchema is applied in one call.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message that exec allocated comes first and is released with sqlite3_free.
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw THostError(message);
    }
}

void CreateHostDatabase(const std::string& file, bool replace) {
    if (access(file.c_str(), F_OK) == 0) {
        if (!replace) throw THostError("Datenbank " + file + " gibt es schon");
        // With replace, the old file goes, so that the O_EXCL create below can succeed.
        std::remove(file.c_str());
    }
    // The host's data is its user's alone. SQLite would create the file under the umask (usually 0644);
    // an empty file is a valid new database, and the journal files follow its mode.
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw THostError("Datenbank " + file + " kann nicht erstellt werden");
    // The mode given to open is reduced by the umask; fchmod sets exactly 0600 whatever the umask
    // is.
    fchmod(fd, 0600);
    close(fd);
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_CREATE is needed here because the file is still empty. The handle is closed
    // before the check, so it is released on both paths.
    int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close(raw);
    if (opened != SQLITE_OK) throw THostError("Datenbank " + file + " kann nicht erstellt werden");
    try {
        // From here on, every failure deletes the new file.
        THostDatabase db(file);
        // Readers (queries) and the writer (transfers) run side by side.
        db.Execute("PRAGMA journal_mode = WAL");
        // Schema and seed commit together, so the seed rows are written with a single commit.
        db.Execute("BEGIN");
        db.Execute(kHostSchema);
        SeedHostDatabase(db);
        db.Execute("COMMIT");
    } catch (...) {
        // The THostDatabase above has already been destroyed while leaving the try block, so its
        // connection is closed before the file is removed.
        std::remove(file.c_str());
        throw;
    }
}

}  // namespace hostsim
