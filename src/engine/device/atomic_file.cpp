/*
 * Writes a uniquely named temporary file beside the target, flushes and closes it, and renames it
 * into place, so the target's name leads to either the old or the new contents. Failures up to the
 * rename come back as an IoError.
 */
#include "engine/device/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

std::string Describe(const char* what, const std::filesystem::path& path, int error_number) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error_number);
}

math::Error Failure(std::string error) { return math::Error{math::ErrorCode::IoError, std::move(error)}; }

// Best effort: makes the rename itself durable. Some file systems refuse fsync on a folder.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

math::Result<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent path; "." stands for the current folder.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Failure("cannot create folder " + folder.string() + ": " + ec.message());

    // Rename cannot cross file systems, hence the same folder.
    std::string pattern = (folder / (path.filename().string() + ".tmp-XXXXXX")).string();
    // mkostemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> temp_name(pattern.begin(), pattern.end());
    temp_name.push_back('\0');
    int fd = ::mkostemp(temp_name.data(), O_CLOEXEC);
    if (fd < 0) return Failure(Describe("cannot create a temporary file in", folder, errno));
    const std::filesystem::path temp_path(temp_name.data());

    // Takes errno by value, because close and unlink may change it.
    auto abandon = [&](const char* what, int error_number) {
        ::close(fd);
        ::unlink(temp_path.c_str());
        return Failure(Describe(what, temp_path, error_number));
    };

    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write", errno);
        }
        // A write may be partial: if 4 of 10 bytes went out, the loop continues with the other 6.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Flushing must precede the rename, or a crash could leave the new name on incomplete data.
    if (::fsync(fd) != 0) return abandon("cannot flush", errno);
    // The descriptor must not be closed twice, so abandon is not used from here on.
    if (::close(fd) != 0) {
        int error_number = errno;
        ::unlink(temp_path.c_str());
        return Failure(Describe("cannot close", temp_path, error_number));
    }
    if (::rename(temp_path.c_str(), path.c_str()) != 0) {
        int error_number = errno;
        ::unlink(temp_path.c_str());
        return Failure(Describe("cannot replace", path, error_number));
    }
    SyncFolder(folder);
    return {};
}

}  // namespace engine
