// libFuzzer target: arbitrary bytes as an input script (orvik --script). Parsing gives a script or
// an error naming the line; a script's events are in frame order and each is one the runner can
// play.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/input_script.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = app::InputScript::Parse(text, error);
    if (!script) {
        Check(error.rfind("line ", 0) == 0, "an error does not name its line");
        return 0;
    }
    int previous = 1;
    for (const app::ScriptEvent& e : script->events) {
        Check(e.frame >= previous, "events out of frame order");
        previous = e.frame;
        if (e.kind == app::ScriptEvent::Kind::Key) Check(app::KeyFromName(e.name).has_value(), "a key without a name");
        if (e.kind == app::ScriptEvent::Kind::Pointer) Check(e.pointer_id >= 0, "a negative pointer id");
    }
    if (!script->events.empty()) Check(!script->EventsAt(script->LastFrame()).empty(), "the last frame has no events");
    return 0;
}
