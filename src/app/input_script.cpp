/*
 * Turns script text into events sorted by frame and hands out those of one frame. Load reads a
 * file and passes its text to Parse, which cuts it into lines, splits each line into words and
 * fills one ScriptEvent from them according to the action word. The first bad line ends the parse
 * with a message and no script. EventsAt does a binary search, so it relies on the order Parse
 * leaves in the public event list.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {
namespace {

// The views point into the caller's text, so they are valid only as long as it is. Counting '\r'
// as a blank lets files with CRLF line ends parse like the others.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Words from `first` up to (not including) `last`, joined by single spaces: names such as
// "Mouse X" have spaces in them.
std::string Join(const std::vector<std::string_view>& w, std::size_t first, std::size_t last) {
    std::string out;
    for (std::size_t i = first; i < last && i < w.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += w[i];
    }
    return out;
}

// The whole word must be used up: "12x" fails although from_chars has already stored 12 in out, so
// out means nothing after false. A leading '+' fails too.
bool ParseInt(std::string_view s, int& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan"; the isfinite test keeps them out of axis values,
// positions and time limits.
bool ParseFloat(std::string_view s, float& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

std::optional<engine::Key> KeyFromName(std::string_view name) {
    // Starts at 1, so the key with value 0 can't be named in a script.
    for (int k = 1; k < engine::kKeyCount; ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (engine::KeyName(key) == name) return key;
    }
    return std::nullopt;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    InputScript script;
    int line_number = 0;
    std::size_t pos = 0;
    // With <=, empty text still makes one pass, finds no words and gives an empty script rather
    // than an error.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t line_start = pos;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        // The cut comes before the split, so key, button, axis, text and screenshot names can't
        // contain '#'. Only wait goes back to the uncut line.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Returning nullopt lets each check set the message and leave Parse in one statement;
        // events gathered so far are dropped with the local script.
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(line_number) + ": " + what;
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = line_number;
        if (!ParseInt(w[0], e.frame) || e.frame < 1) return fail("a line starts with its frame number (1 or more)");
        if (w.size() < 2) return fail("an action follows the frame number");
        const std::string_view action = w[1];
        auto up_down = [&](std::string_view s) -> std::optional<ScriptEvent::Action> {
            if (s == "down") return ScriptEvent::Action::Down;
            if (s == "up") return ScriptEvent::Action::Up;
            return std::nullopt;
        };
        if (action == "key" || action == "button") {
            if (w.size() < 4) return fail(std::string(action) + " takes down|up and a name");
            const auto a = up_down(w[2]);
            if (!a) return fail("expected down or up, not '" + std::string(w[2]) + "'");
            e.kind = action == "key" ? ScriptEvent::Kind::Key : ScriptEvent::Kind::Button;
            e.action = *a;
            e.name = Join(w, 3, w.size());
            // Only key names are checked here; an unknown button or axis name passes the parse.
            if (e.kind == ScriptEvent::Kind::Key && !KeyFromName(e.name)) return fail("unknown key '" + e.name + "'");
        } else if (action == "axis") {
            if (w.size() < 4) return fail("axis takes a name and a value");
            e.kind = ScriptEvent::Kind::Axis;
            e.action = ScriptEvent::Action::Set;
            // The last word is the value and all words between are the name: "85 axis Mouse X 2.5"
            // has five words, so words 2 and 3 give "Mouse X" and word 4 gives 2.5.
            e.name = Join(w, 2, w.size() - 1);
            if (!ParseFloat(w.back(), e.value)) return fail("not a number: '" + std::string(w.back()) + "'");
        } else if (action == "pointer") {
            if (w.size() != 5 && w.size() != 6) return fail("pointer takes down|move|up, x, y and an optional id");
            e.kind = ScriptEvent::Kind::Pointer;
            if (w[2] == "move")
                e.action = ScriptEvent::Action::Move;
            else if (const auto a = up_down(w[2]))
                e.action = *a;
            else
                return fail("expected down, move or up, not '" + std::string(w[2]) + "'");
            if (!ParseFloat(w[3], e.x) || !ParseFloat(w[4], e.y)) return fail("pointer position needs two numbers");
            // Without a sixth word pointer_id keeps its default 0, the mouse.
            if (w.size() == 6 && (!ParseInt(w[5], e.pointer_id) || e.pointer_id < 0))
                return fail("pointer id is a whole number, 0 or more");
        } else if (action == "text") {
            if (w.size() < 3) return fail("text takes the characters to type");
            e.kind = ScriptEvent::Kind::Text;
            // Words are joined again with single spaces, so a run of blanks or a tab in the script
            // is typed as one space.
            e.name = Join(w, 2, w.size());
        } else if (action == "screenshot") {
            if (w.size() < 3) return fail("screenshot takes a file name");
            e.kind = ScriptEvent::Kind::Screenshot;
            e.name = Join(w, 2, w.size());
        } else if (action == "wait") {
            // The text is quoted: it may hold spaces and '#' is part of it, so read the raw line.
            const std::string_view full = text.substr(line_start, end - line_start);
            const std::size_t open = full.find('"');
            // When there is no opening quote, close becomes npos as well; searching from open + 1
            // would wrap round to 0 and scan from the start.
            const std::size_t close = open == std::string_view::npos ? open : full.find('"', open + 1);
            if (w.size() < 3 || w[2] != "log" || open == std::string_view::npos || close == std::string_view::npos)
                return fail("wait takes log, a quoted text and a limit in seconds: wait log \"joined room\" 60");
            e.kind = ScriptEvent::Kind::Wait;
            // For wait log "joined room" 60 the quotes are 12 characters apart, so 11 are taken,
            // with inner spaces kept exactly as written.
            e.name = std::string(full.substr(open + 1, close - open - 1));
            if (e.name.empty()) return fail("wait log needs a text to look for");
            std::string_view rest = full.substr(close + 1);
            // A comment is cut only after the closing quote, which leaves a '#' inside the quoted
            // text alone.
            if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
            const std::vector<std::string_view> tail = Words(rest);
            if (tail.size() != 1 || !ParseFloat(tail[0], e.value) || e.value <= 0)
                return fail("wait log \"" + e.name + "\" needs a limit in seconds (more than 0) after the text");
        } else if (action == "spawn") {
            // Exactly six words are required, so unlike the names above an object name here is a
            // single word.
            if (w.size() != 6 || !ParseFloat(w[3], e.x) || !ParseFloat(w[4], e.y) || !ParseFloat(w[5], e.z))
                return fail("spawn takes an object name and x y z");
            e.kind = ScriptEvent::Kind::Spawn;
            e.name = std::string(w[2]);
        } else if (action == "weapon") {
            // The weapon number travels in pointer_id, so code handling a Weapon event must read
            // it from there.
            if (w.size() != 3 || !ParseInt(w[2], e.pointer_id) || e.pointer_id < 0) return fail("weapon takes a weapon number");
            e.kind = ScriptEvent::Kind::Weapon;
        } else if (action == "quit") {
            if (w.size() != 2) return fail("quit takes nothing");
            e.kind = ScriptEvent::Kind::Quit;
        } else {
            return fail("unknown action '" + std::string(action) + "'");
        }
        script.events.push_back(std::move(e));
        if (end == text.size()) break;
    }
    // Lines may stand in any frame order in the file. The sort must be stable, or a key's down and
    // up in the same frame could change places.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string inner;
    auto script = Parse(text.str(), inner);
    // The caller's error is written only on failure; after a success it keeps whatever it held
    // before.
    if (!script) error = path + ": " + inner;
    return script;
}

// The pointers refer to elements of events, so changing that list invalidates them. With frames
// 10, 70, 70, 85, asking for 70 starts at the second event and collects two; asking for 71 lands
// on 85 and returns nothing.
std::vector<const ScriptEvent*> InputScript::EventsAt(int frame) const {
    std::vector<const ScriptEvent*> out;
    auto it = std::lower_bound(events.begin(), events.end(), frame,
                               [](const ScriptEvent& e, int f) { return e.frame < f; });
    for (; it != events.end() && it->frame == frame; ++it) out.push_back(&*it);
    return out;
}

}  // namespace app
