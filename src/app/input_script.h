// InputScript: a timeline of input and screenshots for automated play (`orvik --script FILE`).
//
// One event per line: the frame it happens before (counting from 1), an action, its
// arguments. Blank lines and everything after '#' are ignored. Names may hold single spaces
// ("Mouse X"): a name runs to the end of the line, or up to an axis's value. Actions:
//
//   <frame> key down|up <Key>          a keyboard key, by name: A..Z, Digit0..Digit9, Space,
//                                      Escape, Return, Tab, Backspace, UpArrow, DownArrow,
//                                      LeftArrow, RightArrow, LeftShift, LeftControl, F1..F12
//   <frame> button down|up <Name>      a virtual button ("Fire", "Jump", ...)
//   <frame> axis <Name> <value>        a virtual axis, -1..1; "Mouse X" and "Mouse Y" are
//                                      mouse motion and last that one frame
//   <frame> pointer down|move|up <x> <y> [id]
//                                      a pointer at window pixels from the top-left corner;
//                                      id 0 (the default) is the mouse, other ids are touches
//   <frame> screenshot <file>          saves that frame as PNG
//   <frame> wait log "<text>" <seconds>
//                                      pauses the script there (frames keep running) until
//                                      a log line contains the text, seen since the start;
//                                      when that many real seconds pass first, the run stops
//                                      with an error naming the wait and exits non-zero.
//                                      Later frame numbers count on from the frame it ends in
//   <frame> spawn <Name> <x> <y> <z>   development: a local copy of catalogue object Name at
//                                      that point (what offline spawning makes), so that a
//                                      scripted run can set up a scene of props
//   <frame> weapon <n>                 development: the local player takes weapon n in hand
//                                      (9 is the gravity gun)
//   <frame> quit                       stops after that frame
//
// Scripts that depend on the world outside (a server answering, another client arriving)
// wait for what it logs instead of counting frames: a loaded machine may draw a few frames a
// second.
//
// Example:
//   10 key down W
//   70 key up W
//   80 pointer down 640 360
//   81 pointer up 640 360
//   85 axis Mouse X 2.5
//   90 screenshot after-walk.png
//   100 wait log "joined room" 60
//   101 screenshot in-room.png
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace app {

struct ScriptEvent {
    enum class Kind { Key, Button, Axis, Pointer, Text, Screenshot, Wait, Quit, Spawn, Weapon };
    enum class Action { Down, Up, Move, Set, None };

    int frame = 1;
    Kind kind = Kind::Quit;
    Action action = Action::None;
    std::string name;  // key, button or axis name; screenshot file; the text a wait looks for
    float value = 0;   // axis value; a wait's limit in seconds
    int line = 0;      // in the script file, for error messages
    float x = 0, y = 0, z = 0;
    int pointer_id = 0;
};

struct InputScript {
    std::vector<ScriptEvent> events;  // in frame order (stable for equal frames)

    // Parses the text; on the first bad line gives nullopt and "line N: what is wrong".
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    // Reads and parses a file; the error names the file.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // The events of one frame, in file order.
    std::vector<const ScriptEvent*> EventsAt(int frame) const;
    int LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// The key of a name as engine::KeyName spells it ("W", "Space", "Digit1"); nullopt for
// anything else.
std::optional<engine::Key> KeyFromName(std::string_view name);

}  // namespace app
