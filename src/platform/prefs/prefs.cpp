// Preferences on SQLite.
//
//  1. state: one connection, its cached statements and the writes still to be saved
//  2. opening: checks, moving a damaged file aside, reading an unwritable file into memory
//  3. writing: one change, the held-back changes, recovering from damage
//  4. reads and writes
//
// One table, key TEXT PRIMARY KEY, with a type column so that reading a key as the
// wrong type returns the default instead of a converted value. The database runs in WAL
// mode with synchronous=FULL: every write is its own committed transaction and is on
// disk when the call returns (writes are rare: level ends, settings toggles).
//
// Only a file SQLite calls corrupt or not a database is damage. A full disk, an I/O error,
// a read-only file or a lock held by another process says nothing about the bytes: the file
// is left as it is, and what this run writes is held in memory and logged.
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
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

// Another instance of the game holding the write lock gets this long before a write gives
// up; the change is then held back and retried at the next write.
constexpr int kBusyTimeoutMs = 500;

// A stored value as read, or as a write means to leave it.
struct Value {
    bool present = false;
    ValueType type = ValueType::Int;
    int columnType = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double f = 0;
    std::string text;
};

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
    std::filesystem::path path;  // the file in use; empty: in memory
    // Set when the file could not be written at Open: its values were read into memory
    // and nothing this run writes reaches it.
    std::filesystem::path unsavedFile;
    std::string unsavedReason;
    // Writes the file refused (full disk, I/O error, lock held too long), newest value per
    // key; reads see them, and every later write tries to save them first.
    std::map<std::string, Value> held;
    bool heldDeleteAll = false;
    bool recovering = false;
    std::set<std::string> mismatchLogged;  // one line per key read as the wrong type

    ~Store() { CloseDb(); }

    bool Holding() const { return heldDeleteAll || !held.empty(); }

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
        // The system's word says which: a full disk, a missing right, a file too large.
        int err = (rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL ||
                          (rc & 0xff) == SQLITE_CANTOPEN
                      ? sqlite3_system_errno(db)
                      : 0;
        if (err != 0) text += std::string(": ") + std::strerror(err);
    }
    return text;
}

// The file itself is unusable: SQLite finds it corrupt or not a database (the checks
// below report a failed integrity check and a foreign table the same way).
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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
// would make every statement misbehave. Absent is fine (a new file).
int CheckColumns(sqlite3* db, std::string& problem) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        problem = ErrorText(db, rc);
        return rc;
    }
    std::set<std::string> names;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (text) names.insert(text);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        problem = ErrorText(db, rc);
        return rc;
    }
    if (names.empty() || names == std::set<std::string>{"key", "type", "value"}) return SQLITE_OK;
    problem = "the prefs table has an unexpected shape";
    return SQLITE_CORRUPT;
}

// Creates the table when missing and readies the statements of an open connection.
int Ready(Store& s, std::string& problem) {
    int rc = Exec(s.db, kSchema);
    if (rc == SQLITE_OK) rc = Prepare(s);
    if (rc != SQLITE_OK) problem = ErrorText(s.db, rc);
    return rc;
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
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
    if (!memory) {
        std::string check;
        rc = QuickCheck(s.db, check);
        if (rc != SQLITE_OK) return fail(rc, check);
        rc = CheckColumns(s.db, check);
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
    rc = Ready(s, problem);
    if (rc != SQLITE_OK) return fail(rc, problem);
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

// A file name as an SQLite URI path: every byte that could read as URI syntax escaped.
std::string UriPath(const std::filesystem::path& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

int CountRows(sqlite3* db) {
    sqlite3_stmt* count = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        n = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return n;
}

// Reads a file that cannot be written into a fresh in-memory store, touching none of its
// bytes. The first try reads the file with its WAL, which needs a working -shm; on a full
// disk that cannot be sized, so the second reads the main file alone ("immutable"), which
// leaves any WAL to be read by a later start. mainOnly tells which one it was.
int CopyIntoMemory(Store& s, const std::filesystem::path& path, std::string& problem,
                   bool& mainOnly) {
    int rc = SQLITE_CANTOPEN;
    for (bool immutable : {false, true}) {
        std::string uri = "file:" + UriPath(path) + "?mode=ro" + (immutable ? "&immutable=1" : "");
        sqlite3* src = nullptr;
        rc = sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (src) {
            sqlite3_extended_result_codes(src, 1);
            sqlite3_db_config(src, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(src, kBusyTimeoutMs);
        }
        problem.clear();
        if (rc != SQLITE_OK) problem = ErrorText(src, rc);
        if (rc == SQLITE_OK) rc = QuickCheck(src, problem);
        if (rc == SQLITE_OK) rc = CheckColumns(src, problem);
        if (rc == SQLITE_OK) {
            OpenMemory(s);
            // The copy replaces the schema under the cached statements.
            for (sqlite3_stmt** st : {&s.st.get, &s.st.set, &s.st.has, &s.st.del, &s.st.delAll}) {
                sqlite3_finalize(*st);
                *st = nullptr;
            }
            sqlite3_backup* b = s.db ? sqlite3_backup_init(s.db, "main", src, "main") : nullptr;
            if (!b) {
                rc = s.db ? sqlite3_errcode(s.db) : SQLITE_NOMEM;
                problem = ErrorText(s.db, rc);
            } else {
                sqlite3_backup_step(b, -1);
                rc = sqlite3_backup_finish(b);
                if (rc != SQLITE_OK) problem = ErrorText(s.db, rc);
            }
            if (rc == SQLITE_OK) rc = Ready(s, problem);
            if (rc != SQLITE_OK) OpenMemory(s);
        }
        sqlite3_close(src);
        if (rc == SQLITE_OK) {
            mainOnly = immutable;
            return rc;
        }
        if (IsDamage(rc)) return rc;
    }
    return rc;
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

bool OpenFile(Store& s, const std::filesystem::path& path);

// Plays on in memory with nothing saved to path: every write says so in the log.
void KeepUnsaved(Store& s, const std::filesystem::path& path, const std::string& reason) {
    s.path.clear();
    s.unsavedFile = path;
    s.unsavedReason = reason;
}

// A damaged file: moved aside once, with its companions, and a fresh one started.
bool ReplaceDamaged(Store& s, const std::filesystem::path& path, const std::string& problem) {
    s.CloseDb();
    std::string moveError;
    std::filesystem::path aside = MoveAside(path, moveError);
    std::string what = "damaged store " + path.string() + " (" + problem + ")";
    if (!moveError.empty()) {
        LogLine(what + " cannot be moved aside (" + moveError + "); keeping preferences in memory");
        OpenMemory(s);
        KeepUnsaved(s, path, "a damaged file that cannot be moved aside");
        return false;
    }
    std::string movedTo = aside.empty() ? std::string("nothing") : aside.filename().string();
    std::string again;
    int rc = OpenDb(s, path.string(), again);
    if (rc == SQLITE_OK) {
        LogLine(what + " moved aside to " + movedTo + "; started a fresh one");
        s.path = path;
        return true;
    }
    LogLine(what + " moved aside to " + movedTo + "; a fresh one cannot be started (" + again +
            "); keeping preferences in memory");
    OpenMemory(s);
    KeepUnsaved(s, path, again);
    return false;
}

// Opens path. A damaged file is moved aside and a fresh one started; a file that is sound
// but cannot be written is read into memory and left as it is.
bool OpenFile(Store& s, const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    s.CloseDb();
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    auto size = fs::file_size(path, ec);
    bool existed = !ec && size > 0;  // with values to read if it cannot be written
    std::string problem;
    int rc = LooksLikeSqlite(path, problem) ? OpenDb(s, path.string(), problem) : SQLITE_NOTADB;
    if (rc == SQLITE_OK) {
        s.path = path;
        return true;
    }
    if (IsDamage(rc)) return ReplaceDamaged(s, path, problem);

    std::string readProblem;
    bool mainOnly = false;
    int readRc = existed ? CopyIntoMemory(s, path, readProblem, mainOnly) : rc;
    if (readRc == SQLITE_OK) {
        std::string line = "cannot write " + path.string() + " (" + problem +
                           "); playing on with its " + std::to_string(CountRows(s.db)) +
                           " values in memory, left the file as it is; changes this run are "
                           "not saved";
        std::error_code sizeEc;
        auto walSize = fs::file_size(path.string() + "-wal", sizeEc);
        if (mainOnly && !sizeEc && walSize > 0)
            line += "; what its -wal holds is read at the next start that can write";
        LogLine(line);
        KeepUnsaved(s, path, problem);
        return false;
    }
    if (IsDamage(readRc)) return ReplaceDamaged(s, path, readProblem);
    LogLine("cannot open " + path.string() + " (" + problem + "); keeping preferences in memory");
    OpenMemory(s);
    KeepUnsaved(s, path, problem);
    return false;
}

// --- 3. writing ---------------------------------------------------------------------

// One change: a value to set (present), a key to delete (not present) or every key.
struct Change {
    std::string key;
    Value value;
    bool all = false;
};

sqlite3_stmt* Bind(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return stmt;
}

// Runs one change on the connection; SQLITE_DONE when it went through.
int Step(Store& s, const Change& c) {
    sqlite3_stmt* stmt = nullptr;
    if (c.all) {
        stmt = s.st.delAll;
        sqlite3_reset(stmt);
    } else if (!c.value.present) {
        stmt = Bind(s.st.del, c.key);
    } else {
        const Value& v = c.value;
        stmt = Bind(s.st.set, c.key);
        sqlite3_bind_int(stmt, 2, static_cast<int>(v.type));
        switch (v.columnType) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(stmt, 3, v.i);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(stmt, 3, v.f);
                break;
            case SQLITE_TEXT:
                sqlite3_bind_text(stmt, 3, v.text.data(), static_cast<int>(v.text.size()),
                                  SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(stmt, 3);
        }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

void Hold(Store& s, const Change& c) {
    if (c.all) {
        s.held.clear();
        s.heldDeleteAll = true;
    } else {
        s.held[c.key] = c.value;
    }
}

// Saves every held-back change in one transaction; SQLITE_DONE when they are all in.
int SaveHeld(Store& s, bool log = true) {
    int rc = Exec(s.db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && s.heldDeleteAll) {
        rc = Step(s, Change{"", {}, true});
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    for (auto it = s.held.begin(); rc == SQLITE_OK && it != s.held.end(); ++it) {
        rc = Step(s, Change{it->first, it->second, false});
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = Exec(s.db, "COMMIT");
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
        return rc;
    }
    DataWritten();
    size_t n = s.held.size() + (s.heldDeleteAll ? 1 : 0);
    s.held.clear();
    s.heldDeleteAll = false;
    if (log) LogLine(std::to_string(n) + " held-back change(s) saved");
    return SQLITE_DONE;
}

// A statement that hits a damaged file mid-run: move the file aside, start afresh and
// let the caller retry once.
bool Recover(Store& s, int rc, const std::string& what) {
    LogLine(what + " failed: " + ErrorText(s.db, rc));
    if (s.path.empty() || s.recovering || !IsDamage(rc)) return false;
    s.recovering = true;
    std::filesystem::path path = s.path;
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1,
                      nullptr);  // leave the bytes as found
    s.CloseDb();
    std::string moveError;
    std::filesystem::path aside = MoveAside(path, moveError);
    bool ok = false;
    if (moveError.empty()) {
        ok = OpenFile(s, path);  // logs only when a fresh one cannot start
        LogLine("damaged store moved aside to " + aside.filename().string() +
                (ok ? "; started a fresh one" : "; no fresh one could be started"));
    } else {
        LogLine("damaged store " + path.string() + " cannot be moved aside (" + moveError +
                "); keeping preferences in memory");
        OpenMemory(s);
        KeepUnsaved(s, path, "a damaged file that cannot be moved aside");
    }
    s.recovering = false;
    return ok;
}

// Applies a change; true when it is committed (to the file, or to memory before Open).
// A change the file refuses is held in memory, logged, and saved by a later write.
bool Write(const std::string& what, const Change& c) {
    Store& s = State();
    if (!s.db) return false;
    if (s.path.empty()) {
        // Changes held back before the file was lost go in first, so they cannot shadow this.
        if (s.Holding()) SaveHeld(s, false);
        int rc = Step(s, c);
        if (s.unsavedFile.empty()) return rc == SQLITE_DONE;
        LogLine(what + " kept for this run only: " + s.unsavedFile.string() +
                " cannot be written (" + s.unsavedReason + ")");
        return false;
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (s.Holding()) {
            Hold(s, c);
            rc = SaveHeld(s);
        } else {
            rc = Step(s, c);
        }
        if (rc == SQLITE_DONE) {
            DataWritten();
            return true;
        }
        if (!IsDamage(rc) || !Recover(s, rc, what)) break;
    }
    if (s.path.empty()) return Write(what, c);  // the file was lost and no fresh one started
    Hold(s, c);
    LogLine(what + " failed: " + ErrorText(s.db, rc) +
            "; held in memory and retried at the next write");
    return false;
}

// --- 4. reads and writes ------------------------------------------------------------

Value Read(const std::string& key) {
    Store& s = State();
    if (auto it = s.held.find(key); it != s.held.end()) return it->second;
    if (s.heldDeleteAll) return {};
    Value found;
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

bool Matches(const Value& found, const std::string& key, ValueType wanted) {
    if (!found.present) return false;
    if (found.type == wanted) return true;
    Store& s = State();
    if (s.mismatchLogged.insert(key).second)
        LogLine("key \"" + key + "\" holds a " + TypeName(found.type) + ", read as " +
                TypeName(wanted) + "; returning the default");
    return false;
}

bool Set(const std::string& key, ValueType type, int columnType, Value value) {
    value.present = true;
    value.type = type;
    value.columnType = columnType;
    bool saved = Write("write of \"" + key + "\"", Change{key, std::move(value), false});
    State().mismatchLogged.erase(key);
    return saved;
}

// Tries once more to save what is held back; logs what is lost if that fails.
void SaveHeldOrLog(Store& s, const char* when) {
    if (!s.db || s.path.empty() || !s.Holding()) return;
    int rc = SaveHeld(s);
    if (rc == SQLITE_DONE) return;
    std::string keys;
    for (auto& [k, v] : s.held) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
    if (s.heldDeleteAll) keys += keys.empty() ? "delete all" : ", delete all";
    LogLine(std::string(when) + ": held-back change(s) still not saved (" + ErrorText(s.db, rc) +
            "): " + keys);
}

void ClearRunState(Store& s) {
    s.mismatchLogged.clear();
    s.held.clear();
    s.heldDeleteAll = false;
    s.unsavedFile.clear();
    s.unsavedReason.clear();
    s.recovering = false;
}

void ResetStore(Store& s) {
    s.CloseDb();
    ClearRunState(s);
    OpenMemory(s);
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& path) {
    Store& s = State();
    if (!s.path.empty()) {
        SaveHeldOrLog(s, "reopen");
    } else if (s.unsavedFile.empty() && s.db && sqlite3_total_changes(s.db) > 0) {
        int n = CountRows(s.db);
        if (n > 0)
            LogLine(std::to_string(n) +
                    " values written before Open are dropped; the file's values apply");
    }
    ClearRunState(s);
    return OpenFile(s, path);
}

void Prefs::Close() {
    Store& s = State();
    SaveHeldOrLog(s, "close");
    s.CloseDb();  // the last connection checkpoints and removes the WAL
    ClearRunState(s);
    OpenMemory(s);
}

bool Prefs::IsOpen() {
    return !State().path.empty();
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    Value f = Read(key);
    if (!Matches(f, key, ValueType::Int) || f.columnType != SQLITE_INTEGER) return defaultValue;
    if (f.i < std::numeric_limits<int>::min() || f.i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(f.i);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    Value f = Read(key);
    if (!Matches(f, key, ValueType::Float)) return defaultValue;
    // SQLite stores NaN as NULL; it is the only float that reads back as NULL.
    if (f.columnType == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    if (f.columnType != SQLITE_FLOAT && f.columnType != SQLITE_INTEGER) return defaultValue;
    return static_cast<float>(f.f);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    Value f = Read(key);
    if (!Matches(f, key, ValueType::String) || f.columnType != SQLITE_TEXT) return defaultValue;
    return f.text;
}

bool Prefs::SetInt(const std::string& key, int value) {
    Value v;
    v.i = value;
    v.f = value;
    return Set(key, ValueType::Int, SQLITE_INTEGER, std::move(v));
}

bool Prefs::SetFloat(const std::string& key, float value) {
    Value v;
    v.f = static_cast<double>(value);
    return Set(key, ValueType::Float, std::isnan(value) ? SQLITE_NULL : SQLITE_FLOAT, std::move(v));
}

bool Prefs::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.text = value;
    return Set(key, ValueType::String, SQLITE_TEXT, std::move(v));
}

bool Prefs::HasKey(const std::string& key) {
    Store& s = State();
    if (auto it = s.held.find(key); it != s.held.end()) return it->second.present;
    if (s.heldDeleteAll) return false;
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

bool Prefs::DeleteKey(const std::string& key) {
    bool saved = Write("delete of \"" + key + "\"", Change{key, {}, false});
    State().mismatchLogged.erase(key);
    return saved;
}

bool Prefs::DeleteAll() {
    bool saved = Write("delete all", Change{"", {}, true});
    State().mismatchLogged.clear();
    return saved;
}

bool Prefs::Save() {
    Store& s = State();
    if (!s.db || s.path.empty()) return s.unsavedFile.empty();
    if (s.Holding()) {
        int rc = SaveHeld(s);
        if (rc != SQLITE_DONE) {
            LogLine("save failed: " + ErrorText(s.db, rc) + "; held-back changes stay in memory");
            return false;
        }
    }
    // Writes are already committed; the checkpoint folds the WAL into the main file so
    // the file alone holds everything.
    int logFrames = 0, done = 0;
    int rc =
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) LogLine("checkpoint failed: " + ErrorText(s.db, rc));
    return true;
}

void Prefs::ResetForTests() {
    ResetStore(State());
}

}  // namespace platform
