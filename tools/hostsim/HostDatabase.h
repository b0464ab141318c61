// The host stand-in's database: a SQLite file with the host tables (Auftraege, Setup) and what the host
// needs besides to build job documents (Adressen, Positionen). Declared column types are chosen so that
// query results get the host's field types (see QueryResult.h).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

namespace hostsim {

// A failure of the host stand-in; the message is what the host answers or prints.
class THostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement; texts are bound and read as UTF-8, the database's own encoding.
class TStatement {
public:
    TStatement(sqlite3* db, const std::string& sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Bind(int index, int64_t value);
    TStatement& Bind(int index, double value);
    TStatement& Bind(int index, const std::string& utf8Text);
    TStatement& BindBlob(int index, const std::string& bytes);
    TStatement& BindNull(int index);
    // True while a row is there; throws THostError with the database's message on failure.
    bool Step();
    int64_t Int(int column) const;
    double Float(int column) const;
    std::string Text(int column) const;  // UTF-8
    std::string Blob(int column) const;
    bool IsNull(int column) const;
    sqlite3_stmt* Handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class THostDatabase {
public:
    // Opens an existing database for reading and writing; throws THostError when it cannot.
    explicit THostDatabase(const std::string& file);
    ~THostDatabase();
    THostDatabase(const THostDatabase&) = delete;
    THostDatabase& operator=(const THostDatabase&) = delete;

    sqlite3* Handle() const { return db_; }
    const std::string& File() const { return file_; }
    // Serialises the writes of concurrent requests.
    std::mutex& WriteLock() { return writeLock_; }
    // Runs statements without results; throws THostError.
    void Execute(const std::string& sql);

private:
    std::string file_;
    sqlite3* db_ = nullptr;
    std::mutex writeLock_;
};

// Creates a new database file with the schema and the seed of SeedData.h; throws THostError when the
// file exists already (unless `replace`) or cannot be written.
void CreateHostDatabase(const std::string& file, bool replace = false);

// The schema of the host tables.
extern const char* const kHostSchema;

}  // namespace hostsim
