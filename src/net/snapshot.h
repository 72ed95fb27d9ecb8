// The snapshot a late joiner receives: every live object of the room (creation data, owner and
// last stream states) and the buffered calls, as one zstd frame of length-prefixed server
// messages. The server cuts the frame into SnapshotPart messages and paces them by what the
// joiner acknowledges; block rooms repeat the same paths and rotations, so the frame is small.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/value.h"

struct ZSTD_DCtx_s;

namespace net {

// Collects encoded server messages and compresses them into one frame.
class SnapshotWriter {
public:
    void Add(std::span<const std::uint8_t> message);
    std::uint32_t items() const { return items_; }
    // The compressed frame of everything added.
    Bytes Finish() const;

private:
    Bytes raw_;
    std::uint32_t items_ = 0;
};

// Takes the pieces of one frame in order and gives back the messages it holds.
class SnapshotReader {
public:
    SnapshotReader();
    ~SnapshotReader();
    SnapshotReader(const SnapshotReader&) = delete;
    SnapshotReader& operator=(const SnapshotReader&) = delete;

    // Appends every message completed by this piece to out. False when the frame is corrupt, a
    // message is over the reliable message limit, or bytes follow the end of the frame.
    bool Feed(std::span<const std::uint8_t> piece, std::vector<Bytes>& out);
    // The frame has ended and no message is left half read.
    bool finished() const { return ended_ && pending_.empty(); }

private:
    bool TakeMessages(std::vector<Bytes>& out);

    ZSTD_DCtx_s* stream_;
    Bytes pending_;  // decompressed bytes of a message not yet complete
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace net
