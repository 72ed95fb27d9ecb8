// Rooms at the scale of a building map, over real ENet on loopback: a map load of 100,000
// objects in one frame reaches the server and the other players without anybody being dropped,
// a late joiner receives it all as a snapshot while the others play on, and a client that keeps
// creating meets the room's cap and stays connected.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"
#include "support/net_harness.h"

namespace net {
namespace {

constexpr const char* kVersion = "OrvikScale0.1.0";

// One embedded server and a few clients serviced together until something they wait for holds.
class ScaleRoom {
public:
    explicit ScaleRoom(ServerLimits limits = {}) {
        EnetServerHost::Options options;
        options.bind = "127.0.0.1";
        options.port = 0;
        options.limits = limits;
        auto server = EmbeddedServer::Start(options, OrvikSchema());
        EXPECT_TRUE(server.ok()) << server.error().message;
        if (server.ok()) server_ = std::move(*server);
    }

    int AddClient() {
        auto peer = std::make_unique<Peer>();
        peer->client = std::make_unique<Client>(SteadyClock::Instance(), OrvikSchema());
        peer->client->SetListener(&peer->events);
        auto transport = EnetClientTransport::Connect({"127.0.0.1", server_->port()}, 30);
        EXPECT_TRUE(transport.ok()) << transport.error().message;
        EXPECT_TRUE(peer->client->Connect(std::move(*transport), kVersion, Region::eu).ok());
        peers_.push_back(std::move(peer));
        return static_cast<int>(peers_.size()) - 1;
    }

    // Services every client until done() holds; false after timeout seconds of real time.
    bool ServiceUntil(const std::function<bool()>& done, double timeout = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (auto& p : peers_) p->client->Service();
        }
        return true;
    }

    // Client 0 creates the room, the others join it.
    bool StartRoom(int players) {
        for (int i = 0; i < players; ++i) AddClient();
        if (!ServiceUntil([&] { return client(0).InLobby(); })) return false;
        RoomOptions options;
        if (!client(0).CreateRoom("Map", options).ok()) return false;
        if (!ServiceUntil([&] { return client(0).InRoom(); })) return false;
        for (int i = 1; i < players; ++i) {
            if (!ServiceUntil([&] { return client(i).InLobby(); })) return false;
            if (!client(i).JoinRoom("Map").ok()) return false;
            if (!ServiceUntil([&] { return client(i).InRoom(); })) return false;
        }
        return true;
    }

    Client& client(int i) { return *peers_[i]->client; }
    test::NetEvents& events(int i) { return peers_[i]->events; }

private:
    struct Peer {
        std::unique_ptr<Client> client;
        test::NetEvents events;
    };
    std::unique_ptr<EmbeddedServer> server_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST(RoomScale, AMapLoadOfAHundredThousandObjectsInOneFrameReachesEveryone) {
    constexpr std::size_t kObjects = 100000;
    ScaleRoom room;
    ASSERT_TRUE(room.StartRoom(2));
    Client& master = room.client(0);
    ASSERT_TRUE(master.ReserveIds(kObjects).ok());
    ASSERT_TRUE(room.ServiceUntil([&] { return master.AvailableIds() >= kObjects; }));

    for (std::size_t i = 0; i < kObjects; ++i) {
        auto id = master.Instantiate("Blocks/x1x1x", {static_cast<float>(i % 100), static_cast<float>(i / 100), 0},
                                     {0, 0, 0, 1}, 0, {Value::Int32(static_cast<std::int32_t>(i))}, true);
        ASSERT_TRUE(id.ok()) << i << ": " << id.error().message;
    }
    Client& other = room.client(1);
    ASSERT_TRUE(room.ServiceUntil([&] { return other.Objects().size() >= kObjects; }))
        << other.Objects().size() << " of " << kObjects;

    EXPECT_EQ(other.Objects().size(), kObjects);
    std::size_t matching = 0;
    for (const auto& [id, object] : master.Objects()) {
        const NetworkObject* copy = other.FindObject(id);
        if (copy && copy->data == object.data && copy->position == object.position && copy->owner == 0) ++matching;
    }
    EXPECT_EQ(matching, kObjects);
    for (int i : {0, 1}) {
        EXPECT_EQ(room.events(i).disconnect, DisconnectCause::None);
        EXPECT_FALSE(room.events(i).Heard("refused")) << i;
    }
    EXPECT_TRUE(master.InRoom());
    EXPECT_TRUE(other.InRoom());

    // A third player joins the built map. While its snapshot arrives the others go on: one
    // moves its player, the master breaks a block and places another.
    auto body = other.Instantiate("MyPlayer", {0, 1, 0}, {0, 0, 0, 1}, 0, {Value::Int32(2), Value::Byte(1)});
    ASSERT_TRUE(body.ok());
    std::uint8_t step = 1;
    auto move = [&] {
        const std::uint8_t state[] = {step};
        ASSERT_TRUE(other.SendStream(*body, 0, state).ok());
    };
    move();
    ASSERT_TRUE(room.ServiceUntil([&] { return master.FindObject(*body) != nullptr; }));
    const int late_index = room.AddClient();
    Client& late = room.client(late_index);
    ASSERT_TRUE(room.ServiceUntil([&] { return late.InLobby(); }));
    ASSERT_TRUE(late.JoinRoom("Map").ok());
    ASSERT_TRUE(room.ServiceUntil([&] { return late.InRoom(); }));
    const ObjectId broken = master.Objects().begin()->first;
    ASSERT_TRUE(master.Destroy(broken).ok());
    auto placed = master.Instantiate("Blocks/x1x1x", {-1, 0, 0}, {0, 0, 0, 1}, 0, {}, true);
    ASSERT_TRUE(placed.ok());
    for (step = 2; step <= 5; ++step) {
        move();
        room.ServiceUntil([] { return false; }, 0.02);
    }
    ASSERT_TRUE(room.ServiceUntil([&] {
        return !late.SnapshotProgress() && late.Objects().size() == master.Objects().size() &&
               late.FindObject(*placed) != nullptr && late.FindObject(broken) == nullptr;
    })) << late.Objects().size() << " of " << master.Objects().size();
    std::size_t same = 0;
    for (const auto& [id, object] : master.Objects()) {
        const NetworkObject* copy = late.FindObject(id);
        if (copy && copy->data == object.data && copy->position == object.position && copy->owner == object.owner) ++same;
    }
    EXPECT_EQ(same, master.Objects().size());
    // The last state of the moving player reached the joiner, whether in the snapshot or after.
    ASSERT_TRUE(room.ServiceUntil([&] {
        const auto& streams = room.events(late_index).streams;
        return !streams.empty() && streams.back().first == *body && streams.back().second == std::vector<std::uint8_t>{5};
    }, 5));
    for (int i : {0, 1, late_index}) EXPECT_EQ(room.events(i).disconnect, DisconnectCause::None) << i;
}

TEST(RoomScale, AClientThatKeepsCreatingMeetsTheCapAndStaysConnected) {
    ServerLimits limits;
    limits.max_objects_per_room = 3000;
    ScaleRoom room(limits);
    ASSERT_TRUE(room.StartRoom(1));
    Client& flooder = room.client(0);
    std::size_t created = 0;
    // Round after round of creations, each as many as the ids at hand allow.
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(flooder.ReserveIds(4000).ok());
        ASSERT_TRUE(room.ServiceUntil([&] { return flooder.AvailableIds() > 0; }));
        while (flooder.AvailableIds() > 0 && flooder.Instantiate("Blocks/x1x1x", {}, {0, 0, 0, 1}).ok()) ++created;
        flooder.Service();
    }
    ASSERT_GT(created, limits.max_objects_per_room);
    const std::size_t expected_refusals = created - limits.max_objects_per_room;
    auto refusals = [&] {
        std::size_t n = 0;
        for (const auto& line : room.events(0).lines) n += line.starts_with("refused object") ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(room.ServiceUntil([&] { return refusals() >= expected_refusals; }))
        << refusals() << " of " << expected_refusals << ": " << room.events(0).lines.back();
    EXPECT_EQ(flooder.Objects().size(), limits.max_objects_per_room);
    EXPECT_TRUE(flooder.InRoom());
    EXPECT_EQ(room.events(0).disconnect, DisconnectCause::None);
}

}  // namespace
}  // namespace net
