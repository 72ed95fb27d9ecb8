// The connection limits of the ENet hosts, on real sockets on 127.0.0.1 (port 0): a full server
// still tells the extra client why it is refused, one address cannot take more than its share of
// the slots, and the client host drops a packet larger than any message of the protocol.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "net/enet_client_transport.h"
#include "net/enet_server_host.h"
#include "net/orvik_schema.h"

namespace net {
namespace {

// Generous: the waits end on an event, and a loaded 2-core machine may be slow to deliver it.
constexpr double kPatience = 30;

// One ENet client and everything it has reported so far.
struct TestClient {
    std::unique_ptr<EnetClientTransport> transport;
    std::vector<TransportEvent> events;

    bool Saw(TransportEvent::Kind kind) const {
        for (const TransportEvent& e : events) if (e.kind == kind) return true;
        return false;
    }
    bool Received(std::size_t size) const {
        for (const TransportEvent& e : events) {
            if (e.kind == TransportEvent::Kind::Received && e.bytes.size() == size) return true;
        }
        return false;
    }
    std::vector<ServerMessage> Messages() const {
        std::vector<ServerMessage> messages;
        for (const TransportEvent& e : events) {
            if (e.kind != TransportEvent::Kind::Received || e.channel != Channel::Reliable) continue;
            if (auto m = DecodeServerMessage(e.bytes)) messages.push_back(*m);
        }
        return messages;
    }
};

std::unique_ptr<TestClient> ConnectClient(std::uint16_t port, double connect_timeout = 10) {
    auto transport = EnetClientTransport::Connect({"127.0.0.1", port}, connect_timeout);
    if (!transport) {
        ADD_FAILURE() << transport.error().message;
        return nullptr;
    }
    auto client = std::make_unique<TestClient>();
    client->transport = std::move(*transport);
    return client;
}

// Runs `service` (the server side, which waits for traffic a moment) and polls every client
// until done() holds; false when kPatience seconds pass first.
bool RunUntil(const std::function<void()>& service, const std::vector<TestClient*>& clients,
              const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        service();
        for (TestClient* c : clients) {
            c->transport->Poll(c->events);
            c->transport->Flush();
        }
    }
    return true;
}

std::unique_ptr<EnetServerHost> OpenServer(std::size_t max_clients, std::size_t per_address) {
    EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.limits.max_clients = max_clients;
    options.max_clients_per_address = per_address;
    auto host = EnetServerHost::Open(options, OrvikSchema());
    if (!host) {
        ADD_FAILURE() << host.error().message;
        return nullptr;
    }
    return std::move(*host);
}

TEST(EnetLimits, ServerRefusesClientLimitsItCannotServeWithAReason) {
    struct Case {
        std::size_t max_clients;
        bool opens;
    };
    const Case cases[] = {
        {0, false},
        {1, true},
        {EnetServerHost::kMaxClients, true},
        {EnetServerHost::kMaxClients + 1, false},
        {4096, false},
    };
    for (const Case& c : cases) {
        EnetServerHost::Options options;
        options.bind = "127.0.0.1";
        options.port = 0;
        options.limits.max_clients = c.max_clients;
        auto host = EnetServerHost::Open(options, OrvikSchema());
        EXPECT_EQ(static_cast<bool>(host), c.opens) << c.max_clients;
        if (!host) {
            EXPECT_NE(host.error().message.find("max clients"), std::string::npos) << host.error().message;
        }
    }
}

TEST(EnetLimits, AFullServerTellsTheExtraClientWhy) {
    auto server = OpenServer(2, 0);
    ASSERT_TRUE(server);
    const auto service = [&] { server->Service(0.002); };
    auto first = ConnectClient(server->port());
    auto second = ConnectClient(server->port());
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(RunUntil(service, {first.get(), second.get()}, [&] { return server->core().ConnectionCount() == 2; }))
        << "the first two clients did not connect";

    auto extra = ConnectClient(server->port());
    ASSERT_TRUE(extra);
    ASSERT_TRUE(RunUntil(service, {first.get(), second.get(), extra.get()},
                         [&] { return extra->Saw(TransportEvent::Kind::Disconnected); }))
        << "the extra client was neither refused nor disconnected";
    const auto messages = extra->Messages();
    ASSERT_EQ(messages.size(), 1u);
    const Bye* bye = std::get_if<Bye>(&messages[0]);
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(bye->cause, DisconnectCause::ServerFull);
    EXPECT_EQ(server->core().ConnectionCount(), 2u);
}

TEST(EnetLimits, OneAddressGetsNoMoreThanItsShareOfTheSlots) {
    auto server = OpenServer(8, 2);
    ASSERT_TRUE(server);
    const auto service = [&] { server->Service(0.002); };
    auto first = ConnectClient(server->port());
    auto second = ConnectClient(server->port());
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(RunUntil(service, {first.get(), second.get()}, [&] { return server->core().ConnectionCount() == 2; }))
        << "the first two clients from 127.0.0.1 did not connect";

    // The third connect gets no answer at all, so the client gives up after its own timeout.
    auto extra = ConnectClient(server->port(), 1.0);
    ASSERT_TRUE(extra);
    ASSERT_TRUE(RunUntil(service, {first.get(), second.get(), extra.get()},
                         [&] { return extra->Saw(TransportEvent::Kind::Disconnected); }))
        << "the third client from 127.0.0.1 never gave up";
    EXPECT_FALSE(extra->Saw(TransportEvent::Kind::Connected));
    EXPECT_EQ(server->core().ConnectionCount(), 2u);
    EXPECT_FALSE(first->Saw(TransportEvent::Kind::Disconnected));
}

// A bare ENet host stands in for a server that sends what no server of ours would.
class RawServer {
public:
    RawServer() {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        host_ = enet_host_create(&address, 1, 2, 0, 0);
        if (!host_) return;
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
    }
    ~RawServer() {
        if (host_) enet_host_destroy(host_);
    }
    bool ok() const { return host_ != nullptr; }
    std::uint16_t port() const { return port_; }
    ENetPeer* peer() const { return peer_; }

    void Service() {
        ENetEvent event;
        while (enet_host_service(host_, &event, 2) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) peer_ = event.peer;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }
    // Queues a packet of `size` bytes and sends it in datagrams of its own.
    void Send(std::size_t size, std::uint8_t channel, enet_uint32 flags) {
        ENetPacket* packet = enet_packet_create(nullptr, size, flags);
        std::fill(packet->data, packet->data + size, std::uint8_t{7});
        if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
        enet_host_flush(host_);
    }

private:
    EnetLibrary library_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::uint16_t port_ = 0;
};

TEST(EnetLimits, TheClientDropsPacketsLargerThanAnyMessage) {
    RawServer server;
    ASSERT_TRUE(server.ok());
    const auto service = [&] { server.Service(); };
    auto client = ConnectClient(server.port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(RunUntil(service, {client.get()},
                         [&] { return server.peer() && client->Saw(TransportEvent::Kind::Connected); }))
        << "the client did not connect to the bare host";

    // The largest packet the bound allows arrives whole.
    server.Send(kMaxEnetPacket, 0, ENET_PACKET_FLAG_RELIABLE);
    ASSERT_TRUE(RunUntil(service, {client.get()}, [&] { return client->Received(kMaxEnetPacket); }))
        << "a packet of exactly the bound was not delivered";

    // One byte more, in unreliable fragments on channel 1, then a marker on channel 0 in later
    // datagrams: had the oversized packet been accepted, it would be complete before the marker.
    server.Send(kMaxEnetPacket + 1, 1, ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    server.Send(1, 0, ENET_PACKET_FLAG_RELIABLE);
    ASSERT_TRUE(RunUntil(service, {client.get()}, [&] { return client->Received(1); }))
        << "the marker after the oversized packet did not arrive";
    EXPECT_FALSE(client->Received(kMaxEnetPacket + 1));
    EXPECT_FALSE(client->Saw(TransportEvent::Kind::Disconnected));
}

}  // namespace
}  // namespace net
