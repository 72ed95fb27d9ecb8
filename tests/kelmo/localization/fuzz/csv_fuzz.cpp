// libFuzzer target for the localization CSV reader: any bytes read without a crash, a hang or a
// sanitizer report, and what it reads obeys the reader's own rules.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "kelmo/localization/csv_reader.h"

using Kelmo::Localization::CSVReader;

namespace {

void WriteSeeds(const std::string& dir) {
    std::filesystem::create_directories(dir);
    const char* seeds[] = {
        "Keys,English,Russian\r\nplay_btn,Play,\"Hello, world\"\r\ncount,12,1.5\r\n",
        "Keys,English\n\rq,\"say \"\"hi\"\"\"\nn,\"two\nlines\"\n,skipped\n",
        "Keys,English\na,\"open\n",
    };
    int n = 0;
    for (const char* seed : seeds) {
        const std::string path = dir + "/seed_" + std::to_string(n++);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputs(seed, f);
            std::fclose(f);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto rows = CSVReader::Read(text);
    if (rows) {
        for (const CSVReader::Row& row : *rows)
            for (const auto& [name, value] : row) (void)CSVReader::ToText(value);
    } else if (rows.error().message.empty()) {
        std::abort();  // an error always says why
    }
    // A line always has at least one cell, even an empty one.
    if (CSVReader::SplitCells(text).empty()) std::abort();
    return 0;
}
