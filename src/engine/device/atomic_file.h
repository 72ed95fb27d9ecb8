// Replacing a file so that a crash, a full disk or a read-only folder never leaves it half written:
// the new contents go to a temporary file in the same folder, are flushed to the disk, and only
// then renamed over the old file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "math/result.h"

namespace engine {

// Writes `contents` to `path` atomically, creating the parent folder when missing. On failure the
// old file (if any) is untouched, no temporary file is left behind, and the error says what
// failed and why.
math::Result<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace engine
