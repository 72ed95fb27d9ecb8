/*
 * Tests the Linux desktop device: its folders, its stored id, which addresses it opens and what it
 * reports about the host. TestDevice supplies a made-up environment and a launcher that only
 * records, so folders fall inside a TempFolder and no browser starts. LogCapture counts the
 * messages of one level, since several failures are reported by a warning and a fallback value.
 * The xdg-open tests go past the recorder and call LaunchWithXdgOpen directly under a changed
 * PATH, which affects the whole process while it lasts.
 */
#include "engine/device/desktop_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "orvik/version.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    TempFolder() {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
        // writable buffer and not a literal.
        std::string pattern = (fs::temp_directory_path() / "orvik-device-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error_code remove_all reports errors instead of throwing, which must not happen
        // in a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Collects messages of one level from construction to destruction. The listener holds this, so a
// capture must not be copied or moved, and it has to be removed before messages goes away.
struct LogCapture {
    explicit LogCapture(LogLevel level) {
        id = Log::AddListener([this, level](const LogEntry& entry) {
            if (entry.level == level) messages.push_back(entry.message);
        });
    }
    ~LogCapture() { Log::RemoveListener(id); }
    Log::ListenerId id;
    std::vector<std::string> messages;
};

// Returns a lookup that owns its table. A name not in it reads as unset and does not fall back to
// the real environment, so the machine's settings cannot leak into a test.
EnvLookup FakeEnv(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which then fails
// the caller's comparison.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A device whose folders live in a temp folder and whose browser launches are only recorded.
struct TestDevice {
    explicit TestDevice(const fs::path& root)
        : device(DesktopDevice::Options{
              FakeEnv({{"ORVIK_DATA_DIR", (root / "data").string()},
                       {"ORVIK_CACHE_DIR", (root / "cache").string()},
                       {"HOME", (root / "home").string()},
                       {"LANG", "ru_RU.UTF-8"}}),
              [this](const std::string& url) {
                  // Records the address and reports success, as a launcher that started a browser
                  // would.
                  launched.push_back(url);
                  return true;
              }}) {}
    // Declared before device so that it exists before, and outlives, the device whose launcher
    // writes to it.
    std::vector<std::string> launched;
    DesktopDevice device;
};

TEST(DesktopDevice, FoldersFollowTheOverriddenEnvironment) {
    TempFolder temp;
    TestDevice test(temp.path);
    const DesktopDevice& device = test.device;
    EXPECT_EQ(device.StorageRoot(), temp.path / "data");
    EXPECT_EQ(device.PersistentDataPath(), temp.path / "data" / "Orvik");
    EXPECT_EQ(device.MapSavesPath(), temp.path / "data" / "Orvik" / "SavesMaps");
    EXPECT_EQ(device.CachePath(), temp.path / "cache" / "Orvik");
    // Only the "ru" of "ru_RU.UTF-8" decides the language; region and encoding play no part.
    EXPECT_EQ(device.DeviceLanguage(), (Language{"ru", "Russian"}));
    EXPECT_FALSE(fs::exists(temp.path / "data"));  // looking creates nothing
}

TEST(DesktopDevice, UniqueIdIsMadeOnceAndKept) {
    TempFolder temp;
    // This device is gone at the end of the statement, so the second one below can know the id
    // only from the file.
    std::string id = TestDevice(temp.path).device.UniqueDeviceId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // A UUID has 32 hex digits without its hyphens, and the version digit follows the first 8 + 4,
    // at index 12.
    EXPECT_EQ(id[12], '4') << "a random (version 4) UUID: " << id;

    TestDevice second(temp.path);
    EXPECT_EQ(second.device.UniqueDeviceId(), id);
    EXPECT_EQ(second.device.UniqueDeviceId(), id);

    TempFolder other;
    // A new data folder on the same machine gives a new id, so the id is not derived from the
    // hardware.
    EXPECT_NE(TestDevice(other.path).device.UniqueDeviceId(), id);
}

TEST(DesktopDevice, MalformedIdFileIsReplaced) {
    TempFolder temp;
    const fs::path id_file = temp.path / "data" / "Orvik" / "device_id";
    fs::create_directories(id_file.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // device reads it.
    std::ofstream(id_file) << "not an id";

    LogCapture warnings(LogLevel::Warning);
    std::string id = TestDevice(temp.path).device.UniqueDeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(warnings.messages.size(), 1u);
    // The stored form is the id and a newline, and the next line shows that the newline is not
    // read back as part of the id.
    EXPECT_EQ(ReadFile(id_file), id + "\n");
    EXPECT_EQ(TestDevice(temp.path).device.UniqueDeviceId(), id);
}

TEST(DesktopDevice, UnwritableIdFolderStillGivesAStableIdForTheRun) {
    TempFolder temp;
    // A plain file in the folder's place makes creating the folder fail even for root, whom
    // permission bits would not stop.
    std::ofstream(temp.path / "data") << "a file where the data folder should be";
    TestDevice test(temp.path);
    LogCapture warnings(LogLevel::Warning);
    std::string id = test.device.UniqueDeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(test.device.UniqueDeviceId(), id);
    // Two calls but one warning: the second call answers from memory and does not try the file
    // again.
    EXPECT_EQ(warnings.messages.size(), 1u);
}

TEST(DesktopDevice, OpenUrlPassesOnlyHttpAddresses) {
    // Covers other schemes, a missing host, blanks and line breaks, a leading dash that a program
    // could take for an option, and a bare path.
    const char* const kRefused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/file",
        "mailto:someone@example.org",
        "http://",
        "https:///path-without-host",
        "http:example.org",
        "httpx://example.org",
        " https://example.org",
        "https://example.org/a b",
        "https://example.org/\nsecond line",
        "-https://example.org",
        "/usr/bin/xterm",
    };
    // The scheme is matched without regard to case, and characters special to a shell are allowed,
    // since the address is passed on without one.
    const char* const kAccepted[] = {
        "http://example.org",
        "https://example.org/path?q=1&x=$(id)#frag",
        "HTTPS://EXAMPLE.ORG",
    };
    TempFolder temp;
    TestDevice test(temp.path);
    for (const char* url : kRefused) {
        SCOPED_TRACE(url);
        // Made anew for each address, so every refusal has to log exactly one warning of its own.
        LogCapture warnings(LogLevel::Warning);
        EXPECT_FALSE(test.device.OpenUrl(url));
        EXPECT_EQ(warnings.messages.size(), 1u);
    }
    EXPECT_TRUE(test.launched.empty());
    for (const char* url : kAccepted) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(test.device.OpenUrl(url));
        ASSERT_FALSE(test.launched.empty());
        // The address arrives as it was given, capitals included.
        EXPECT_EQ(test.launched.back(), url);
    }
}

// Sets PATH for the duration of a test.
struct ScopedPath {
    explicit ScopedPath(const std::string& value) {
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // that follows.
        if (const char* old = std::getenv("PATH")) saved = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", saved.c_str(), 1); }
    std::string saved;
};

TEST(DesktopDevice, XdgOpenGetsTheAddressAsOneArgumentWithNoShell) {
    TempFolder temp;
    const fs::path record = temp.path / "argv";
    const fs::path injected = temp.path / "injected";
    // Stands in for xdg-open: writes its arguments, one per line, then renames into place so the
    // test never reads half a file.
    {
        // The block closes the script before it is run; Linux refuses to execute a file that is
        // still open for writing.
        std::ofstream script(temp.path / "xdg-open");
        // Writes the argument count first, then each argument, so an address split in two would
        // show both as a 2 and as extra lines.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(temp.path / "xdg-open", fs::perms::owner_all);
    // Characters a shell would act on; all of them may appear in a URL OpenUrl accepts.
    const std::string url = "https://example.org/?a=1;touch${IFS}" + injected.string() + "&b=$(id)|`id`'\"";
    // LaunchWithXdgOpen is called directly below, so this confirms that OpenUrl would let such an
    // address through.
    ASSERT_TRUE(IsOpenableUrl(url));

    {
        ScopedPath path(temp.path.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
        ASSERT_TRUE(LaunchWithXdgOpen(url));
    }
    // The launcher is detached; wait for its record (generous, only to absorb a slow machine).
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after about 5 seconds (500 times 10 ms). If no record appeared, ReadFile
    // returns an empty string and this check fails.
    EXPECT_EQ(ReadFile(record), "1\n" + url + "\n");
    // A shell would have run the touch in the address and created this file; ${IFS} stands in for
    // the space that an accepted address may not contain.
    EXPECT_FALSE(fs::exists(injected));
}

TEST(DesktopDevice, MissingXdgOpenIsReportedNotFatal) {
    TempFolder temp;
    ScopedPath path(temp.path.string());  // no xdg-open in it
    LogCapture warnings(LogLevel::Warning);
    // A missing program has to show in the return value, although the launcher itself runs
    // detached.
    EXPECT_FALSE(LaunchWithXdgOpen("https://example.org"));
    EXPECT_EQ(warnings.messages.size(), 1u);
}

TEST(DesktopDevice, ToastGoesToTheLog) {
    TempFolder temp;
    TestDevice test(temp.path);
    LogCapture info(LogLevel::Info);
    test.device.ShowToast("Map saved");
    test.device.Vibrate();
    // The whole list is compared, so Vibrate must add nothing at Info level.
    EXPECT_EQ(info.messages, std::vector<std::string>{"ShowToastMessage: Map saved"});
}

TEST(DesktopDevice, DescribesTheHost) {
    TempFolder temp;
    TestDevice test(temp.path);
    const Device& device = test.device;
    EXPECT_TRUE(device.IsDesktop());
    EXPECT_FALSE(device.IsMobile());
    EXPECT_EQ(device.PlatformName(), "Linux");
    EXPECT_FALSE(device.NativeCallsAvailable());
    EXPECT_EQ(device.ApplicationVersion(), orvik::kVersion);
    EXPECT_EQ(device.ApplicationIdentifier(), orvik::kIdentifier);
    EXPECT_GE(device.ProcessorCount(), 1);
    // Zero is accepted here, unlike for the processor count and the memory size.
    EXPECT_GE(device.ProcessorFrequencyMhz(), 0);
    EXPECT_GT(device.SystemMemoryMb(), 0);
    // rfind with position 0 looks only at the start, so this means "begins with Linux".
    EXPECT_EQ(device.OperatingSystem().rfind("Linux", 0), 0u) << device.OperatingSystem();
    device.InternetReachable();  // any answer, but it must return
}

TEST(Device, CurrentCanBeReplacedAndRestored) {
    TempFolder temp;
    // The launcher may be null because this test opens no address.
    auto installed = std::make_unique<DesktopDevice>(
        DesktopDevice::Options{FakeEnv({{"ORVIK_DATA_DIR", temp.path.string()}}), nullptr});
    // Taken before the move below, which leaves installed empty.
    Device* expected = installed.get();
    // SetCurrent takes ownership of the new device and hands back the old one, which has to be
    // kept alive to be restored.
    std::unique_ptr<Device> previous = Device::SetCurrent(std::move(installed));
    EXPECT_EQ(&Device::Current(), expected);
    EXPECT_EQ(Device::Current().StorageRoot(), temp.path);
    // Puts the earlier device back so that later tests in the process do not see one pointing at a
    // deleted folder.
    Device::SetCurrent(std::move(previous));
    EXPECT_NE(Device::Current().StorageRoot(), temp.path);
}

}  // namespace
}  // namespace engine
