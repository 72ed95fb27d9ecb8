#include "support/net_world_harness.h"

namespace testing_support {

NetHarness::NetHarness(int clients, const net::Schema& schema, std::function<void(TestWorld&)> setup,
                       net::LinkConditions link)
    : schema_(schema), setup_(std::move(setup)), link_(link), loopback_(std::make_unique<net::LoopbackNetwork>(schema)) {
    for (int i = 0; i < clients; ++i) AddClient();
}

NetHarness::~NetHarness() {
    clients_.clear();  // the worlds' networks disconnect before the loopback goes
    loopback_.reset();
}

int NetHarness::AddClient() {
    Client c;
    c.world = std::make_unique<TestWorld>();
    // The worlds' manual clocks follow the loopback clock so that every client and the server
    // read the same time.
    c.world->clock().Advance(loopback_->clock().Now());
    c.network = c.world->engine().AddSubsystem<engine::Network>(&schema_);
    // The clients share this process's device and so its unique id, which the server takes for
    // one install (a room's creator is told by it): each is an install of its own, as on its own
    // machine. A test may still name the installs before connecting.
    c.network->client().SetInstallId("harness-install-" + std::to_string(clients_.size() + 1));
    if (setup_) setup_(*c.world);
    clients_.push_back(std::move(c));
    return size() - 1;
}

bool NetHarness::Connect(int i, const std::string& game_version) {
    auto status = net(i).Connect(loopback_->Connect(link_), game_version, net::Region::eu);
    if (!status) return false;
    return StepUntil([&] { return net(i).InLobby(); });
}

bool NetHarness::CreateRoom(int i, const std::string& room, const net::RoomOptions& options) {
    if (!net(i).CreateRoom(room, options)) return false;
    return StepUntil([&] { return net(i).InRoom(); });
}

bool NetHarness::JoinRoom(int i, const std::string& room, const std::string& password) {
    if (!net(i).JoinRoom(room, password)) return false;
    // Half the usual frame limit: 300 frames of 1/60 s are 5 simulated seconds.
    return StepUntil([&] { return net(i).InRoom(); }, 300);
}

bool NetHarness::EveryoneInRoom(const std::string& room) {
    for (int i = 0; i < size(); ++i)
        if (!net(i).IsConnected() && !Connect(i)) return false;
    if (!CreateRoom(0, room)) return false;
    for (int i = 1; i < size(); ++i)
        if (!JoinRoom(i, room)) return false;
    return StepUntil([&] {
        for (int i = 0; i < size(); ++i)
            if (static_cast<int>(net(i).PlayerList().size()) != size()) return false;
        return true;
    });
}

void NetHarness::Step(int frames, float dt) {
    for (int f = 0; f < frames; ++f) {
        loopback_->Advance(dt);
        for (auto& c : clients_) c.world->Step(1, dt);
        // Runs after all the worlds have stepped, so it comes after whatever they sent in this
        // frame.
        loopback_->Pump();
    }
}

bool NetHarness::StepUntil(const std::function<bool()>& pred, int max_frames) {
    for (int f = 0; f < max_frames && !pred(); ++f) Step();
    // Asked again so that success on the last frame counts. pred therefore runs twice when it
    // holds, and should have no side effects.
    return pred();
}

}  // namespace testing_support
