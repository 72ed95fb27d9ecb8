// Names of map saves. A save name is what the player types; a save file name is a name plus
// ".xml" as the list, the "SaveFile" preference and the delete control hand it on. Both come from
// outside (a text field, an editable preference) and must stay plain names inside the saves
// folder.
#pragma once

#include <string>
#include <string_view>

namespace game {

// The longest save name in bytes, well inside what file systems allow for a file name.
inline constexpr std::size_t kMaxSaveNameBytes = 200;

// True for a name that may be written as name + ".xml": no '/' or '\', no control characters,
// at most kMaxSaveNameBytes. The empty name is allowed (it writes ".xml").
bool IsValidSaveName(std::string_view name);

// True for a file name that stays inside the folder: a valid save name's rules, not empty, and
// not "." or "..".
bool IsPlainSaveFileName(std::string_view file_name);

// The characters of str before its first '.' ("" when it begins with '.').
std::string ReadStringWithoutPoint(std::string_view str);

// The part of an object's name before its first '(' (the whole name when it has none), so that a
// created copy "Blockx1x2x(Clone)" saves under its template name.
std::string GetCurrentName(std::string_view name);

}  // namespace game
