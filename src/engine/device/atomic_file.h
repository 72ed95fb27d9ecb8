// Replacing a file so that a crash, a full disk or a read-only folder never leaves it half written:
// the new contents go to a temporary file in the same folder, are flushed to the disk, and only
// then renamed over the old file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct FileWriteResult {
    bool ok = false;
    std::string error;  // what failed and why, for the log; empty when ok

    explicit operator bool() const { return ok; }
};

// Writes `contents` to `path` atomically, creating the parent folder when missing. On failure the
// old file (if any) is untouched and no temporary file is left behind.
FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace engine
