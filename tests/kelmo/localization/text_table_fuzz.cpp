// libFuzzer target: arbitrary bytes as a downloaded or shipped text table. The first byte picks
// the form (JSON or XML); parsing gives a table or an InvalidData error that says what is wrong,
// never a crash or an exception.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/localization_text.h"

namespace {

using Kelmo::Localization::LocalizationText;
using Kelmo::TextFormat;

constexpr TextFormat kForms[] = {TextFormat::JsonSingleRoot, TextFormat::JsonSeveralRoot, TextFormat::XmlSingleRoot,
                                 TextFormat::XmlSeveralRoot};

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

void WriteSeed(const std::string& dir, const std::string& name, char form, const std::string& text) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << form << text;
}

void WriteSeeds(const std::string& dir) {
    if (const char* source = std::getenv("ORVIK_SOURCE_DIR")) {
        std::ifstream in(std::string(source) + "/assets/localization/Textenglish.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        WriteSeed(dir, "english", 0, text.str());
    }
    WriteSeed(dir, "json", 1, R"({"data": [{"key": "play_btn", "text": "Play"}, {"key": "x", "text": null}]})");
    WriteSeed(dir, "xml", 2,
              R"(<LocalizationText><data><String key="play_btn" text="Play"/><String key="q" text="&amp;"/></data></LocalizationText>)");
}

}  // namespace

// The parsers log nothing; lookups do, and the framework's log is not linked in here.
void Kelmo::KelmoDebugExtensions::Error(KelmoDebug, std::string_view) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const TextFormat form = kForms[data[0] % std::size(kForms)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto table = LocalizationText::Parse(text, form, "English");
    if (!table) Check(!table.error().message.empty(), "an error that says nothing");
    return 0;
}
