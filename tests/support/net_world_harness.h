// NetHarness: a loopback room server and several full clients (each a TestWorld with a Network
// subsystem) in one process, all driven by one manual time line. Multiplayer behaviour of the
// engine and the game is tested with it. Each client is an install of its own (its own install
// id), though all share the process's device.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/network/network.h"
#include "net/loopback.h"
#include "support/test_world.h"

namespace testing_support {

class NetHarness {
public:
    // setup runs for every client world before it connects (register templates and scenes).
    explicit NetHarness(int clients, const net::Schema& schema, std::function<void(TestWorld&)> setup = {},
                        net::LinkConditions link = {});
    ~NetHarness();

    int size() const { return static_cast<int>(clients_.size()); }
    TestWorld& world(int i) { return *clients_.at(static_cast<std::size_t>(i)).world; }
    engine::Network& net(int i) { return *clients_.at(static_cast<std::size_t>(i)).network; }
    net::LoopbackNetwork& loopback() { return *loopback_; }

    // Adds one more client (a late joiner); returns its index.
    int AddClient();
    // Connects client i to the loopback server and waits until it is in the lobby.
    bool Connect(int i, const std::string& game_version = "test-1");
    // Client i creates (or joins) a room and the harness steps until it is in.
    bool CreateRoom(int i, const std::string& room, const net::RoomOptions& options = {});
    bool JoinRoom(int i, const std::string& room, const std::string& password = {});
    // Connects every client; client 0 creates the room, the others join it.
    bool EveryoneInRoom(const std::string& room = "room");

    // One frame of dt on the server and on every client.
    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    // Steps until pred holds or max_frames passed; returns pred().
    bool StepUntil(const std::function<bool()>& pred, int max_frames = 600);

private:
    struct Client {
        std::unique_ptr<TestWorld> world;
        engine::Network* network = nullptr;
    };
    const net::Schema& schema_;
    std::function<void(TestWorld&)> setup_;
    net::LinkConditions link_;
    std::unique_ptr<net::LoopbackNetwork> loopback_;
    std::vector<Client> clients_;
};

}  // namespace testing_support
