/*
 * Exercises a key-value store kept in an SQLite file, with memory as its fallback. Most tests
 * write through Prefs, then close and reopen it, so that the values read back come from disk.
 * Prefs is static and shared, which makes the order of Open and Close part of each scenario.
 * Faults are guard objects in an inner scope, so code after the scope sees a healthy disk again.
 * Three outcomes are kept apart: a damaged file is moved aside, an unwritable one is left as it is
 * and read into memory, and a refused write is held until a later one succeeds.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <thread>

#include "platform/core/log.h"
#include "support/engine_fixture.h"
#include "support/full_disk.h"

namespace {

using platform::Prefs;
using testsupport::FullDisk;
namespace fs = std::filesystem;

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is closed on return, so the bytes are in place
// before the store is opened.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length is checked first: for a shorter string the unsigned subtraction would wrap round
    // to a huge position.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Databases moved aside next to the store ("prefs.db.corrupt-..."), without companions.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("prefs.db.corrupt-", 0) == 0 && !EndsWith(name, "-wal") &&
            !EndsWith(name, "-shm"))
            out.push_back(e.path());
    }
    // Directory order is unspecified, so the names are sorted to give the same result on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// While alive, SQLite opens every main database file read-only, as the system does when
// the player's user may not write it (a test VFS, so it holds for root too).
class ReadOnlyFiles {
public:
    ReadOnlyFiles() {
        real = sqlite3_vfs_find(nullptr);
        // Copying the system's VFS keeps its file size and its other methods, so opening is the
        // one operation that changes.
        vfs = *real;
        vfs.zName = "atelier-test-readonly";
        vfs.pAppData = real;
        // A lambda without captures is needed to fit SQLite's C function pointer. It finds the
        // real VFS through pAppData and passes that on as the receiver, since the copy's pAppData
        // no longer holds what the real one expects.
        vfs.xOpen = [](sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* file, int flags,
                       int* outFlags) {
            auto* base = static_cast<sqlite3_vfs*>(self->pAppData);
            // Journal and WAL files keep their flags. For the main file the read-write and create
            // bits must go when the read-only bit is set, because SQLite treats them as
            // alternatives.
            if (flags & SQLITE_OPEN_MAIN_DB)
                flags =
                    (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
            return base->xOpen(base, name, file, flags, outFlags);
        };
        // The 1 makes this the default VFS, so connections opened from now on without naming one
        // use it. Those already open keep the VFS they started with.
        sqlite3_vfs_register(&vfs, 1);
    }
    // Connections keep a pointer to their VFS, so any opened through this one must be closed
    // before the guard goes out of scope.
    ~ReadOnlyFiles() { sqlite3_vfs_unregister(&vfs); }

private:
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
};

// Another connection holding the write lock (another instance of the game, a tool).
class WriteLock {
public:
    explicit WriteLock(const fs::path& db) {
        EXPECT_EQ(sqlite3_open(db.string().c_str(), &conn), SQLITE_OK);
        // IMMEDIATE takes the write lock now. A plain BEGIN would wait for the first write and
        // lock nothing until then.
        EXPECT_EQ(sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        // The lock may have been released already. The second COMMIT then finds no transaction and
        // returns an error, which is ignored.
        Release();
        sqlite3_close(conn);
    }
    void Release() { sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* conn = nullptr;
};

// Gives each test an empty folder of its own and a path for a store in it. The store itself is not
// opened here, because several tests prepare the file first.
class PrefsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static int counter = 0;
        // The process id keeps test processes that run at the same time apart, and the counter
        // does the same for tests within one process.
        dir = fs::temp_directory_path() /
              ("atelier_prefs_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = dir / "prefs.db";
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    // Closing first drops what the store holds in memory, so later reads show what reached the
    // file. A failed ASSERT leaves this helper, not the test that called it.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(db));
    }
    // A real store with enough rows to span many pages, closed and checkpointed.
    std::string MakeRealDatabase() {
        EXPECT_TRUE(Prefs::Open(db));
        // 300 values of 200 characters are 60,000 bytes, more than 14 pages of 4096, so the cases
        // that cut or overwrite the file hit real data.
        for (int i = 0; i < 300; ++i)
            Prefs::SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        Prefs::Close();
        // If a -wal file were left, the main file might lack rows, and the bytes returned here
        // would not be a whole store.
        EXPECT_FALSE(fs::exists(dir / "prefs.db-wal"));
        return ReadBytes(db);
    }
    fs::path dir;
    fs::path db;
};

TEST_F(PrefsTest, BeforeOpenTheStoreLivesInMemory) {
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("Level", 3);
    EXPECT_EQ(Prefs::GetInt("Level"), 3);
    Prefs::ResetForTests();
    EXPECT_FALSE(Prefs::HasKey("Level"));
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break the "e" would become part of \x9F.
    const std::string unicode =
        "Gr\xC3\xB6\xC3\x9F"
        "e \xE9\x9D\xB4 \xF0\x9F\x91\xA0";
    // The length is passed because the constructor without it stops at the zero byte and would
    // keep just "a".
    const std::string withNul("a\0b", 3);
    // Used both as a key and as a value. It would break a statement that pasted text into SQL
    // instead of binding it.
    const std::string sql = "'); DROP TABLE prefs; --";
    struct IntCase {
        std::string key;
        int value;
    };
    const IntCase ints[] = {{"Level", 7},
                            {"zero", 0},
                            {"min", std::numeric_limits<int>::min()},
                            {"max", std::numeric_limits<int>::max()},
                            {unicode, -5},
                            {sql, 9}};
    struct FloatCase {
        std::string key;
        float value;
    };
    // These are compared exactly after the reopen, so each float has to come back with the same
    // value, down to the smallest denormal.
    const FloatCase floats[] = {{"f.tenth", 0.1f},
                                {"f.tiny", -3.5e-38f},
                                {"f.denormal", std::numeric_limits<float>::denorm_min()},
                                {"f.inf", std::numeric_limits<float>::infinity()},
                                {"f.big", 3.0e38f}};
    const std::pair<std::string, std::string> strings[] = {
        {"data_center", R"({"keys":["Money"],"values":[120]})"},
        {"empty", ""},
        {"unicode", unicode},
        {"nul", withNul},
        {"sql", sql},
        {"", "empty key"}};

    ASSERT_TRUE(Prefs::Open(db));
    EXPECT_TRUE(Prefs::IsOpen());
    for (auto& c : ints) Prefs::SetInt(c.key, c.value);
    for (auto& c : floats) Prefs::SetFloat(c.key, c.value);
    for (auto& [k, v] : strings) Prefs::SetString(k, v);
    // Kept out of the table because NaN never equals itself, so EXPECT_EQ would fail even on a
    // correct read. SQLite also stores a NaN bound as a double as NULL, which makes this a case of
    // its own.
    Prefs::SetFloat("f.nan", std::nanf(""));
    Prefs::SetInt("overwritten", 1);
    Prefs::SetInt("overwritten", 2);
    Reopen();

    // The default of 123 matches none of the stored values, so a lost key fails here, even the one
    // that holds 0.
    for (auto& c : ints) EXPECT_EQ(Prefs::GetInt(c.key, 123), c.value) << c.key;
    for (auto& c : floats) EXPECT_EQ(Prefs::GetFloat(c.key, 123), c.value) << c.key;
    for (auto& [k, v] : strings) EXPECT_EQ(Prefs::GetString(k, "default"), v) << k;
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("f.nan", 1)));
    EXPECT_EQ(Prefs::GetInt("overwritten"), 2);
    EXPECT_EQ(Prefs::GetInt("absent", 42), 42);
    EXPECT_EQ(Prefs::GetString("absent", "dflt"), "dflt");
}

TEST_F(PrefsTest, ReadingAsTheWrongTypeReturnsTheDefaultAndLogsOnce) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("i", 5);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "12");
    platform::ScopedLogCapture log;
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("i", -1), -1);
    EXPECT_EQ(Prefs::GetInt("f", -1), -1);
    EXPECT_EQ(Prefs::GetString("f", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("s", -1), -1);
    // Six mismatched reads on three keys: the first on each key is logged, the second is silent.
    EXPECT_EQ(log.Lines().size(), 3u) << "one line per key";
    EXPECT_TRUE(log.Contains("\"i\" holds a int, read as string"));

    // A write of another type replaces the value and its type.
    Prefs::SetString("i", "now text");
    EXPECT_EQ(Prefs::GetString("i"), "now text");
    // The type now follows the last write, so reading the old type gives the default again.
    EXPECT_EQ(Prefs::GetInt("i", 77), 77);
}

TEST_F(PrefsTest, HasKeyDeleteKeyDeleteAll) {
    // The same steps must behave alike in memory and on a file. The second pass also reopens the
    // store to see that deletes were committed.
    for (bool onFile : {false, true}) {
        SCOPED_TRACE(onFile ? "file" : "memory");
        if (onFile) {
            ASSERT_TRUE(Prefs::Open(db));
        }
        Prefs::SetInt("a", 1);
        Prefs::SetFloat("b", 1);
        Prefs::SetString("c", "");
        EXPECT_TRUE(Prefs::HasKey("a"));
        EXPECT_TRUE(Prefs::HasKey("c")) << "an empty string is still a key";
        EXPECT_FALSE(Prefs::HasKey("A")) << "keys are case-sensitive";
        Prefs::DeleteKey("a");
        // Deleting a key that does not exist is allowed and leaves the others alone.
        Prefs::DeleteKey("never there");
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_EQ(Prefs::GetInt("a", -1), -1);
        EXPECT_TRUE(Prefs::HasKey("b"));
        if (onFile) {
            Reopen();
            EXPECT_FALSE(Prefs::HasKey("a")) << "a delete is committed too";
            EXPECT_TRUE(Prefs::HasKey("b"));
        }
        Prefs::DeleteAll();
        EXPECT_FALSE(Prefs::HasKey("b"));
        EXPECT_FALSE(Prefs::HasKey("c"));
        if (onFile) {
            Reopen();
            EXPECT_FALSE(Prefs::HasKey("b"));
            Prefs::SetInt("after", 3);
            EXPECT_EQ(Prefs::GetInt("after"), 3);
        }
    }
}

TEST_F(PrefsTest, SigkillRightAfterAWriteLosesNothing) {
    // The parent has no store open at this point, so no SQLite connection is carried over the
    // fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Child: no gtest here; any failure shows as a wrong exit status in the parent.
        platform::SetLogQuiet(true);
        // Exit codes 3 and 4 tell a failed open from a kill that did not happen. _exit skips exit
        // handlers and static destructors, so the child does not run the parent's test cleanup.
        if (!Prefs::Open(db)) _exit(3);
        Prefs::SetString("data_center", R"({"keys":["Money"],"values":[195]})");
        Prefs::SetFloat("volume", 0.25f);
        Prefs::SetInt("Level", 12);
        // There is no Save or Close before this, so whatever survives was committed by the Set
        // calls themselves.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    platform::ScopedLogCapture log;
    ASSERT_TRUE(Prefs::Open(db));
    EXPECT_EQ(Prefs::GetInt("Level"), 12);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[195]})");
    EXPECT_TRUE(AsideFiles(dir).empty()) << "a killed writer leaves a sound database";
    // Picking up the changes of a killed writer is normal work for SQLite, so the open is expected
    // to say nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, SaveFoldsEverythingIntoTheMainFile) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("Level", 4);
    Prefs::SetString("data_center", "x");
    Prefs::Save();
    // The main file alone, copied without its -wal, holds the values.
    fs::path copy = dir / "copy.db";
    // Copied while the store is still open, since Close would fold the -wal in by itself and hide
    // a Save that did nothing.
    fs::copy_file(db, copy);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(copy));
    EXPECT_EQ(Prefs::GetInt("Level"), 4);
    EXPECT_EQ(Prefs::GetString("data_center"), "x");
}

TEST_F(PrefsTest, OpenMakesTheFileTheTruth) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("Level", 5);
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("Level", 99);  // in memory again after Close
    platform::ScopedLogCapture log;
    // The two sides are not merged: the 99 set in memory is dropped with a log line, and the
    // file's 5 wins.
    ASSERT_TRUE(Prefs::Open(db));
    EXPECT_EQ(Prefs::GetInt("Level"), 5);
    EXPECT_TRUE(log.Contains("written before Open are dropped"));
}

TEST_F(PrefsTest, OpenCreatesMissingFolders) {
    // Changing the fixture's path makes Reopen use the nested file as well.
    db = dir / "a" / "b" / "prefs.db";
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("x", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("x"), 1);
}

// A damaged file is moved aside with its bytes and companions, and a fresh one works.
TEST_F(PrefsTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarted) {
    struct Case {
        const char* name;
        // Takes the bytes of a sound store and returns the bytes to put in its place. The first
        // two cases ignore their input.
        std::function<std::string(std::string real)> damage;
        bool withCompanions;
    };
    // The cases range from files that were never databases to damage behind a valid header. The
    // mid-page cut keeps three whole pages of 4096 bytes and 100 bytes of the fourth.
    const Case cases[] = {
        {"garbage bytes",
         [](std::string) {
             std::string g;
             // A fixed formula gives the same bytes on each run: 13, 252, 235 and so on.
             for (int i = 0; i < 8192; ++i) g.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
             return g;
         },
         true},
        {"text file", [](std::string) { return std::string("not a database\n"); }, false},
        {"truncated to half", [](std::string real) { return real.substr(0, real.size() / 2); },
         false},
        {"truncated mid-page", [](std::string real) { return real.substr(0, 4096 * 3 + 100); },
         false},
        {"header overwritten",
         [](std::string real) { return std::string(100, '\x5a') + real.substr(100); }, false},
        {"table page scrambled",
         [](std::string real) {
             // Overwrites the second page and leaves the first, with the file header, intact.
             // Looking at the header alone would not reveal this damage.
             for (size_t i = 4096; i < 4096 * 2; ++i) real[i] = static_cast<char>(i * 31);
             return real;
         },
         false},
    };
    // Date, time and an optional number, which tells files apart that were moved aside within the
    // same second.
    const std::regex asideName(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, so that the count of files moved aside belongs to this case
        // alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string bytes = c.damage(MakeRealDatabase());
        WriteBytes(db, bytes);
        if (c.withCompanions) {
            // SQLite finds companions by name, so these would be taken for the fresh store's own
            // if they stayed behind.
            WriteBytes(dir / "prefs.db-wal", "wal bytes");
            WriteBytes(dir / "prefs.db-shm", "shm bytes");
        }

        platform::ScopedLogCapture log;
        ASSERT_TRUE(Prefs::Open(db));
        EXPECT_TRUE(Prefs::IsOpen());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("moved aside"));

        auto aside = AsideFiles(dir);
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(), asideName)) << aside[0];
        EXPECT_EQ(ReadBytes(aside[0]), bytes) << "bytes kept as they were";
        EXPECT_EQ(aside.size(), 1u);
        if (c.withCompanions) {
            EXPECT_EQ(ReadBytes(aside[0].string() + "-shm"), "shm bytes");
            EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "wal bytes");
        }

        // key1 was in the store before the damage, so finding it would mean that old content had
        // been carried over.
        EXPECT_FALSE(Prefs::HasKey("key1")) << "a fresh store";
        Prefs::SetInt("Level", 2);
        EXPECT_EQ(Prefs::GetInt("Level"), 2);
        Reopen();
        EXPECT_EQ(Prefs::GetInt("Level"), 2);
        Prefs::Close();
    }
}

TEST_F(PrefsTest, DamageFoundWhileOpenIsMovedAsideAndTheWriteKept) {
    for (bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "no fresh file can start" : "a fresh file starts");
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Prefs::Open(db));
        for (int i = 0; i < 300; ++i)
            Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
        // Folds the rows into the main file. Pages still in the -wal would be read from there, and
        // the bytes scrambled below would go unnoticed.
        Prefs::Save();
        // Scramble the table's pages under the open store, then let another connection
        // commit, which makes the store drop its page cache and read the damage.
        {
            std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
            // Skips the first page and overwrites the next four, 16,384 bytes in all.
            f.seekp(4096);
            f.write(std::string(4096 * 4, '\x7f').data(), 4096 * 4);
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
        // user_version lives in the header on the first page, which is intact, so this commit
        // works in spite of the damage behind it.
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version = 7", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);

        platform::ScopedLogCapture log;
        {
            // The disk fills up just before the write that discovers the damage. The optional lets
            // one block serve both passes.
            std::optional<FullDisk> full;
            if (diskFull) full.emplace();
            // The two must differ: with room on the disk the write reports true, with a full disk
            // false.
            EXPECT_NE(Prefs::SetInt("Level", 3), diskFull);
        }
        EXPECT_TRUE(log.Contains("moved aside")) << testing::PrintToString(log.Lines());
        EXPECT_EQ(AsideFiles(dir).size(), 1u);
        EXPECT_EQ(Prefs::GetInt("Level"), 3);
        EXPECT_EQ(Prefs::IsOpen(), !diskFull);
        if (diskFull) {
            EXPECT_TRUE(log.Contains("kept for this run only"));
            // Later writes are not reported as saved either, and nothing shadows them.
            EXPECT_FALSE(Prefs::SetInt("Level", 4));
            EXPECT_EQ(Prefs::GetInt("Level"), 4);
            Prefs::Close();
            continue;
        }
        Reopen();
        EXPECT_EQ(Prefs::GetInt("Level"), 3);
        Prefs::Close();
    }
}

TEST_F(PrefsTest, TwoDamagedFilesInOneSecondKeepBothCopies) {
    WriteBytes(db, "first garbage");
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::Close();
    WriteBytes(db, "second garbage");
    ASSERT_TRUE(Prefs::Open(db));
    auto aside = AsideFiles(dir);
    std::vector<std::string> contents;
    // Compares contents rather than names, because the names depend on the clock. Losing either
    // copy to an overwrite would leave one entry.
    for (auto& p : aside) contents.push_back(ReadBytes(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(PrefsTest, UnopenablePathFallsBackToMemory) {
    WriteBytes(dir / "file", "a plain file where a folder should be");
    platform::ScopedLogCapture log;
    // The parent "folder" is a plain file, so no folder can be created there. The store must
    // neither remove nor change that file to make room.
    EXPECT_FALSE(Prefs::Open(dir / "file" / "prefs.db"));
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_TRUE(log.Contains("keeping preferences in memory"));
    EXPECT_EQ(ReadBytes(dir / "file"), "a plain file where a folder should be");
    Prefs::SetInt("x", 8);
    EXPECT_EQ(Prefs::GetInt("x"), 8);
}

TEST_F(PrefsTest, ATableOfAnotherShapeIsMovedAsideNotMisread) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::Close();
    // Another program's table under our name.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &raw), SQLITE_OK);
    // The result is still a valid SQLite file with a table of the expected name, so it is the
    // check of the columns that has to catch it.
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE prefs; CREATE TABLE prefs(k TEXT, v TEXT);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    platform::ScopedLogCapture log;
    ASSERT_TRUE(Prefs::Open(db));
    EXPECT_TRUE(log.Contains("unexpected shape"));
    EXPECT_EQ(AsideFiles(dir).size(), 1u);
    Prefs::SetInt("Level", 1);
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
}

// Full disk and read-only file at Open: neither is damage. The file keeps its bytes, its
// values are read, the run plays on in memory and says so once, and every write says it is
// not saved; a later start with the fault gone finds the file as it was.
TEST_F(PrefsTest, AnUnwritableFileIsReadNotReplaced) {
    enum Fault { kFullDisk, kReadOnly };
    for (Fault fault : {kFullDisk, kReadOnly}) {
        SCOPED_TRACE(fault == kFullDisk ? "full disk" : "read-only file");
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Prefs::Open(db));
        Prefs::SetInt("Level", 7);
        Prefs::SetString("data_center", R"({"keys":["Money"],"values":[350]})");
        Prefs::Close();
        // Taken after Close, when the file is at rest, to be compared with the file once the fault
        // has passed.
        const std::string bytes = ReadBytes(db);

        {
            std::optional<FullDisk> full;
            // The read-only VFS has to be registered before Prefs opens its connection, as it has
            // no effect on one already open.
            std::optional<ReadOnlyFiles> readOnly;
            if (fault == kFullDisk) full.emplace();
            if (fault == kReadOnly) readOnly.emplace();
            platform::ScopedLogCapture log;
            // False means that writes will not be saved. The values were still loaded, as the
            // reads below show.
            EXPECT_FALSE(Prefs::Open(db));
            EXPECT_FALSE(Prefs::IsOpen());
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains("cannot write " + db.string())) << log.Lines()[0];
            EXPECT_TRUE(log.Contains("2 values in memory")) << log.Lines()[0];
            EXPECT_EQ(Prefs::GetInt("Level"), 7);
            EXPECT_EQ(Prefs::GetString("data_center"), R"({"keys":["Money"],"values":[350]})");

            EXPECT_FALSE(Prefs::SetInt("Level", 8));
            EXPECT_EQ(Prefs::GetInt("Level"), 8) << "the run plays on with what it wrote";
            EXPECT_TRUE(log.Contains("write of \"Level\" kept for this run only"));
            EXPECT_FALSE(Prefs::Save());
            // Closed while the fault still lasts, so the 8 held in memory cannot reach the file,
            // and before the read-only VFS is unregistered.
            Prefs::Close();
        }
        EXPECT_TRUE(AsideFiles(dir).empty());
        EXPECT_EQ(ReadBytes(db), bytes);
        ASSERT_TRUE(Prefs::Open(db));
        EXPECT_EQ(Prefs::GetInt("Level"), 7);
        Prefs::Close();
    }
}

// A write the file refuses while open is logged, never reported as saved, read back for
// the rest of the run and saved by the next write that gets through.
TEST_F(PrefsTest, AWriteTheDiskRefusesIsHeldAndSavedLater) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("Level", 4);
    platform::ScopedLogCapture log;
    {
        FullDisk full;
        EXPECT_FALSE(Prefs::SetInt("Level", 5));
        EXPECT_FALSE(Prefs::SetString("data_center", "x"));
        // Set, delete and set again on one key, all refused. Reads must follow the last of them,
        // so Level is 6 and neither 5 nor missing.
        EXPECT_FALSE(Prefs::DeleteKey("Level"));
        EXPECT_FALSE(Prefs::SetInt("Level", 6));
        EXPECT_FALSE(Prefs::Save());
    }
    EXPECT_TRUE(log.Contains("write of \"Level\" failed"));
    EXPECT_TRUE(log.Contains("delete of \"Level\" failed"));
    EXPECT_EQ(Prefs::GetInt("Level"), 6);
    EXPECT_EQ(Prefs::GetString("data_center"), "x");
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_TRUE(AsideFiles(dir).empty()) << "a full disk is not damage";

    // One write that gets through takes the held changes along. The reopen below shows that they
    // reached the file and were not just served from memory.
    EXPECT_TRUE(Prefs::SetInt("Audio", 0));
    EXPECT_TRUE(log.Contains("3 held-back change(s) saved"));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("Level"), 6);
    EXPECT_EQ(Prefs::GetString("data_center"), "x");
    // The default of 1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("Audio", 1), 0);

    // Held back through DeleteAll, then still refused at Close: the log names what is lost.
    {
        FullDisk full;
        EXPECT_FALSE(Prefs::DeleteAll());
        // The file still has the key, but reads go by the delete that is being held back.
        EXPECT_FALSE(Prefs::HasKey("Level"));
        EXPECT_FALSE(Prefs::SetInt("Haptics", 0));
        // Closed inside the scope, so the last attempt to save meets the full disk too.
        Prefs::Close();
    }
    EXPECT_TRUE(log.Contains("close: held-back change(s) still not saved"));
    EXPECT_TRUE(log.Contains("\"Haptics\", delete all"));
    ASSERT_TRUE(Prefs::Open(db));
    // Neither the delete nor the new key reached the file, so the earlier value is back.
    EXPECT_EQ(Prefs::GetInt("Level"), 6);
}

// Another process holding the write lock: a short wait is retried; past the busy timeout
// the write fails, says so, and is saved at the next write once the lock is gone.
TEST_F(PrefsTest, AWriteLockHeldElsewhereIsWaitedOutOrReported) {
    ASSERT_TRUE(Prefs::Open(db));
    {
        WriteLock lock(db);
        // The lock is released from a second thread because this one is blocked inside SetString
        // meanwhile.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lock.Release();
        });
        EXPECT_TRUE(Prefs::SetString("first_login_time", "-1"));
        // Joined before the lock goes out of scope, since the thread uses it by reference.
        release.join();
    }
    platform::ScopedLogCapture log;
    {
        WriteLock lock(db);
        // Nobody can release the lock during this call, so it waits out the whole busy timeout and
        // then fails.
        EXPECT_FALSE(Prefs::SetString("login_time", "-2"));
        EXPECT_TRUE(log.Contains("write of \"login_time\" failed: database is locked"));
        EXPECT_EQ(Prefs::GetString("login_time"), "-2");
    }
    EXPECT_TRUE(Prefs::SetInt("Level", 2));
    Reopen();
    EXPECT_EQ(Prefs::GetString("first_login_time"), "-1");
    EXPECT_EQ(Prefs::GetString("login_time"), "-2");
    EXPECT_EQ(Prefs::GetInt("Level"), 2);
}

// Another process (a second copy of the game, a backup tool) holding the store locked for
// two seconds, while the game starts and plays: the store opens and reads as it is (a lock
// is no damage: nothing is moved aside), writes meanwhile are held in memory, and the first
// write after the lock is gone saves them all.
TEST_F(PrefsTest, AStoreLockedByAnotherProcessForSecondsOpensAndSavesAfterwards) {
    ASSERT_TRUE(Prefs::Open(db));
    ASSERT_TRUE(Prefs::SetInt("Level", 5));
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process.
    Prefs::Close();
    // IMMEDIATE keeps other writers out. EXCLUSIVE also keeps readers out, except in WAL mode,
    // where the two act alike.
    for (const char* mode : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(mode);
        // The pipe tells the parent when the child has the lock. Without it the store could open
        // before there was any lock to meet.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            sqlite3* conn = nullptr;
            bool ok = sqlite3_open(db.string().c_str(), &conn) == SQLITE_OK &&
                      sqlite3_exec(conn, mode, nullptr, nullptr, nullptr) == SQLITE_OK;
            const char byte = ok ? 1 : 0;
            if (write(ready[1], &byte, 1) != 1) _exit(2);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(conn);
            _exit(ok ? 0 : 1);
        }
        char byte = 0;
        // Blocks until the child has tried to lock. The byte is 1 if that worked and 0 if not.
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        ASSERT_EQ(byte, 1) << "the other process could not lock the store";
        platform::ScopedLogCapture log;
        Prefs::Open(db);
        EXPECT_EQ(Prefs::GetInt("Level"), 5);
        EXPECT_FALSE(log.Contains("moved aside"));
        EXPECT_FALSE(log.Contains("damaged"));
        Prefs::SetInt("Level", 6);  // while locked: held, or saved if the open waited it out
        EXPECT_EQ(Prefs::GetInt("Level"), 6);
        int status = 0;
        // Once the child has ended its lock is gone, so the next write is expected to succeed and
        // to save the held one with it.
        waitpid(holder, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(Prefs::SetString("login_time", "1"));
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(db));
        EXPECT_EQ(Prefs::GetInt("Level"), 6);
        EXPECT_TRUE(AsideFiles(dir).empty());
        // Puts back the value that the second lock mode expects to find.
        Prefs::SetInt("Level", 5);
        Prefs::Close();
    }
}

// A damaged file whose fresh replacement cannot be created says both in its log line.
TEST_F(PrefsTest, AMovedAsideFileIsNamedEvenWhenNoFreshOneCanStart) {
    WriteBytes(db, "not a database at all");
    platform::ScopedLogCapture log;
    {
        FullDisk full;
        // A full disk does not keep the damaged file from being moved aside. What fails is
        // starting the new one, so the store ends up in memory.
        EXPECT_FALSE(Prefs::Open(db));
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("moved aside to prefs.db.corrupt-")) << log.Lines()[0];
    EXPECT_TRUE(log.Contains("keeping preferences in memory"));
    EXPECT_EQ(AsideFiles(dir).size(), 1u);
}

}  // namespace
