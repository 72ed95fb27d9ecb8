// libFuzzer target: arbitrary bytes through every decoder of outside input, and through the
// server core as messages from players in a room. Whatever the server answers must decode with
// its own decoders and keep to the size bounds, or the run stops with a finding.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "net/clock.h"
#include "net/log.h"
#include "net/orvik_schema.h"
#include "net/protocol.h"
#include "net/server_core.h"
#include "net/stream_batch.h"
#include "net/stream_codec.h"
#include "net/wire.h"

namespace {

using namespace net;

// Two passes run over each input. Decoders hands the raw bytes to the decoders on their own, and
// Server replays the same bytes as timed traffic into a ServerCore built afresh for that call.
// Check is the common way to report: it prints a reason and aborts, which libFuzzer treats as a
// crash and saves the input for. CheckingTransport applies it to what the core sends. WriteSeeds
// runs from the initializer, before the first input, and its files follow the chunk layout that
// Server reads.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

// Takes the place of the network under ServerCore. The checks run inside Send, while the core is
// still on the call stack, so the abort's stack trace leads to the code that produced the bad
// bytes.
class CheckingTransport final : public ServerTransport {
public:
    void Send(ConnectionId, Channel channel, std::span<const std::uint8_t> bytes) override {
        if (channel == Channel::Reliable) {
            Check(bytes.size() <= kMaxReliableMessage, "server message over the size bound");
            Check(DecodeServerMessage(bytes).has_value(), "server sent a message its decoder refuses");
        } else {
            // A datagram has to decode and also carry the server's direction flag; one marked as
            // coming from a client is a finding too.
            Check(bytes.size() <= kMaxDatagram, "server datagram over the size bound");
            auto batch = DecodeStreamBatch(bytes);
            Check(batch.has_value() && batch->from_server, "server sent a datagram its decoder refuses");
        }
    }
    // Closing has no effect here, so later chunks for a connection the core has closed still reach
    // OnReceived.
    void Close(ConnectionId) override {}
    // The reliable queue is reported as empty, so the core never sees a slow reader in this
    // target.
    std::size_t ReliableBacklog(ConnectionId) const override { return 0; }
};

// Set-up messages go in as encoded bytes through OnReceived, the same entry the fuzzed chunks use.
void Feed(ServerCore& core, ConnectionId c, const ClientMessage& m) {
    const auto bytes = Encode(m);
    core.OnReceived(c, Channel::Reliable, bytes);
}

void Decoders(std::span<const std::uint8_t> input) {
    // Arbitrary input may decode without being what the encoder would write, so the input itself
    // is not compared. The first encoding is compared with the encoding of its own decoded form,
    // and those two must match byte for byte.
    if (auto m = DecodeClientMessage(input)) {
        const auto once = Encode(*m);
        auto again = DecodeClientMessage(once);
        Check(again.has_value(), "a re-encoded client message does not decode");
        Check(Encode(*again) == once, "client message encoding is not stable");
    }
    if (auto m = DecodeServerMessage(input)) {
        const auto once = Encode(*m);
        auto again = DecodeServerMessage(once);
        // The has_value test comes first so that a failed decode is reported instead of
        // dereferenced.
        Check(again.has_value() && Encode(*again) == once, "server message encoding is not stable");
    }
    if (auto batch = DecodeStreamBatch(input)) {
        // Encoded again, one header per object, every stream keeps its latest payload.
        const auto key = [](const StreamEntry& e) { return std::pair{std::uint64_t{e.id} << 16 | e.slot, e.component}; };
        // The key packs the object id above the 16-bit slot, so id 1 with slot 2 becomes 65538,
        // and pairs it with the component. Payloads are copied into vectors because the decoded
        // batches in the callback below are gone when the maps are compared.
        std::map<std::pair<std::uint64_t, std::uint8_t>, std::vector<std::uint8_t>> first, again;
        // A stream that occurs twice in the input batch keeps the later payload, as assign
        // replaces the earlier one.
        for (const StreamEntry& e : batch->entries) first[key(e)].assign(e.payload.begin(), e.payload.end());
        std::uint16_t sequence = batch->sequence;
        // One batch can come back as several datagrams, so the callback gathers them all in one
        // map and the comparison waits until the encoder has returned.
        EncodeStreamBatches(batch->from_server, sequence, batch->entries, [&](std::span<const std::uint8_t> d) {
            Check(d.size() <= kMaxDatagram, "a re-encoded stream datagram is over the size bound");
            auto decoded = DecodeStreamBatch(d);
            Check(decoded.has_value() && decoded->from_server == batch->from_server, "a re-encoded stream datagram does not decode");
            for (const StreamEntry& e : decoded->entries) {
                // The map spans all datagrams of this batch, so a stream repeated in a later
                // datagram is caught as well as one repeated within a single datagram.
                Check(!again.contains(key(e)), "a re-encoded stream datagram repeats a stream");
                again[key(e)].assign(e.payload.begin(), e.payload.end());
            }
        });
        Check(first == again, "stream entries change when encoded again");
    }
    // Reads a Value from the first byte, with no message type before it. The result is dropped
    // because the reading itself is under test.
    WireReader r(input);
    (void)r.Value();
    StreamReader s(input);
    // The loop relies on the reader either advancing or failing. A round that did neither would
    // never end, and libFuzzer would report a timeout.
    while (!s.failed() && !s.at_end()) {
        (void)s.Rotation();
        (void)s.String();
        (void)s.Int32();
    }
}

// Connection 1 creates the room, 2 joins it and 3 only says hello, so the input starts with a
// master, an ordinary player and a peer outside the room.
void Server(std::span<const std::uint8_t> input) {
    // Time moves only through Advance, so the core's timeouts depend on the input and not on how
    // fast the machine runs.
    ManualClock clock(100);
    CheckingTransport transport;
    ServerLimits limits;
    limits.max_bad_messages = 1 << 30;  // keep the players in the room whatever they send
    ServerCore core(transport, clock, OrvikSchema(), limits);
    const char* version = "Fuzz";
    for (ConnectionId c : {1u, 2u, 3u}) {
        core.OnConnected(c);
        Feed(core, c, Hello{kProtocolVersion, version, 0, "P" + std::to_string(c)});
    }
    Feed(core, 1, CreateRoom{"Fuzz", 4, true, true, {{"GameMode", 0}, {"Map", "m"}}, {"Map"}, ""});
    Feed(core, 2, JoinRoom{"Fuzz", ""});
    // Objects the input can refer to: a room object of the master (ids of block 1) and a prop
    // of player 2 (block 2).
    Feed(core, 1, Instantiate{kIdBlockSize, "Vehicles/Car", {}, {}, 0, true, {}});
    Feed(core, 2, Instantiate{2 * kIdBlockSize, "Objects/Barrel", {}, {}, 0, false, {Value::Int32(1)}});
    core.Update();

    // The rest: chunks of [selector][length][bytes]; selector picks the sender and channel, or
    // lets time pass.
    std::size_t at = 0;
    // The selector's bits 0 and 1 pick the sender, bit 2 the channel, and bits 3 to 7 the two
    // special forms, 30 and 31. The bytes 4, 3, a, b, c thus deliver three bytes from connection 1
    // on the unreliable channel.
    while (at < input.size()) {
        const std::uint8_t selector = input[at++];
        // Selectors 248 to 255 let time pass. The next byte counts steps of 0.02 s, so 5 gives 0.1
        // s and 255 gives 5.1 s; at the end of the input a single step is used.
        if ((selector >> 3) == 31) {
            const double dt = at < input.size() ? input[at++] * 0.02 : 0.02;
            clock.Advance(dt);
            core.Update();
            continue;
        }
        // The remainder folds four values onto three connections: 0, 1 and 2 give 1, 2 and 3, and
        // 3 gives 1 again.
        const ConnectionId c = 1 + (selector & 3) % 3;
        const Channel channel = (selector & 4) ? Channel::Unreliable : Channel::Reliable;
        std::size_t length = at < input.size() ? input[at++] : 0;
        // Selectors 240 to 247 take a second length byte, so 1 and 44 mean 300 bytes. Without this
        // form no chunk could exceed 255.
        if ((selector >> 3) == 30 && at < input.size()) length = length * 256 + input[at++];
        // The length is cut to what remains, which subspan requires. It may be zero, and then the
        // core receives an empty message.
        length = std::min(length, input.size() - at);
        core.OnReceived(c, channel, input.subspan(at, length));
        at += length;
    }
    // One last step lets work still pending reach the transport's checks. Then the room's creator
    // drops out, with an update before the shutdown so that its leaving is processed too.
    clock.Advance(0.1);
    core.Update();
    core.OnDisconnected(1);
    core.Update();
    core.Shutdown();
}

// Seeds: one well-formed message of every kind a client sends, so that the fuzzer starts from
// the structure instead of finding it.
void WriteSeeds(const std::string& dir) {
    // The result is not looked at: a directory that already exists is used as it is, and a file
    // that cannot be opened is skipped.
    mkdir(dir.c_str(), 0755);
    std::vector<ClientMessage> messages = {
        Hello{kProtocolVersion, "Fuzz", 3, "Nick"},
        SetNickname{"<b>x</b>"},
        CreateRoom{"R", 10, true, true, {{"GameMode", 2}, {"PvP", true}, {"Password", "p"}}, {"PvP", "Password"}, "p"},
        JoinRoom{"Fuzz", "pw"},
        LeaveRoom{},
        SetProperties{false, 1, {{"Map", "x"}, {"StartTime", 1.5f}}, {{"VehiclesCount", 1}}, {{"Map", Value()}}},
        SetProperties{true, 2, {{"Team", Value::Byte(1)}}, {}, {}},
        SetRoomFlags{false, std::nullopt},
        SetMaster{2},
        Kick{2},
        Instantiate{kIdBlockSize + 1, "Blocks/x1x2x", {1, 2, 3}, {0, 0, 0, 1}, 0, true, {Value::Int32(5)}},
        Destroy{kIdBlockSize},
        RequestOwnership{kIdBlockSize, 0},
        Call{kIdBlockSize, "TakeDamage", Target::All, 0, {10.0f, "x"}},
        Call{1, "StartMiniGame", Target::AllBuffered, 0, {}},
        Call{1, "KickPlayer", Target::Player, 2, {Value::Int32(2)}},
        Ping{1.0},
        RequestIdBlock{3},
        InstantiateMany{{{kIdBlockSize + 2, "Blocks/x1x2x", {1, 2, 3}, {0, 0, 0, 1}, 0, false, {Value::Int32(5)}},
                         {kIdBlockSize + 3, "Objects/Barrel", {}, {0, 0, 0, 1}, 0, false, {}}}},
        StreamKeyframe{7, {{2 * kIdBlockSize, 1, {1, 2, 3}}, {kIdBlockSize, 0, {4}}}},
    };
    int n = 0;
    for (const ClientMessage& m : messages) {
        const auto bytes = Encode(m);
        // Each message is written once for connection 1, the room's creator, and once for
        // connection 2. Selectors 0 and 1 leave bit 2 clear, so both arrive on the reliable
        // channel.
        for (std::uint8_t sender : {0, 1}) {
            std::vector<std::uint8_t> seed = {sender, static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 255))};
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            // A time chunk follows the message: selector 248 and count 5 advance the clock by 0.1
            // s and run an update.
            seed.push_back(31 << 3);
            seed.push_back(5);
            const std::string path = dir + "/seed" + std::to_string(n++);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
    }
    // Every stream entry below shares this payload, one position and one heading.
    StreamWriter w;
    w.Position({1, 2, 3});
    w.Heading(10);
    // Stream datagrams in each form: keyed objects, then the short and the masked component sets
    // of slotted ones (slot 0 is the first object that streams).
    auto entry = [&](ObjectId id, std::uint16_t slot, std::uint8_t component, bool keyed) {
        StreamEntry e;
        e.full_key = keyed;
        e.id = id;
        e.slot = slot;
        e.component = component;
        e.payload = w.bytes();
        return e;
    };
    // Entries with a full key name their object by id. The others leave the id at 0 and rely on
    // the slot.
    const std::vector<std::vector<StreamEntry>> datagrams = {
        {entry(kIdBlockSize, 0, 0, true), entry(kIdBlockSize, 0, 1, true)},
        {entry(0, 0, 0, false), entry(0, 0, 1, false)},
        {entry(0, 0, 3, false), entry(0, 1, 0, false), entry(2 * kIdBlockSize, 0, 9, true)},
    };
    int d_n = 0;
    for (const auto& entries : datagrams) {
        std::uint16_t sequence = static_cast<std::uint16_t>(d_n);
        EncodeStreamBatches(false, sequence, entries, [&](std::span<const std::uint8_t> d) {
            // Selector 4 sets only the channel bit, so the datagram comes from connection 1 on the
            // unreliable channel.
            std::vector<std::uint8_t> seed = {4, static_cast<std::uint8_t>(d.size())};
            seed.insert(seed.end(), d.begin(), d.end());
            const std::string path = dir + "/seed_stream" + std::to_string(d_n++);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        });
    }
}

}  // namespace

// libFuzzer calls this once before the first input. Raising the log level keeps lesser messages
// about malformed input from flooding the output. With the variable set the seeds are written and
// the run still goes on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    net::SetLogLevel(net::LogLevel::Error);
    if (const char* dir = std::getenv("ORVIK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Decoders(input);
    Server(input);
    return 0;
}
