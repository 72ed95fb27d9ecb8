// Linked into every test program: before any test runs, the user's config, data and cache folders
// are pointed into a fresh temporary folder (removed at exit), so that no test, with or without a
// TestWorld, reads or writes the files of the person running the tests.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

struct TestSandbox {
    std::string dir;
    TestSandbox() {
        if (const char* existing = std::getenv("ORVIK_TEST_SANDBOX")) {
            dir = existing;
            return;
        }
        std::string templ = (std::filesystem::temp_directory_path() / "orvik-test-XXXXXX").string();
        if (!mkdtemp(templ.data())) return;
        dir = templ;
        setenv("ORVIK_TEST_SANDBOX", dir.c_str(), 1);
        setenv("ORVIK_CONFIG_DIR", (dir + "/config").c_str(), 1);
        setenv("ORVIK_DATA_DIR", (dir + "/data").c_str(), 1);
        setenv("ORVIK_CACHE_DIR", (dir + "/cache").c_str(), 1);
        owner = true;
    }
    ~TestSandbox() {
        if (!owner) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    bool owner = false;
};

TestSandbox g_sandbox;

}  // namespace
