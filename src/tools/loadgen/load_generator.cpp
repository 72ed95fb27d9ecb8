/*
 * Loads one or more servers with simulated clients and measures updates, calls, bytes and latency.
 * RunLoad starts the worker threads, waits until the clients are in their rooms, then steps a
 * shared phase that the workers poll. Each worker owns one ENet host and whole rooms, so its peers
 * need no locks; it receives, sends what is due and notes the byte counters when a phase begins.
 * Results stay per worker and are added up after the threads have joined. Latency comes from a
 * send time inside each update, read against a clock start that all workers share.
 */
#include "tools/loadgen/load_generator.h"

#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "net/enet_library.h"
#include "net/enet_peer_tuning.h"
#include "net/protocol.h"
#include "net/region.h"
#include "net/stream_batch.h"

namespace loadgen {
namespace {

using namespace net;
using SteadyTime = std::chrono::steady_clock;

// Setup: connect and join. Warm: streams run until their slots are known everywhere (entries
// carry full keys for the first second). Bytes: streams only, measured. Full: streams and calls,
// measured. Drain: nothing sent, late arrivals still count.
enum Phase { kSetup = 0, kWarm = 1, kBytes = 2, kFull = 3, kDrain = 4, kStop = 5, kPhases = 6 };

// Latency in steps of 20 microseconds up to 2 s; anything slower counts as 2 s.
class Histogram {
public:
    // 1.51 ms falls in step 75, and 5000 ms is held at the last step, 99999. Negative values count
    // as 0.
    void Add(double ms) {
        const auto i = static_cast<std::size_t>(std::clamp(ms / 0.02, 0.0, static_cast<double>(counts_.size() - 1)));
        ++counts_[i];
        ++total_;
    }
    // Every histogram has the same number of steps, so they add up one to one.
    void Merge(const Histogram& o) {
        for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += o.counts_[i];
        total_ += o.total_;
    }
    // Walks up the counts to the step that holds the wanted sample and returns its middle. With 4
    // samples and p = 0.5, want is 2, so the third smallest decides; step 75 reads as 1.51 ms. An
    // empty histogram gives 0.
    double Percentile(double p) const {
        if (total_ == 0) return 0;
        const auto want = static_cast<std::uint64_t>(p * static_cast<double>(total_));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < counts_.size(); ++i) {
            seen += counts_[i];
            if (seen > want) return (static_cast<double>(i) + 0.5) * 0.02;
        }
        // Reached when p is 1, because seen then equals want and does not pass it.
        return 2000;
    }

private:
    // 100000 steps of 0.02 ms make the 2 s range; Add and Percentile use the same step width and
    // must change with it.
    std::vector<std::uint64_t> counts_ = std::vector<std::uint64_t>(100000);
    std::uint64_t total_ = 0;
};

// One instance for the whole run. RunLoad alone moves the phase and the workers raise in_room; it
// lives on RunLoad's stack, which is why the threads are joined before that returns.
struct Shared {
    const LoadOptions& options;
    // A single start for all threads makes times taken by different workers comparable.
    SteadyTime::time_point start = SteadyTime::now();
    std::atomic<int> in_room{0};
    std::atomic<int> phase{kSetup};

    // The 32 bits wrap after about 71 minutes. Receive subtracts in the same unsigned type, so a
    // difference across one wrap still comes out right.
    std::uint32_t MicrosNow() const {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(SteadyTime::now() - start).count());
    }
    double SecondsNow() const { return std::chrono::duration<double>(SteadyTime::now() - start).count(); }
};

// Each worker fills its own, and RunLoad adds the counters after the join. The arrays are indexed
// by phase.
struct Result {
    std::array<std::uint64_t, kPhases> updates_received{};
    std::array<std::uint64_t, kPhases> bytes_received_at{};  // when the phase began
    std::array<std::uint64_t, kPhases> datagrams_received_at{};
    std::array<std::uint64_t, kPhases> bytes_sent_at{};
    std::uint64_t updates_sent = 0;
    // Updates that went out as the second or later one of a peer in a single pass: a sign that the
    // generator itself ran late.
    std::uint64_t updates_bunched = 0;
    std::uint64_t calls_sent = 0;
    std::uint64_t calls_received = 0;
    Histogram latency;
    std::string error;
};

// One simulated client. Its index in peers_ is also stored in the ENet peer, which is how events
// find their way back to it.
struct Peer {
    enum class Stage { Connecting, Lobby, WaitingForRoom, Joining, InRoom };
    ENetPeer* enet = nullptr;
    int room = 0;
    bool creator = false;
    Stage stage = Stage::Connecting;
    ObjectId object = 0;
    // -1 until the server assigns a slot; until then updates carry the full key.
    int slot = -1;
    std::uint16_t sequence = 0;
    std::uint32_t counter = 0;
    double offset = 0;  // of its sends within one period, 0 to 1
    double next_stream = 0;
    double next_call = 0;
    // 0 means that no retry is planned; the peer then waits for its room's creator.
    double retry_at = 0;
    double next_ping = 0;
};

// Drives the clients of its rooms on one thread. Run does all the work, and the other methods are
// called from within it.
class Worker {
public:
    Worker(Shared& shared, int index) : shared_(shared), options_(shared.options), index_(index) {}

    // Sets up the peers, then loops until the stop phase: note a phase change, handle network
    // events, send what is due, flush. An error during setup ends it through Fail.
    void Run(Result& result) {
        result_ = &result;
        if (!library_.ok()) return Fail("ENet could not be initialised");
        // Whole division: 100 clients in 30 rooms give 3 per room, so 90 run. RunLoad computes its
        // total the same way, and the two must agree or setup would wait in vain.
        const int per_room = options_.clients / options_.rooms;
        // With 3 threads and 8 rooms, worker 1 takes rooms 1, 4 and 7. A room is not split between
        // workers, which lets creator and joiners find each other through ready_rooms_.
        for (int r = index_; r < options_.rooms; r += options_.threads) {
            for (int k = 0; k < per_room; ++k) {
                Peer p;
                p.room = r;
                // The first client of a room creates it and the others join.
                p.creator = k == 0;
                peers_.push_back(p);
            }
        }
        if (peers_.empty()) return;
        // No address, since this host only connects outwards. Channel 0 carries reliable messages
        // and channel 1 the updates; the zeros leave the bandwidth unlimited.
        host_ = enet_host_create(nullptr, peers_.size(), 2, 0, 0);
        if (!host_) return Fail("could not open a UDP socket");
        // Hundreds of peers on one socket: give it room, or the kernel drops what it cannot queue.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
        std::vector<ENetAddress> addresses;
        // The single host and port are used only when no server list is given.
        if (options_.servers.empty()) {
            ENetAddress address{};
            if (enet_address_set_host(&address, options_.host.c_str()) != 0) return Fail("unknown host");
            address.port = options_.port;
            addresses.push_back(address);
        }
        for (const std::string& text : options_.servers) {
            std::optional<net::ServerAddress> server = net::ParseServerAddress(text);
            ENetAddress address{};
            if (!server || enet_address_set_host(&address, server->host.c_str()) != 0) {
                return Fail("unknown server " + text);
            }
            address.port = server->port;
            addresses.push_back(address);
        }
        for (std::size_t i = 0; i < peers_.size(); ++i) {
            // Chosen by room, so all clients of a room meet on the same server. With two servers,
            // room 3 goes to the second.
            const ENetAddress& address = addresses[static_cast<std::size_t>(peers_[i].room) % addresses.size()];
            peers_[i].enet = enet_host_connect(host_, &address, 2, 0);
            if (!peers_[i].enet) return Fail("could not start connecting");
            // Stored as an index, which Handle and Leave use to find the peer; peers_ must not be
            // reordered from here on.
            peers_[i].enet->data = reinterpret_cast<void*>(i);
            // Spread the senders over one period so that the load is even.
            peers_[i].offset = static_cast<double>(i) / static_cast<double>(peers_.size());
        }
        int seen_phase = kSetup;
        while (true) {
            const int phase = shared_.phase.load(std::memory_order_acquire);
            if (phase != seen_phase) {
                // A worker may see several phases pass at once. Filling each one skipped gives
                // them equal counters, so their differences are 0; a failed setup jumps straight
                // to the stop phase this way.
                for (int p = seen_phase + 1; p <= phase; ++p) {
                    result.bytes_received_at[p] = host_->totalReceivedData;
                    result.datagrams_received_at[p] = host_->totalReceivedPackets;
                    result.bytes_sent_at[p] = host_->totalSentData;
                }
                const double now = shared_.SecondsNow();
                for (Peer& peer : peers_) {
                    // At 10 updates a second, a peer with offset 0.25 starts 0.025 s after the
                    // phase change.
                    if (seen_phase < kWarm && phase >= kWarm) peer.next_stream = now + peer.offset / options_.stream_rate;
                    if (seen_phase < kFull && phase >= kFull && options_.calls_per_second > 0) {
                        peer.next_call = now + peer.offset / options_.calls_per_second;
                    }
                }
                seen_phase = phase;
            }
            // Checked after the counters are noted, so the stop phase has its values too.
            if (phase == kStop) break;
            ENetEvent event;
            // Waits at most 1 ms, which bounds how late a send can be on a quiet network. The
            // inner loop then empties the queue without waiting.
            int got = enet_host_service(host_, &event, 1);
            while (got > 0) {
                Handle(event, phase);
                got = enet_host_check_events(host_, &event);
            }
            Send(phase);
            // Sends the queued packets now; otherwise they would wait for the next service call
            // and add to the measured latency.
            enet_host_flush(host_);
        }
        Leave();
        enet_host_destroy(host_);
        host_ = nullptr;
    }

private:
    // Records the error that RunLoad looks for while it waits, and frees the host. The callers
    // return at once, since the ENet peers are gone with it.
    void Fail(std::string error) {
        result_->error = std::move(error);
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
    }

    // Says goodbye and waits a moment for the server to confirm. A burst of unanswered
    // disconnects from thousands of peers can overflow the server's socket, and the sessions it
    // missed would linger into the next run until its silence rule closes them.
    void Leave() {
        std::size_t open = 0;
        for (Peer& p : peers_) {
            if (!p.enet) continue;
            if (p.enet->state != ENET_PEER_STATE_CONNECTED) {
                enet_peer_reset(p.enet);  // still connecting: there is nothing to confirm
                p.enet = nullptr;
                continue;
            }
            enet_peer_disconnect(p.enet, 0);
            ++open;
        }
        // A server that does not answer can hold up the end by 3 s at most.
        const double end = shared_.SecondsNow() + 3;
        ENetEvent event;
        while (open > 0 && shared_.SecondsNow() < end) {
            int got = enet_host_service(host_, &event, 5);
            while (got > 0) {
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    peers_[reinterpret_cast<std::size_t>(event.peer->data)].enet = nullptr;
                    --open;
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // Data still arriving is not counted, but ENet hands over the packet, so it
                    // has to be freed.
                    enet_packet_destroy(event.packet);
                }
                got = enet_host_check_events(host_, &event);
            }
        }
        for (Peer& p : peers_) {
            // For peers that were not confirmed in time: sends one last notice and expects no
            // reply.
            if (p.enet) enet_peer_disconnect_now(p.enet, 0);
        }
        enet_host_flush(host_);
    }

    // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
    // free.
    void SendReliable(Peer& p, const std::vector<std::uint8_t>& bytes) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(p.enet, 0, packet) != 0) enet_packet_destroy(packet);
    }

    // Unsequenced packets are neither sent again nor put in order, so a lost update stays lost and
    // does not delay those behind it.
    void SendUnreliable(Peer& p, std::span<const std::uint8_t> bytes) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
        if (enet_peer_send(p.enet, 1, packet) != 0) enet_packet_destroy(packet);
    }

    std::string RoomName(int room) const { return fmt::format("load-{}", room); }

    // Must run once per peer, because RunLoad compares the count with the number of clients.
    void EnterRoom(Peer& p) {
        p.stage = Peer::Stage::InRoom;
        shared_.in_room.fetch_add(1);
    }

    // Sorts events by kind, then by channel: channel 1 holds updates, channel 0 messages. Only a
    // receive event carries a packet, so the other branches return before the one that frees it.
    void Handle(ENetEvent& event, int phase) {
        if (event.type == ENET_EVENT_TYPE_NONE) return;
        Peer& p = peers_[reinterpret_cast<std::size_t>(event.peer->data)];
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // Tuned as the game's client tunes its link: ENet's default throttle would drop the
            // bot's own state updates whenever the round trip grows, which no player's client does.
            TunePeer(event.peer);
            if (options_.bare) {
                // The room number goes out low byte first: room 300 becomes 44, 1. No reply is
                // awaited, so the peer counts as in its room at once.
                SendReliable(p, {kBareJoin, static_cast<std::uint8_t>(p.room), static_cast<std::uint8_t>(p.room >> 8)});
                EnterRoom(p);
            } else {
                // The first step of the full protocol; the LobbyJoined reply leads on to creating
                // or joining the room.
                SendReliable(p, Encode(Hello{kProtocolVersion, options_.game_version, 0, "load"}));
            }
            return;
        }
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            // The first error is kept. During setup it also ends RunLoad's waiting.
            if (phase < kStop && result_->error.empty()) result_->error = "a load client was disconnected";
            // The null pointer keeps Send and Leave from using the closed connection.
            p.enet = nullptr;
            return;
        }
        const std::span<const std::uint8_t> data(event.packet->data, event.packet->dataLength);
        if (event.channelID == 1) {
            Receive(data, phase);
        } else if (options_.bare) {
            // Calls count from the full phase on, the drain included, so those still under way
            // when sending stops are not missed.
            if (!data.empty() && data[0] == kBareCall && phase >= kFull) ++result_->calls_received;
        } else if (auto m = DecodeServerMessage(data)) {
            Handle(p, *m, phase);
        }
        // Freed last, since data is a view into the packet.
        enet_packet_destroy(event.packet);
    }

    void Handle(Peer& p, ServerMessage& message, int phase) {
        // A joiner can reach the lobby before or after its room exists. If after, it finds the
        // room in ready_rooms_ and joins here; if before, it waits until the creator's RoomJoined
        // branch calls Join for it.
        if (std::holds_alternative<LobbyJoined>(message)) {
            p.stage = p.creator ? Peer::Stage::Joining : Peer::Stage::WaitingForRoom;
            if (p.creator) {
                SendReliable(p, Encode(CreateRoom{RoomName(p.room), 0, true, true, {}, {}, ""}));
            } else if (std::find(ready_rooms_.begin(), ready_rooms_.end(), p.room) != ready_rooms_.end()) {
                Join(p);
            }
        } else if (auto* joined = std::get_if<RoomJoined>(&message)) {
            // The first id of the block becomes the client's object, which its updates and calls
            // refer to.
            p.object = joined->id_block;
            SendReliable(p, Encode(Instantiate{p.object, "MyPlayer", {}, {}, 0, false, {}}));
            if (p.creator) {
                // Only the creator reports the room, and by now the server has confirmed it, so
                // the waiting peers can join.
                ready_rooms_.push_back(p.room);
                for (Peer& other : peers_) {
                    if (other.room == p.room && other.stage == Peer::Stage::WaitingForRoom) Join(other);
                }
            }
            EnterRoom(p);
        } else if (auto* failed = std::get_if<JoinFailed>(&message)) {
            if (failed->create && result_->error.empty()) {
                // Its room never comes, and the others would wait for it until the setup ends.
                result_->error = fmt::format("the server refused to create room {}: {}", RoomName(p.room),
                                             JoinErrorName(failed->reason));
            }
            p.stage = Peer::Stage::WaitingForRoom;
            // A refused join is tried again after 0.1 s; Send watches for the time.
            p.retry_at = shared_.SecondsNow() + 0.1;
        } else if (auto* slot = std::get_if<StreamSlot>(&message)) {
            // Slots of other clients' objects arrive as well, but a peer needs only its own for
            // sending.
            if (slot->id == p.object) p.slot = slot->slot;
        } else if (auto* call = std::get_if<CallEvent>(&message)) {
            if (call->name == "FireSound" && phase >= kFull) ++result_->calls_received;
        }
    }

    void Join(Peer& p) {
        // Leaving WaitingForRoom first keeps the peer from being joined a second time while the
        // reply is under way.
        p.stage = Peer::Stage::Joining;
        SendReliable(p, Encode(JoinRoom{RoomName(p.room), ""}));
    }

    // Counts the updates in a datagram under the receiver's current phase, and takes their latency
    // in the full phase alone.
    void Receive(std::span<const std::uint8_t> data, int phase) {
        const std::uint32_t now = shared_.MicrosNow();
        auto count = [&](std::span<const std::uint8_t> payload) {
            // A payload of another size does not come from SendUpdate and has no send time to
            // read.
            if (payload.size() != kUpdatePayload) return;
            ++result_->updates_received[phase];
            if (phase != kFull) return;
            std::uint32_t sent;
            std::memcpy(&sent, payload.data(), 4);
            // Unsigned subtraction survives a wrap of the clock: sent 4294967290 and now 10 give
            // 16 microseconds, or 0.016 ms.
            result_->latency.Add(static_cast<double>(now - sent) / 1000.0);
        };
        if (options_.bare) {
            // Updates of one relay service may come concatenated in one packet.
            constexpr std::size_t kUnit = 6 + kUpdatePayload;
            // Each unit is a 6-byte head and a payload, as SendUpdate builds it; an incomplete
            // unit at the end is ignored.
            for (std::size_t at = 0; at + kUnit <= data.size(); at += kUnit) count(data.subspan(at + 6, kUpdatePayload));
            return;
        }
        if (auto batch = DecodeStreamBatch(data)) {
            for (const StreamEntry& e : batch->entries) count(e.payload);
        }
    }

    // Outside the sending phases it only pings and retries joins. From warm to full it sends each
    // peer's updates as they fall due, and calls in the full phase alone.
    void Send(int phase) {
        if (phase < kWarm || phase >= kDrain) {
            const double now = shared_.SecondsNow();
            for (Peer& p : peers_) {
                // Like the game's client, a ping a second while nothing else goes out: a long setup
                // must not look like silence to the server.
                if (!options_.bare && p.enet && p.stage != Peer::Stage::Connecting && now >= p.next_ping) {
                    p.next_ping = now + 1;
                    SendReliable(p, Encode(Ping{now}));
                }
                // Without a planned time the peer is waiting for its creator, and Handle will join
                // it.
                if (p.stage == Peer::Stage::WaitingForRoom && p.retry_at > 0 && now >= p.retry_at) {
                    p.retry_at = 0;
                    Join(p);
                }
            }
            return;
        }
        const double now = shared_.SecondsNow();
        const double stream_period = 1.0 / options_.stream_rate;
        const double call_period = options_.calls_per_second > 0 ? 1.0 / options_.calls_per_second : 0;
        for (Peer& p : peers_) {
            if (p.stage != Peer::Stage::InRoom || !p.enet) continue;
            if (p.next_stream < now - 1) p.next_stream = now;  // do not catch up on a stall
            // At 10 updates a second, a peer 0.25 s behind sends three in this pass, and the last
            // two count as bunched.
            for (int in_pass = 0; now >= p.next_stream; ++in_pass) {
                // Stepping from the due time rather than from now keeps the average rate when a
                // pass is late.
                p.next_stream += stream_period;
                SendUpdate(p);
                if (phase == kFull) {
                    ++result_->updates_sent;
                    if (in_pass > 0) ++result_->updates_bunched;
                }
            }
            if (phase == kFull && call_period > 0) {
                // The same limit as for updates: more than a second behind, the missed calls are
                // dropped.
                if (p.next_call < now - 1) p.next_call = now;
                while (now >= p.next_call) {
                    p.next_call += call_period;
                    SendCall(p);
                    ++result_->calls_sent;
                }
            }
        }
    }

    // The payload begins with the send time, which Receive reads back, followed by a counter that
    // makes a peer's updates differ.
    void SendUpdate(Peer& p) {
        std::uint8_t payload[kUpdatePayload];
        const std::uint32_t now = shared_.MicrosNow();
        const std::uint32_t counter = p.counter++;
        std::memcpy(payload, &now, 4);
        std::memcpy(payload + 4, &counter, 4);
        if (options_.bare) {
            // The same bytes as a stream datagram with a known slot: type, sequence, no keyed
            // objects, the head of slot 0 with component 0, length, payload.
            std::uint8_t packet[6 + kUpdatePayload] = {static_cast<std::uint8_t>(MessageType::ClientStreams),
                                                       static_cast<std::uint8_t>(p.sequence),
                                                       static_cast<std::uint8_t>(p.sequence >> 8), 0, 1,
                                                       static_cast<std::uint8_t>(kUpdatePayload)};
            ++p.sequence;
            std::memcpy(packet + 6, payload, kUpdatePayload);
            SendUnreliable(p, packet);
            return;
        }
        StreamEntry e;
        // A slot is the short form; before one is known, the entry names the object by its full
        // id.
        if (p.slot >= 0) {
            e.slot = static_cast<std::uint16_t>(p.slot);
        } else {
            e.full_key = true;
            e.id = p.object;
        }
        // Only a view of the local array, so the batch has to be encoded before this method
        // returns.
        e.payload = payload;
        EncodeStreamBatches(false, p.sequence, std::span(&e, 1),
                            [&](std::span<const std::uint8_t> d) { SendUnreliable(p, d); });
    }

    void SendCall(Peer& p) {
        std::vector<std::uint8_t> call = Encode(Call{p.object, "FireSound", Target::Others, 0, {}});
        // A bare call keeps the length of an encoded one, so both modes put the same number of
        // bytes on the line. The first byte marks it for the receiver.
        if (options_.bare) {
            std::fill(call.begin(), call.end(), 0);
            call[0] = kBareCall;
        }
        SendReliable(p, call);
    }

    Shared& shared_;
    const LoadOptions& options_;
    int index_;
    // Declared per worker and checked at the start of Run, before any other ENet call.
    EnetLibrary library_;
    ENetHost* host_ = nullptr;
    std::vector<Peer> peers_;
    // Rooms whose creator is in. It needs no lock, because all clients of a room belong to this
    // worker.
    std::vector<int> ready_rooms_;
    Result* result_ = nullptr;
};

}  // namespace

// Blocks until the run is over. The report is filled in even when an error is set, so its numbers
// count only if error is empty.
LoadReport RunLoad(const LoadOptions& options) {
    LoadReport report;
    // These checks also guarantee at least one client per room and keep the divisions below from
    // dividing by zero.
    if (options.rooms <= 0 || options.clients < options.rooms || options.threads <= 0 || options.stream_rate <= 0) {
        report.error = "need at least one client per room, one thread and a positive stream rate";
        return report;
    }
    Shared shared{options};
    // A worker beyond the number of rooms would have nothing to do.
    const int threads = std::min(options.threads, options.rooms);
    std::vector<Result> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is copied, because the loop goes on changing it while threads start. results has its
        // final size already, so the references stay valid.
        workers.emplace_back([&shared, &results, t] { Worker(shared, t).Run(results[t]); });
    }
    const int per_room = options.clients / options.rooms;
    const int total = per_room * options.rooms;
    auto wait = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    auto failed = [&] {
        for (const Result& r : results) {
            if (!r.error.empty()) return true;
        }
        return false;
    };
    const double setup_start = shared.SecondsNow();
    // Ends when everyone is in, when the time is up or when a worker reports an error, whichever
    // comes first.
    while (shared.in_room.load() < total && shared.SecondsNow() - setup_start < options.setup_timeout && !failed()) {
        wait(0.01);
    }
    report.clients_in_room = shared.in_room.load();
    report.setup_seconds = shared.SecondsNow() - setup_start;
    // Nothing is measured with clients missing; the workers go straight to the stop phase.
    if (report.clients_in_room == total && !failed()) {
        wait(0.3);  // the last characters reach everybody
        shared.phase = kWarm;
        wait(1.5);
        shared.phase = kBytes;
        wait(options.bytes_seconds);
        // The callback runs on this thread just before the full phase begins, and again with false
        // once that phase has ended.
        if (options.on_measure) options.on_measure(true);
        shared.phase = kFull;
        const double full_start = shared.SecondsNow();
        wait(options.seconds);
        report.seconds = shared.SecondsNow() - full_start;
        shared.phase = kDrain;
        if (options.on_measure) options.on_measure(false);
        wait(options.drain_seconds);
    }
    // Set on every path, because the workers loop until they see it and the join would wait for
    // ever.
    shared.phase = kStop;
    for (std::thread& w : workers) w.join();

    Histogram latency;
    std::uint64_t bytes_phase = 0, updates_phase = 0, datagrams_phase = 0;
    for (const Result& r : results) {
        if (!r.error.empty() && report.error.empty()) report.error = r.error;
        report.updates_sent += r.updates_sent;
        report.updates_bunched += r.updates_bunched;
        report.updates_received += r.updates_received[kFull];
        report.calls_sent += r.calls_sent;
        report.calls_received += r.calls_received;
        // Counters are noted at the start of a phase, so drain minus full is what passed during
        // the full phase, and full minus bytes is the phase with updates only.
        report.bytes_received += r.bytes_received_at[kDrain] - r.bytes_received_at[kFull];
        report.bytes_sent += r.bytes_sent_at[kDrain] - r.bytes_sent_at[kFull];
        bytes_phase += r.bytes_received_at[kFull] - r.bytes_received_at[kBytes];
        datagrams_phase += r.datagrams_received_at[kFull] - r.datagrams_received_at[kBytes];
        updates_phase += r.updates_received[kBytes];
        latency.Merge(r.latency);
    }
    if (report.error.empty() && report.clients_in_room < total) {
        // A worker's own error comes first, as it says more than the missing count.
        report.error = fmt::format("only {} of {} clients reached their rooms", report.clients_in_room, total);
    }
    // A call goes to everyone else in the room: 100 calls in rooms of 8 should arrive 700 times.
    report.calls_expected = report.calls_sent * static_cast<std::uint64_t>(per_room - 1);
    report.bytes_per_update = updates_phase ? static_cast<double>(bytes_phase) / static_cast<double>(updates_phase) : 0;
    // The IPv4 header without options and the UDP header, which ENet's byte count leaves out.
    constexpr std::uint64_t kIpv4UdpHeader = 20 + 8;
    // With 1000 updates, 20000 bytes and 500 datagrams, the plain figure is 20 bytes per update
    // and this one (20000 + 14000) / 1000 = 34.
    report.bytes_per_update_wire =
        updates_phase ? static_cast<double>(bytes_phase + kIpv4UdpHeader * datagrams_phase) / static_cast<double>(updates_phase) : 0;
    report.p50_ms = latency.Percentile(0.50);
    report.p99_ms = latency.Percentile(0.99);
    return report;
}

}  // namespace loadgen
