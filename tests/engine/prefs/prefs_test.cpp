/*
 * Exercises the prefs store through its public calls and through the file it leaves on disk: one
 * store sets and saves values, and a second one opened on the same path shows what was really
 * written. The tests that touch the disk work in a temporary folder of their own, and listeners on
 * the log count the warnings and errors a store raises. Damaged, unreadable and unwritable files
 * are made for real, with bad bytes, permission bits and a file size limit, so rights and limits
 * have to be put back before the results are checked. The last test moves from stores built by
 * hand to those that engines own, where the engine in scope decides which store is current.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvik-prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer and creates the folder, so
        // pattern has to be writable; path takes its own copy of the finished name.
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may leave the folder without write permission, which would keep its entries from
        // being deleted, so the owner's rights come back first. Both calls take an error code
        // because an exception leaving a destructor would end the whole test program.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Collects log entries of one level while alive.
struct LogCapture {
    // The listener holds this, so a capture must stay at one address until its destructor removes
    // the listener. Where a test declares the capture decides what it counts.
    explicit LogCapture(LogLevel level) {
        id = Log::AddListener([this, level](const LogEntry& entry) {
            if (entry.level == level) messages.push_back(entry.message);
        });
    }
    ~LogCapture() { Log::RemoveListener(id); }
    Log::ListenerId id;
    std::vector<std::string> messages;
};

// A file that cannot be opened reads as an empty string rather than as a failure, so a check that
// expects empty text needs separate proof that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream closes on return, so a store opened on the next line
// sees all of the text.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Gives bare names in no particular order: callers join them to the folder before reading, and
// sort when they compare several.
std::vector<fs::path> FolderEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
    return entries;
}

TEST(Prefs, ValuesSurviveARestart) {
    TempFolder folder;
    const fs::path path = folder.path / "nested" / "prefs.json";  // the folder is made on save
    {
        // This store is gone before the file is opened again, so the values checked below can only
        // have come from disk.
        Prefs prefs(path);
        prefs.SetInt("Level", -42);
        prefs.SetFloat("Sensitivity", 0.35f);
        prefs.SetString("PlayerName", "Ира \"quoted\" \\ back");
        prefs.SetString("Empty", "");
        ASSERT_TRUE(prefs.Save());
    }
    Prefs reopened(path);
    EXPECT_EQ(reopened.GetInt("Level"), -42);
    EXPECT_EQ(reopened.GetFloat("Sensitivity"), 0.35f);
    EXPECT_EQ(reopened.GetString("PlayerName"), "Ира \"quoted\" \\ back");
    EXPECT_TRUE(reopened.HasKey("Empty"));
    // The default differs from the stored text, so getting "" back proves that the key was found
    // and that an empty value is not taken for a missing one.
    EXPECT_EQ(reopened.GetString("Empty", "default"), "");
    EXPECT_FALSE(reopened.HasKey("Missing"));
    EXPECT_FALSE(reopened.Dirty());
    // Types survive too: the int is still not readable as a float.
    EXPECT_EQ(reopened.GetFloat("Level", 7.0f), 7.0f);
}

std::string NumberedKey(std::size_t i) {
    std::string key = "f";
    key += std::to_string(i);
    return key;
}

TEST(Prefs, FloatsReadBackBitForBitAfterReload) {
    const float kValues[] = {
        0.1f,
        1.0f / 3.0f,
        -0.0f,
        16777216.0f,
        std::nextafter(1.0f, 2.0f),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        123456.789f,
    };
    TempFolder folder;
    const fs::path path = folder.path / "prefs.json";
    {
        Prefs prefs(path);
        for (std::size_t i = 0; i < std::size(kValues); ++i) prefs.SetFloat(NumberedKey(i), kValues[i]);
        // NaN is kept out of the table because only its being NaN is checked, not its exact bits.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(prefs.Save());
    }
    Prefs reopened(path);
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        SCOPED_TRACE(kValues[i]);
        // The default, 99, is not in the table, so a key that was lost or changed type shows up as
        // a mismatch.
        float read = reopened.GetFloat(NumberedKey(i), 99.0f);
        // Compares bits because == treats -0.0f and 0.0f as equal, and a lost minus sign would
        // pass unseen.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(kValues[i]));
    }
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
    // Readable in the file: the shortest decimal, not the float's full double expansion.
    EXPECT_NE(ReadFile(path).find("0.1\n"), std::string::npos) << ReadFile(path);
}

TEST(Prefs, ReadingAnotherTypeGivesTheDefault) {
    TempFolder folder;
    Prefs prefs(folder.path / "prefs.json");
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "12");
    EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetInt("f", -1), -1);
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetInt("s", -1), -1);  // no parsing of "12"
    EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);

    // The last write decides the type.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetString("i"), "now text");
}

TEST(Prefs, DeleteKeyAndDeleteAllAreSaved) {
    TempFolder folder;
    const fs::path path = folder.path / "prefs.json";
    Prefs prefs(path);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.SetInt("c", 3);
    prefs.DeleteKey("b");
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetInt("b", -1), -1);
    ASSERT_TRUE(prefs.Save());
    // Each temporary store reads the file afresh, so these two lines check what was saved and not
    // what prefs holds in memory.
    EXPECT_FALSE(Prefs(path).HasKey("b"));
    EXPECT_EQ(Prefs(path).GetInt("c"), 3);

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_TRUE(prefs.Save());
    Prefs reopened(path);
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("c"));
}

TEST(Prefs, GenerationCountsOnlyRealChanges) {
    TempFolder folder;
    Prefs prefs(folder.path / "prefs.json");
    EXPECT_FALSE(prefs.Dirty());
    const auto start = prefs.Generation();

    prefs.SetInt("a", 1);
    prefs.SetInt("a", 1);             // same value: no change
    prefs.SetFloat("f", 0.0f);
    prefs.SetFloat("f", -0.0f);       // a different float: a change
    prefs.DeleteKey("missing");       // nothing to delete
    // The three changes are the first write of a, the first write of f and the switch of f to
    // -0.0f. Storing 0.0f under a new key counts even though it is zero, because the key itself is
    // new.
    EXPECT_EQ(prefs.Generation(), start + 3);
    EXPECT_TRUE(prefs.Dirty());

    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.Dirty());
    // Saving clears the dirty state but does not move the generation, so an unchanged generation
    // says nothing about whether the values are on disk.
    EXPECT_EQ(prefs.Generation(), start + 3);
    prefs.SetInt("a", 2);
    EXPECT_TRUE(prefs.Dirty());
}

// Files that are not what Save writes. Each must be moved aside intact, reported once, and
// leave an empty store that saves normally.
struct CorruptCase {
    const char* name;
    const char* contents;
};
// Wherever a case has an entry, its key is a, the key the test looks up, so a store that kept part
// of a bad file would be caught. 4294967296 is 2^32, which would turn into 0 if it were cut to 32
// bits, and 1e300 is far above the largest float, about 3.4e38.
const CorruptCase kCorruptCases[] = {
    {"empty file", ""},
    {"not json", "volume=0.5"},
    {"truncated", R"({"format":1,"prefs":{"a":{"type":"int","va)"},
    {"array root", "[1, 2, 3]"},
    {"no format", R"({"prefs":{}})"},
    {"future format", R"({"format":99,"prefs":{}})"},
    {"entry not an object", R"({"format":1,"prefs":{"a":5}})"},
    {"int holding a fraction", R"({"format":1,"prefs":{"a":{"type":"int","value":1.5}}})"},
    {"int out of range", R"({"format":1,"prefs":{"a":{"type":"int","value":4294967296}}})"},
    {"float out of range", R"({"format":1,"prefs":{"a":{"type":"float","value":1e300}}})"},
    {"string holding a number", R"({"format":1,"prefs":{"a":{"type":"string","value":3}}})"},
    {"unknown type", R"({"format":1,"prefs":{"a":{"type":"bool","value":true}}})"},
    {"invalid utf-8", "{\"format\":1,\"prefs\":{\"a\":{\"type\":\"string\",\"value\":\"\xff\"}}}"},
};

TEST(Prefs, CorruptFileIsMovedAsideAndReportedOnce) {
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path path = folder.path / "prefs.json";
        WriteFile(path, c.contents);

        // Has to come before the store, since the file is loaded, and the warning logged, while
        // the store is being constructed.
        LogCapture warnings(LogLevel::Warning);
        Prefs prefs(path);
        EXPECT_EQ(warnings.messages.size(), 1u);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_FALSE(fs::exists(path));

        const std::vector<fs::path> entries = FolderEntries(folder.path);
        // Stops the test here on a mismatch, because the lines below index the first entry.
        // Exactly one entry also means that nothing was left beside the moved file.
        ASSERT_EQ(entries.size(), 1u);
        // rfind with position 0 can match only at the start of the name, so this is a prefix test;
        // the rest of the name is left open.
        EXPECT_EQ(entries[0].string().rfind("prefs.json.corrupt-", 0), 0u) << entries[0];
        EXPECT_EQ(ReadFile(folder.path / entries[0]), c.contents);
        // The count above is checked with EXPECT, which lets the test go on, so the message must
        // be known to exist before it is indexed.
        if (!warnings.messages.empty()) {
            EXPECT_NE(warnings.messages[0].find(entries[0].string()), std::string::npos) << warnings.messages[0];
        }

        // Reading keys does not report again; the store works and saves a good file.
        prefs.GetInt("a");
        prefs.SetInt("a", 1);
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(warnings.messages.size(), 1u);
        EXPECT_EQ(Prefs(path).GetInt("a"), 1);
    }
}

TEST(Prefs, ASecondCorruptFileGetsItsOwnAsideName) {
    TempFolder folder;
    const fs::path path = folder.path / "prefs.json";
    WriteFile(path, "first");
    Prefs first(path);
    // The first file has been moved away, so this creates a new one at the same path. If both were
    // moved to one name, the second would replace the first and only one text would be left.
    WriteFile(path, "second");
    Prefs second(path);
    std::vector<std::string> contents;
    for (const fs::path& entry : FolderEntries(folder.path)) contents.push_back(ReadFile(folder.path / entry));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(Prefs, UnreadableFileIsNeverOverwritten) {
    // Permission bits do not stop root, so the file would open and none of the failures below
    // would happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempFolder folder;
    const fs::path path = folder.path / "prefs.json";
    WriteFile(path, R"({"format":1,"prefs":{}})");
    fs::permissions(path, fs::perms::none);

    // Moved aside when the folder allows it.
    {
        // Renaming needs write permission on the folder, not on the file, so a file with no rights
        // at all can still be moved.
        LogCapture warnings(LogLevel::Warning);
        Prefs prefs(path);
        EXPECT_EQ(warnings.messages.size(), 1u);
        EXPECT_FALSE(fs::exists(path));
    }

    // Left alone, and never saved over, when it cannot be moved.
    WriteFile(path, "kept");
    fs::permissions(path, fs::perms::none);
    // Without write permission on the folder its entries can be looked up but not renamed, created
    // or removed, so the store can neither move the file nor put a new one in its place.
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
    Prefs prefs(path);
    prefs.SetInt("a", 1);
    // Starts after the store is open, so the single error counted below belongs to Save.
    LogCapture errors(LogLevel::Error);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(errors.messages.size(), 1u);
    fs::permissions(folder.path, fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(ReadFile(path), "kept");
}

TEST(Prefs, SaveThroughASymlinkKeepsTheLink) {
    TempFolder folder;
    const fs::path real = folder.path / "dotfiles" / "prefs.json";
    fs::create_directories(real.parent_path());
    WriteFile(real, R"({"format":1,"prefs":{}})");
    const fs::path link = folder.path / "prefs.json";
    fs::create_symlink(real, link);

    Prefs prefs(link);
    prefs.SetInt("a", 5);
    ASSERT_TRUE(prefs.Save());
    // Renaming a finished file onto the link's own path would replace the link with a plain file;
    // this catches that.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Prefs(real).GetInt("a"), 5);
}

// Ways a save can fail; each must log an error, return false, keep the old file and leave
// no temporary file behind.
enum class SaveFailure { ParentIsAFile, DiskFull, ReadOnlyFolder };

class PrefsSaveFailure : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(PrefsSaveFailure, FailsCleanlyAndKeepsTheOldFile) {
    TempFolder folder;
    fs::path path = folder.path / "prefs.json";
    std::string old_contents;
    if (GetParam() == SaveFailure::ParentIsAFile) {
        WriteFile(folder.path / "file", "x");
        // The parent of this path is a regular file, so no folder can be made there. There is no
        // old file in this case, and old_contents stays empty.
        path = folder.path / "file" / "prefs.json";
    } else {
        // A separate store writes the good file before any obstacle is set up; its value 1 is what
        // must survive the failed save of 2.
        Prefs prefs(path);
        prefs.SetInt("kept", 1);
        ASSERT_TRUE(prefs.Save());
        old_contents = ReadFile(path);
    }

    Prefs prefs(path);
    prefs.SetInt("kept", 2);
    // 4096 characters cannot fit under the 512-byte limit set below, so the write is sure to run
    // into it.
    prefs.SetString("big", std::string(4096, 'x'));

    rlimit old_limit{};
    if (GetParam() == SaveFailure::DiskFull) {
        // A file size limit makes the write fail part way, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit small = old_limit;
        // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
        // restored without privileges.
        small.rlim_cur = 512;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    if (GetParam() == SaveFailure::ReadOnlyFolder) {
        if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
        fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
    }

    LogCapture errors(LogLevel::Error);
    // The result is kept and checked only after the limit and the folder's rights are back: the
    // limit covers every file the process writes, and the later checks need normal access to the
    // folder.
    const bool saved = prefs.Save();
    if (GetParam() == SaveFailure::DiskFull) setrlimit(RLIMIT_FSIZE, &old_limit);
    fs::permissions(folder.path, fs::perms::owner_all, fs::perm_options::add);

    EXPECT_FALSE(saved);
    EXPECT_EQ(errors.messages.size(), 1u);
    // The store still counts as unsaved, so the failed save does not hide that memory and disk
    // differ.
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_EQ(prefs.GetInt("kept"), 2);  // memory keeps the new values
    if (GetParam() == SaveFailure::ParentIsAFile) {
        EXPECT_FALSE(fs::exists(path));
    } else {
        EXPECT_EQ(ReadFile(path), old_contents);
        // A folder holding just prefs.json shows that no temporary file was left behind.
        EXPECT_EQ(FolderEntries(folder.path), std::vector<fs::path>{"prefs.json"});
        EXPECT_EQ(Prefs(path).GetInt("kept"), 1);
    }
}

// The last argument names each run after its failure, so a report ends in /DiskFull rather than in
// a bare index.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSaveFailure,
                         ::testing::Values(SaveFailure::ParentIsAFile, SaveFailure::DiskFull,
                                           SaveFailure::ReadOnlyFolder),
                         [](const auto& info) {
                             switch (info.param) {
                                 case SaveFailure::ParentIsAFile: return "ParentIsAFile";
                                 case SaveFailure::DiskFull: return "DiskFull";
                                 case SaveFailure::ReadOnlyFolder: return "ReadOnlyFolder";
                             }
                             return "Unknown";
                         });

TEST(Prefs, DefaultStoreLivesUnderTheConfigFolder) {
    // Both variables are set, so the expected path also shows that ORVIK_CONFIG_DIR wins over
    // XDG_CONFIG_HOME.
    const std::map<std::string, std::string> env = {{"ORVIK_CONFIG_DIR", "/cfg"},
                                                    {"XDG_CONFIG_HOME", "/xdg"}};
    auto lookup = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(Prefs::DefaultPath(lookup), fs::path("/cfg/Orvik/prefs.json"));

}

TEST(Prefs, EachEngineHasItsOwnStoreAndCurrentFollowsTheEngineInScope) {
    TempFolder folder;
    Engine first;
    Engine second;
    EXPECT_EQ(first.prefs().Path(), Prefs::DefaultPath()) << "the stored file, unless told otherwise";
    // Points the first engine at the test's folder before anything is saved, so the save below
    // does not go to the default path.
    ASSERT_TRUE(first.OpenPrefs(folder.path / "prefs.json"));
    {
        // Makes the first engine current until the end of the block; Prefs::Current inside it is
        // that engine's store.
        Engine::Scope scope(first);
        Prefs::Current().SetString("who", "first");
        ASSERT_TRUE(Prefs::Current().Save());
    }
    EXPECT_EQ(Prefs(folder.path / "prefs.json").GetString("who"), "first");
    {
        Engine::Scope scope(second);
        EXPECT_FALSE(Prefs::Current().HasKey("who")) << "another engine's store";
    }
    // The accessor must hand out the same object each time, or values set through one call would
    // be missing from the next.
    EXPECT_EQ(&first.prefs(), &first.prefs());

    LogCapture errors(LogLevel::Error);
    Prefs& detached = Prefs::Current();
    detached.SetString("who", "nobody");
    EXPECT_FALSE(Prefs::Current().HasKey("who")) << "with no engine nothing is kept";
    EXPECT_FALSE(detached.Save()) << "and nothing is written";
}

}  // namespace
}  // namespace engine
