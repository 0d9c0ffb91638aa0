// Preferences on SQLite.
//
//  1. state: one connection and its cached statements
//  2. opening: checks, moving a damaged file aside, the in-memory fallback
//  3. reads and writes
//
// One table, key TEXT PRIMARY KEY, with a type column so that reading a key as the
// wrong type returns the default instead of a converted value. The database runs in WAL
// mode with synchronous=FULL: every write is its own committed transaction and is on
// disk when the call returns (writes are rare: level ends, settings toggles).
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <set>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"

namespace platform {
namespace {

// --- 1. state -----------------------------------------------------------------------

enum class ValueType : int { Int = 0, Float = 1, String = 2 };

const char* TypeName(ValueType t) {
    switch (t) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
    }
    return "?";
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
};

struct Store {
    sqlite3* db = nullptr;
    Statements st;
    std::filesystem::path path;  // empty: in memory
    bool recovering = false;
    std::set<std::string> mismatchLogged;  // one line per key read as the wrong type

    ~Store() { CloseDb(); }

    void CloseDb() {
        for (sqlite3_stmt** s : {&st.get, &st.set, &st.has, &st.del, &st.delAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }
};

void ResetStore(Store& s);
void OpenMemory(Store& s);

Store& State() {
    static Store store;
    // The reset list is emptied by each reset, so register on every use (once per key).
    AddProcessReset(&store, [] { ResetStore(store); });
    if (!store.db) OpenMemory(store);  // before Open, and after a failed one
    return store;
}

void LogLine(const std::string& line) {
    Log("Prefs: " + line);
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

// A failed open, check or statement that says the file itself is unusable (as opposed
// to a busy lock held by another process, which says nothing about the bytes).
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
        case SQLITE_READONLY:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // e.g. a table of another shape under our name
            return true;
        default:
            return false;
    }
}

// --- 2. opening ---------------------------------------------------------------------

// Runs one statement that returns no rows we need. Returns the SQLite result code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// quick_check answers with rows of text; a sound database answers one row "ok".
int QuickCheck(sqlite3* db, std::string& problem) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        problem = ErrorText(db, rc);
        sqlite3_finalize(s);
        return rc;
    }
    bool ok = false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string row = text ? text : "";
        if (row == "ok") {
            ok = true;
        } else if (problem.empty()) {
            problem = row;
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        problem = ErrorText(db, rc);
        return rc;
    }
    if (!ok) {
        if (problem.empty()) problem = "quick_check failed";
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

int Prepare(Store& s) {
    struct Item {
        sqlite3_stmt** stmt;
        const char* sql;
    } items[] = {
        {&s.st.get, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&s.st.set,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&s.st.has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&s.st.del, "DELETE FROM prefs WHERE key = ?1"},
        {&s.st.delAll, "DELETE FROM prefs"},
    };
    for (auto& item : items) {
        int rc =
            sqlite3_prepare_v3(s.db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// The columns a table of ours must have; an older or foreign table under the same name
// would make every statement misbehave.
int CheckColumns(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::set<std::string> names;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (text) names.insert(text);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return rc;
    return names == std::set<std::string>{"key", "type", "value"} ? SQLITE_OK : SQLITE_ERROR;
}

// Opens path (":memory:" for memory) and readies it; on failure the store is closed and
// the SQLite result code and a description are returned.
int OpenDb(Store& s, const std::string& file, std::string& problem) {
    bool memory = file == ":memory:";
    int rc =
        sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string what) {
        problem = std::move(what);
        s.CloseDb();
        return code;
    };
    if (rc != SQLITE_OK) return fail(rc, ErrorText(s.db, rc));
    sqlite3_extended_result_codes(s.db, 1);
    // Until the file has passed its checks, closing must not checkpoint: that would
    // write a suspect WAL into a suspect file and delete the WAL.
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!memory && sqlite3_db_readonly(s.db, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");
    // Another instance of the game holding a write lock should not stall a frame for long.
    sqlite3_busy_timeout(s.db, 250);
    if (!memory) {
        std::string check;
        rc = QuickCheck(s.db, check);
        if (rc != SQLITE_OK) return fail(rc, check);
        // journal_mode answers with the mode it ended in.
        sqlite3_stmt* jm = nullptr;
        rc = sqlite3_prepare_v2(s.db, "PRAGMA journal_mode=WAL", -1, &jm, nullptr);
        std::string mode;
        if (rc == SQLITE_OK && (rc = sqlite3_step(jm)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(jm, 0));
            mode = text ? text : "";
            rc = SQLITE_OK;
        }
        sqlite3_finalize(jm);
        if (rc != SQLITE_OK) return fail(rc, ErrorText(s.db, rc));
        if (mode != "wal")
            LogLine("WAL mode refused (journal mode " + mode + "); writes stay durable");
        rc = Exec(s.db, "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) return fail(rc, ErrorText(s.db, rc));
    }
    rc = Exec(s.db, kSchema);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(s.db, rc));
    rc = CheckColumns(s.db);
    if (rc != SQLITE_OK) return fail(rc, "the prefs table has an unexpected shape");
    rc = Prepare(s);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(s.db, rc));
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SQLITE_OK;
}

// Rejects a file that is not SQLite at all before SQLite opens it, so its companions
// (-wal, -shm) are moved aside untouched.
bool LooksLikeSqlite(const std::filesystem::path& path, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return true;  // absent: SQLite decides
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return true;  // an empty file is an empty database
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char header[16] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;
    size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0) return true;
    problem = "not an SQLite database";
    return false;
}

void OpenMemory(Store& s) {
    s.CloseDb();
    s.path.clear();
    std::string problem;
    if (OpenDb(s, ":memory:", problem) != SQLITE_OK) LogLine("in-memory store failed: " + problem);
}

std::string TimeStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the database and its -wal / -shm / -journal companions aside under one
// timestamped name, so the bytes stay together for a later look. Returns the new name
// of the main file (empty if nothing could be moved).
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error) {
    namespace fs = std::filesystem;
    std::string base = path.string() + ".corrupt-" + TimeStamp();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    bool movedMain = false;
    if (fs::exists(path, ec)) {
        fs::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        movedMain = true;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = path.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, aside.string() + suffix, ec);
        if (ec) {
            // A stale -shm or -wal beside a fresh file would be read back into it.
            fs::remove(side, ec);
        }
    }
    return movedMain ? aside : fs::path{};
}

// Opens path; a damaged file is moved aside once and a fresh one started.
bool OpenFile(Store& s, const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    s.CloseDb();
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string problem;
    int rc = LooksLikeSqlite(path, problem) ? OpenDb(s, path.string(), problem) : SQLITE_NOTADB;
    if (rc != SQLITE_OK && IsDamage(rc)) {
        std::string moveError;
        fs::path aside = MoveAside(path, moveError);
        if (!moveError.empty()) {
            LogLine("cannot use " + path.string() + " (" + problem +
                    ") and cannot move it aside (" + moveError +
                    "); keeping preferences in memory");
            OpenMemory(s);
            return false;
        }
        std::string again;
        rc = OpenDb(s, path.string(), again);
        if (rc == SQLITE_OK) {
            LogLine("damaged store " + path.string() + " (" + problem + ") moved aside to " +
                    (aside.empty() ? std::string("nothing") : aside.filename().string()) +
                    "; started a fresh one");
        } else {
            problem = again;
        }
    }
    if (rc != SQLITE_OK) {
        LogLine("cannot open " + path.string() + " (" + problem +
                "); keeping preferences in memory");
        OpenMemory(s);
        return false;
    }
    s.path = path;
    return true;
}

// A statement that hits a damaged file mid-run: move the file aside, start afresh and
// let the caller retry once. Memory stores and other errors only log.
bool Recover(Store& s, int rc, const std::string& what) {
    LogLine(what + " failed: " + ErrorText(s.db, rc));
    int primary = rc & 0xff;
    if (s.path.empty() || s.recovering || (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB))
        return false;
    s.recovering = true;
    std::filesystem::path path = s.path;
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1,
                      nullptr);  // leave the bytes as found
    s.CloseDb();
    std::string moveError;
    std::filesystem::path aside = MoveAside(path, moveError);
    bool ok = moveError.empty() && OpenFile(s, path);
    if (ok)
        LogLine("damaged store moved aside to " + aside.filename().string() +
                "; started a fresh one");
    else if (s.db == nullptr)
        OpenMemory(s);
    s.recovering = false;
    return ok;
}

sqlite3_stmt* Bind(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return stmt;
}

// Steps a statement that returns no rows; retries once after recovering a damaged file.
template <class BindFn>
void Write(const std::string& what, sqlite3_stmt* Statements::*which, BindFn bind) {
    Store& s = State();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!s.db) return;
        sqlite3_stmt* stmt = s.st.*which;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        bind(stmt);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE) {
            DataWritten();
            return;
        }
        if (!Recover(s, rc, what)) return;
    }
}

// --- 3. reads and writes ------------------------------------------------------------

struct Found {
    bool present = false;
    ValueType type = ValueType::Int;
    int columnType = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double f = 0;
    std::string text;
};

Found Read(const std::string& key) {
    Store& s = State();
    Found found;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!s.db) return found;
        sqlite3_stmt* stmt = Bind(s.st.get, key);
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            found.present = true;
            found.type = static_cast<ValueType>(sqlite3_column_int(stmt, 0));
            found.columnType = sqlite3_column_type(stmt, 1);
            found.i = sqlite3_column_int64(stmt, 1);
            found.f = sqlite3_column_double(stmt, 1);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (text) found.text.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
            sqlite3_reset(stmt);
            return found;
        }
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE) return found;
        if (!Recover(s, rc, "read")) return found;
    }
    return found;
}

bool Matches(const Found& found, const std::string& key, ValueType wanted) {
    if (!found.present) return false;
    if (found.type == wanted) return true;
    Store& s = State();
    if (s.mismatchLogged.insert(key).second)
        LogLine("key \"" + key + "\" holds a " + TypeName(found.type) + ", read as " +
                TypeName(wanted) + "; returning the default");
    return false;
}

void Set(const std::string& key, ValueType type,
         const std::function<void(sqlite3_stmt*)>& bindValue) {
    Write("write of \"" + key + "\"", &Statements::set, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, static_cast<int>(type));
        bindValue(stmt);
    });
    State().mismatchLogged.erase(key);
}

void ResetStore(Store& s) {
    s.CloseDb();
    s.mismatchLogged.clear();
    s.recovering = false;
    OpenMemory(s);
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& path) {
    Store& s = State();
    if (s.path.empty() && s.db && sqlite3_total_changes(s.db) > 0) {
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(s.db, "SELECT count(*) FROM prefs", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) > 0)
            LogLine(std::to_string(sqlite3_column_int(count, 0)) +
                    " values written before Open are dropped; the file's values apply");
        sqlite3_finalize(count);
    }
    s.mismatchLogged.clear();
    return OpenFile(s, path);
}

void Prefs::Close() {
    Store& s = State();
    s.CloseDb();  // the last connection checkpoints and removes the WAL
    s.mismatchLogged.clear();
    OpenMemory(s);
}

bool Prefs::IsOpen() {
    return !State().path.empty();
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    Found f = Read(key);
    if (!Matches(f, key, ValueType::Int) || f.columnType != SQLITE_INTEGER) return defaultValue;
    if (f.i < std::numeric_limits<int>::min() || f.i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(f.i);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    Found f = Read(key);
    if (!Matches(f, key, ValueType::Float)) return defaultValue;
    // SQLite stores NaN as NULL; it is the only float that reads back as NULL.
    if (f.columnType == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    if (f.columnType != SQLITE_FLOAT && f.columnType != SQLITE_INTEGER) return defaultValue;
    return static_cast<float>(f.f);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    Found f = Read(key);
    if (!Matches(f, key, ValueType::String) || f.columnType != SQLITE_TEXT) return defaultValue;
    return f.text;
}

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, ValueType::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, ValueType::Float, [&](sqlite3_stmt* s) {
        if (std::isnan(value))
            sqlite3_bind_null(s, 3);
        else
            sqlite3_bind_double(s, 3, static_cast<double>(value));
    });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, ValueType::String, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::HasKey(const std::string& key) {
    Store& s = State();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!s.db) return false;
        sqlite3_stmt* stmt = Bind(s.st.has, key);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (!Recover(s, rc, "key lookup")) return false;
    }
    return false;
}

void Prefs::DeleteKey(const std::string& key) {
    Write("delete of \"" + key + "\"", &Statements::del, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    });
    State().mismatchLogged.erase(key);
}

void Prefs::DeleteAll() {
    Write("delete all", &Statements::delAll, [](sqlite3_stmt*) {});
    State().mismatchLogged.clear();
}

void Prefs::Save() {
    Store& s = State();
    if (!s.db || s.path.empty()) return;
    // Writes are already committed; the checkpoint folds the WAL into the main file so
    // the file alone holds everything.
    int logFrames = 0, done = 0;
    int rc =
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) LogLine("checkpoint failed: " + ErrorText(s.db, rc));
}

void Prefs::ResetForTests() {
    ResetStore(State());
}

}  // namespace platform
