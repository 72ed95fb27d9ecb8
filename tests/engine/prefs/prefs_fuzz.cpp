// libFuzzer target: arbitrary bytes as the prefs file. Opening must either load it or move it
// aside and start empty, never crash; a file that loads must save, and what it saves must load
// again and save to the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

// The target links the prefs without the engine core: no engine is ever current here.
engine::Engine* engine::Engine::Current() { return nullptr; }

namespace {

namespace fs = std::filesystem;

fs::path g_dir;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteSeeds(const fs::path& dir) {
    const char* seeds[] = {
        R"({"format": 1, "prefs": {}})",
        R"({"format": 1, "prefs": {"Nick": {"type": "string", "value": "Ann"}, "Volume": {"type": "float", "value": 0.5},
            "Region": {"type": "int", "value": 3}, "Far": {"type": "float", "value": "Infinity"},
            "Odd": {"type": "float", "value": "NaN"}, "Big": {"type": "int", "value": -2147483648}}})",
        R"({"format": 2, "prefs": {}})",
        R"([1, 2, 3])",
    };
    int n = 0;
    for (const char* seed : seeds) {
        std::ofstream out(dir / ("seed" + std::to_string(n++)), std::ios::binary);
        out << seed;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleOutput(false);
    // In memory where there is a tmpfs: every save is flushed to disk, which would be most of
    // the run time on a real disk.
    std::error_code ec;
    std::string pattern = fs::is_directory("/dev/shm", ec) ? "/dev/shm/orvik-prefs-fuzz-XXXXXX"
                                                           : "/tmp/orvik-prefs-fuzz-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
    g_dir = pattern;
    std::atexit([] {
        std::error_code error;
        fs::remove_all(g_dir, error);
    });
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = g_dir / "prefs.json";
    Write(file, data, size);
    {
        engine::Prefs prefs(file);
        if (prefs.Open(file)) {
            Check(prefs.Save(), "a file that loads does not save");
            const std::string once = Read(file);
            engine::Prefs again(file);
            Check(again.Open(file), "a saved file does not load");
            Check(again.Save(), "a reloaded file does not save");
            Check(Read(file) == once, "saving a reloaded file changes it");
        } else {
            Check(!fs::exists(file), "a refused file stays in place");
        }
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_dir, ec)) fs::remove(entry.path(), ec);
    return 0;
}
