// The server's limits and its behaviour under overload on real ENet sockets on loopback (port 0),
// with raw ENet clients that can go silent or flood at will: a peer closed for silence gives its
// slot back at once; the per-address caps on connections and rooms hold one address to its share
// while another still gets in; an overloaded server sheds stream entries but keeps every
// connection and every reliable message.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/enet_library.h"
#include "net/enet_server_host.h"
#include "net/orvik_schema.h"
#include "net/protocol.h"
#include "net/stream_batch.h"

namespace net {
namespace {

// Generous: the waits end on an event, and a loaded 2-core machine may be slow to deliver it.
constexpr double kPatience = 30;
constexpr const char* kVersion = "OrvikOverload0.1.0";

// One ENet host with one peer, bound to a chosen loopback address so that the server sees
// several addresses; it is serviced only when the test says so, which lets it go silent.
class RawClient {
public:
    // give_up_ms: milliseconds after which an unanswered connect ends in a disconnect (0: ENet's own).
    RawClient(std::uint16_t port, const char* from = "127.0.0.1", unsigned give_up_ms = 0) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from);
        local.port = 0;
        host_ = enet_host_create(&local, 1, 2, 0, 0);
        if (!host_) return;
        ENetAddress server{};
        enet_address_set_host_ip(&server, "127.0.0.1");
        server.port = port;
        peer_ = enet_host_connect(host_, &server, 2, 0);
        if (peer_ && give_up_ms > 0) enet_peer_timeout(peer_, 0, give_up_ms, give_up_ms);
    }
    ~RawClient() {
        if (host_) enet_host_destroy(host_);
    }
    bool ok() const { return host_ && peer_; }

    void Service() {
        ENetEvent event;
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const std::span<const std::uint8_t> data(event.packet->data, event.packet->dataLength);
            if (event.channelID == 0) {
                if (auto m = DecodeServerMessage(data)) messages.push_back(std::move(*m));
            } else if (auto batch = DecodeStreamBatch(data)) {
                for (const StreamEntry& e : batch->entries) {
                    if (e.payload.size() == 4) std::memcpy(&last_stream_value, e.payload.data(), 4);
                }
            }
            enet_packet_destroy(event.packet);
        }
    }
    void Send(const std::vector<std::uint8_t>& bytes) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
        enet_host_flush(host_);
    }
    // One stream datagram of its own (a flood is many datagrams, not one packed one).
    void Stream(std::uint16_t sequence, ObjectId id, std::uint32_t value) {
        StreamEntry e;
        e.full_key = true;
        e.id = id;
        std::uint8_t payload[4];
        std::memcpy(payload, &value, 4);
        e.payload = payload;
        EncodeStreamBatches(false, sequence, std::span(&e, 1), [&](std::span<const std::uint8_t> d) {
            ENetPacket* packet = enet_packet_create(d.data(), d.size(), ENET_PACKET_FLAG_UNSEQUENCED);
            if (enet_peer_send(peer_, 1, packet) != 0) enet_packet_destroy(packet);
        });
        enet_host_flush(host_);
    }

    template <typename T>
    const T* Last() const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if (const T* m = std::get_if<T>(&*it)) return m;
        }
        return nullptr;
    }
    template <typename T>
    std::size_t Count() const {
        std::size_t n = 0;
        for (const ServerMessage& m : messages) n += std::holds_alternative<T>(m);
        return n;
    }
    std::size_t Calls() const {
        std::size_t n = 0;
        for (const ServerMessage& m : messages) {
            if (const auto* c = std::get_if<CallEvent>(&m)) n += c->name == "FireSound";
        }
        return n;
    }

    bool connected = false;
    bool disconnected = false;
    std::vector<ServerMessage> messages;
    std::uint32_t last_stream_value = 0;

private:
    EnetLibrary library_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

std::unique_ptr<EnetServerHost> OpenServer(const std::function<void(EnetServerHost::Options&)>& tune) {
    EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    tune(options);
    auto host = EnetServerHost::Open(options, OrvikSchema());
    if (!host) {
        ADD_FAILURE() << host.error().message;
        return nullptr;
    }
    return std::move(*host);
}

// Services the server and the listed clients until done() holds; false after kPatience seconds.
bool RunUntil(EnetServerHost& server, const std::vector<RawClient*>& clients, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        server.Service(0.002);
        for (RawClient* c : clients) c->Service();
    }
    return true;
}

// Connects, says hello and waits for the lobby.
bool EnterLobby(EnetServerHost& server, RawClient& c, const std::vector<RawClient*>& others = {}) {
    std::vector<RawClient*> all = others;
    all.push_back(&c);
    if (!RunUntil(server, all, [&] { return c.connected; })) return false;
    c.Send(Encode(Hello{kProtocolVersion, kVersion, 0, "raw", ""}));
    return RunUntil(server, all, [&] { return c.Count<LobbyJoined>() > 0; });
}

TEST(EnetOverload, APeerClosedForSilenceGivesItsSlotBackAtOnce) {
    auto server = OpenServer([](EnetServerHost::Options& o) { o.limits.session_timeout = 0.5; });
    ASSERT_TRUE(server);
    RawClient quiet(server->port());
    ASSERT_TRUE(quiet.ok());
    ASSERT_TRUE(EnterLobby(*server, quiet));
    // From here on it reads nothing and acknowledges nothing, as a vanished player would.
    ASSERT_TRUE(RunUntil(*server, {}, [&] { return server->core().ConnectionCount() == 0; }))
        << "the silent client was never closed";
    // The service that closed it also freed the slot; waiting on ENet's own time-out would hold
    // it for half a minute.
    EXPECT_EQ(server->PeersInUse(), 0u);
    // Its Bye went out before the reset.
    ASSERT_TRUE(RunUntil(*server, {&quiet}, [&] { return quiet.Last<Bye>() != nullptr; })) << "no Bye reached it";
    EXPECT_EQ(quiet.Last<Bye>()->cause, DisconnectCause::Timeout);
}

TEST(EnetOverload, OneAddressIsHeldToItsShareOfConnectionsAndRoomsWhileAnotherGetsIn) {
    auto server = OpenServer([](EnetServerHost::Options& o) {
        o.max_clients_per_address = 3;
        o.limits.max_rooms_per_address = 2;
    });
    ASSERT_TRUE(server);
    RawClient a1(server->port()), a2(server->port()), a3(server->port());
    RawClient b1(server->port(), "127.0.0.2");
    ASSERT_TRUE(a1.ok() && a2.ok() && a3.ok() && b1.ok());
    const std::vector<RawClient*> all = {&a1, &a2, &a3, &b1};
    for (RawClient* c : all) ASSERT_TRUE(EnterLobby(*server, *c, all));

    // A fourth connection from the first address gets no answer, so it gives up; the others stay.
    {
        RawClient a4(server->port(), "127.0.0.1", 1000);
        ASSERT_TRUE(a4.ok());
        std::vector<RawClient*> with_extra = all;
        with_extra.push_back(&a4);
        ASSERT_TRUE(RunUntil(*server, with_extra, [&] { return a4.disconnected || a4.connected; }));
        EXPECT_FALSE(a4.connected);
        EXPECT_EQ(server->core().ConnectionCount(), all.size());
    }

    struct Step {
        RawClient* who;
        const char* room;
        bool leave;  // leaves its room instead of creating one
        JoinError expect;
    };
    const Step steps[] = {
        {&a1, "a-one", false, JoinError::None},
        {&a2, "a-two", false, JoinError::None},
        {&a3, "a-three", false, JoinError::RoomLimit},  // 127.0.0.1 holds its two rooms
        {&b1, "b-one", false, JoinError::None},         // 127.0.0.2 has a share of its own
        {&a1, "a-one", true, JoinError::None},          // an emptied room gives its share back
        {&a3, "a-three", false, JoinError::None},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.leave ? "leave " : "create ") + s.room);
        const std::size_t joined = s.who->Count<RoomJoined>(), failed = s.who->Count<JoinFailed>(),
                          left = s.who->Count<RoomLeft>();
        if (s.leave) {
            s.who->Send(Encode(LeaveRoom{}));
            ASSERT_TRUE(RunUntil(*server, all, [&] { return s.who->Count<RoomLeft>() > left; }));
            continue;
        }
        s.who->Send(Encode(CreateRoom{s.room, 0, true, true, {}, {}, ""}));
        ASSERT_TRUE(RunUntil(*server, all, [&] {
            return s.who->Count<RoomJoined>() > joined || s.who->Count<JoinFailed>() > failed;
        }));
        if (s.expect == JoinError::None) {
            EXPECT_GT(s.who->Count<RoomJoined>(), joined);
        } else {
            ASSERT_GT(s.who->Count<JoinFailed>(), failed);
            EXPECT_EQ(s.who->Last<JoinFailed>()->reason, s.expect);
        }
    }
    for (RawClient* c : all) EXPECT_FALSE(c->disconnected);
}

TEST(EnetOverload, AnOverloadedServerShedsStreamEntriesAndKeepsConnectionsAndCalls) {
    // One read a service: a burst of a few hundred datagrams is enough to leave packets unread, as
    // thousands of clients do to the default.
    auto server = OpenServer([](EnetServerHost::Options& o) {
        o.read_rounds = 1;
        o.max_clients_per_address = 0;
        o.limits.messages_per_second = o.limits.message_burst = 1e7;
        o.limits.bytes_per_second = o.limits.byte_burst = 1e9;
    });
    ASSERT_TRUE(server);
    RawClient flooder(server->port()), watcher(server->port()), other(server->port());
    ASSERT_TRUE(flooder.ok() && watcher.ok() && other.ok());
    const std::vector<RawClient*> all = {&flooder, &watcher, &other};
    for (RawClient* c : all) ASSERT_TRUE(EnterLobby(*server, *c, all));
    flooder.Send(Encode(CreateRoom{"flood", 0, true, true, {}, {}, ""}));
    ASSERT_TRUE(RunUntil(*server, all, [&] { return flooder.Count<RoomJoined>() > 0; }));
    for (RawClient* c : {&watcher, &other}) {
        c->Send(Encode(JoinRoom{"flood", ""}));
        ASSERT_TRUE(RunUntil(*server, all, [&] { return c->Count<RoomJoined>() > 0; }));
    }
    const ObjectId object = flooder.Last<RoomJoined>()->id_block;
    flooder.Send(Encode(Instantiate{object, "MyPlayer", {}, {}, 0, false, {}}));
    ASSERT_TRUE(RunUntil(*server, all, [&] { return watcher.Count<ObjectCreated>() > 0; }));

    // Bursts of stream datagrams, each with a call among them, until the server is overloaded,
    // and a few bursts more.
    std::uint16_t sequence = 1;
    std::uint32_t value = 0;
    std::size_t calls = 0;
    int bursts_overloaded = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    while (bursts_overloaded < 5) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the server never counted itself overloaded";
        for (int i = 0; i < 600; ++i) flooder.Stream(sequence++, object, ++value);
        flooder.Send(Encode(Call{object, "FireSound", Target::Others, 0, {}}));
        ++calls;
        server->Service(0);
        for (RawClient* c : all) c->Service();
        if (server->core().overloaded()) ++bursts_overloaded;
    }
    // Once it has caught up, one state more: the kernel may have dropped some of the flood, never
    // this one.
    ASSERT_TRUE(RunUntil(*server, all, [&] { return !server->core().overloaded(); }));
    flooder.Stream(sequence++, object, ++value);
    const std::uint32_t last = value;
    ASSERT_TRUE(RunUntil(*server, all, [&] {
        return watcher.Calls() == calls && other.Calls() == calls && watcher.last_stream_value == last &&
               other.last_stream_value == last;
    })) << "calls " << watcher.Calls() << " and " << other.Calls() << " of " << calls << ", last state "
        << watcher.last_stream_value << " and " << other.last_stream_value << " of " << last;

    const ServerStats& stats = server->core().Stats();
    EXPECT_GT(stats.stream_entries_shed_overloaded, 0u);
    EXPECT_EQ(server->core().ConnectionCount(), 3u);
    for (RawClient* c : all) EXPECT_FALSE(c->disconnected);
    for (RawClient* c : all) EXPECT_EQ(c->Last<Bye>(), nullptr);
}

}  // namespace
}  // namespace net
