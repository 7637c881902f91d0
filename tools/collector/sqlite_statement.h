/*
 * Ties the lifetime of one sqlite3 statement handle to a scope and leaves stepping to the caller
 * through get(); parameters count from 1 and result columns from 0, as in SQLite.
 */
#pragma once
// SqliteStatement: one prepared statement, finalized when it goes; and small helpers the
// collector's store uses to read columns.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace apogee {

class SqliteStatement {
public:
    // A prepare that fails leaves the handle null, which operator bool shows; finalizing null does
    // nothing.
    SqliteStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr); }
    ~SqliteStatement() { sqlite3_finalize(m_s); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    sqlite3_stmt* get() const { return m_s; }
    explicit operator bool() const { return m_s != nullptr; }

    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
    void Bind(int i, std::string_view text) {
        sqlite3_bind_text(m_s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t value) { sqlite3_bind_int64(m_s, i, value); }
    std::string Text(int i) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_s, i));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_s, i))) : std::string();
    }
    int64_t Int(int i) const { return sqlite3_column_int64(m_s, i); }

private:
    sqlite3_stmt* m_s = nullptr;
};

}  // namespace apogee
