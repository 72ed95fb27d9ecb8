/*
 * Turns a run of messages into one zstd frame and reads such a frame back from pieces of any size.
 * Writing only appends to a raw buffer, and compression happens in one go at the end. Reading
 * decompresses each piece into a pending buffer, from which the complete messages are peeled while
 * an unfinished tail waits for the next piece. A failure is permanent, so a reader serves a single
 * frame.
 */
#include "net/snapshot.h"

#include <zstd.h>

#include "net/protocol.h"
#include "net/wire.h"

namespace net {
namespace {

// Fast over ratio: the server compresses on its one thread while the room goes on.
constexpr int kCompressionLevel = 1;
// A joiner never needs more window memory than this to read a frame (8 MiB).
constexpr int kMaxWindowLog = 23;

}  // namespace

// The message must not be empty, because the reader rejects a length of 0 and fails the whole
// frame with it.
void SnapshotWriter::Add(std::span<const std::uint8_t> message) {
    WireWriter w(raw_);
    w.Blob(message);
    ++items_;
}

Bytes SnapshotWriter::Finish() const {
    // The bound covers the worst case of incompressible data, so the buffer is cut to the real
    // size afterwards. An empty result means that compression failed, since even zero messages
    // give a non-empty frame.
    Bytes frame(ZSTD_compressBound(raw_.size()));
    const std::size_t size = ZSTD_compress(frame.data(), frame.size(), raw_.data(), raw_.size(),
                                           kCompressionLevel);
    frame.resize(ZSTD_isError(size) ? 0 : size);
    return frame;
}

SnapshotReader::SnapshotReader() : stream_(ZSTD_createDCtx()) {
    ZSTD_DCtx_setParameter(stream_, ZSTD_d_windowLogMax, kMaxWindowLog);
}

SnapshotReader::~SnapshotReader() { ZSTD_freeDCtx(stream_); }

bool SnapshotReader::Feed(std::span<const std::uint8_t> piece, std::vector<Bytes>& out) {
    // An empty piece after the end is harmless and returns true.
    if (failed_ || (ended_ && !piece.empty())) return false;
    ZSTD_inBuffer in{piece.data(), piece.size(), 0};
    std::uint8_t chunk[64 * 1024];
    // Using up the input is not enough to stop, since the decoder may still hold output that did
    // not fit the chunk.
    while (in.pos < in.size || !ended_) {
        ZSTD_outBuffer o{chunk, sizeof chunk, 0};
        const std::size_t rc = ZSTD_decompressStream(stream_, &o, &in);
        if (ZSTD_isError(rc)) return !(failed_ = true);
        pending_.insert(pending_.end(), chunk, chunk + o.pos);
        if (!TakeMessages(out)) return !(failed_ = true);
        if (rc == 0) {
            ended_ = true;
            if (in.pos < in.size) return !(failed_ = true);
            break;
        }
        if (o.pos < o.size && in.pos == in.size) break;  // needs the next piece
    }
    return true;
}

bool SnapshotReader::TakeMessages(std::vector<Bytes>& out) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        // varint length, then the message
        std::uint64_t length = 0;
        std::size_t i = at;
        int shift = 0;
        bool complete = false;
        while (i < pending_.size() && shift < 35) {
            const std::uint8_t b = pending_[i++];
            length |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            shift += 7;
            if (!(b & 0x80)) {
                complete = true;
                break;
            }
        }
        if (!complete) {
            if (shift >= 35) return false;
            break;
        }
        // The limit is checked before waiting for the body, so a huge announced length cannot make
        // pending_ grow towards it.
        if (length == 0 || length > kMaxReliableMessage) return false;
        if (pending_.size() - i < length) break;
        out.emplace_back(pending_.begin() + static_cast<std::ptrdiff_t>(i),
                         pending_.begin() + static_cast<std::ptrdiff_t>(i + length));
        at = i + length;
    }
    // Erasing once after the loop moves the unfinished tail a single time, however many messages
    // were taken.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

}  // namespace net
