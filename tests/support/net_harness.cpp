/*
 * Drives simulated clients and hand-written protocol connections against a loopback server on one
 * manual clock, and records what they hear. Each step advances the network, then services the
 * clients, whose callbacks append text lines and details to their event record, then polls the raw
 * connections, which decode messages into a list. Waiting is done by stepping until a condition
 * holds, so nothing arrives unless a test runs the harness. The room helpers build on this: they
 * connect clients, wait for the lobby, create the room, join it and wait until the player lists
 * agree.
 */
#include "support/net_harness.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace test {

bool NetEvents::Heard(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 tests only the start of the line. A prefix needn't end at a word, so
// "entered 1" also matches "entered 12".
int NetEvents::IndexOf(const std::string& prefix) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
}

// rooms, disconnect and join_error keep their last values, so after a Clear they may still
// describe earlier events.
void NetEvents::Clear() {
    lines.clear();
    calls.clear();
    streams.clear();
    room_changes.clear();
    player_changes.clear();
}

void NetEvents::OnJoinedLobby() { lines.push_back("lobby"); }
void NetEvents::OnRoomListUpdated(const std::vector<net::RoomInfo>& list) {
    // Each update replaces the previous list, while the line records only its size.
    rooms = list;
    lines.push_back(fmt::format("room list {}", list.size()));
}
void NetEvents::OnJoinedRoom() { lines.push_back("joined"); }
void NetEvents::OnJoinFailed(net::JoinOperation operation, net::JoinError reason) {
    join_error = reason;
    lines.push_back(fmt::format("{} failed: {}", operation == net::JoinOperation::Create ? "create" : "join",
                                net::JoinErrorName(reason)));
}
void NetEvents::OnLeftRoom() { lines.push_back("left"); }
void NetEvents::OnDisconnected(net::DisconnectCause cause) {
    disconnect = cause;
    lines.push_back(fmt::format("disconnected: {}", net::DisconnectCauseName(cause)));
}
void NetEvents::OnPlayerEntered(const net::Player& player) { lines.push_back(fmt::format("entered {}", player.actor)); }
void NetEvents::OnPlayerLeft(const net::Player& player) { lines.push_back(fmt::format("left {}", player.actor)); }
void NetEvents::OnMasterSwitched(const net::Player& master) { lines.push_back(fmt::format("master {}", master.actor)); }
void NetEvents::OnPlayerNicknameChanged(const net::Player& player) {
    lines.push_back(fmt::format("nickname {} {}", player.actor, player.nickname));
}
void NetEvents::OnPlayerPropertiesChanged(const net::Player& player, const net::ValueMap& changed) {
    // The map holds just what this event reported as changed, paired with the actor, so tests can
    // look at values without parsing the line.
    player_changes.emplace_back(player.actor, changed);
    lines.push_back(fmt::format("player props {} {}", player.actor, net::ToString(changed)));
}
void NetEvents::OnRoomPropertiesChanged(const net::ValueMap& changed) {
    room_changes.push_back(changed);
    lines.push_back(fmt::format("room props {}", net::ToString(changed)));
}
void NetEvents::OnPropertiesRefused(bool player_table, net::RefusalReason reason) {
    lines.push_back(fmt::format("{} props refused: {}", player_table ? "player" : "room", net::RefusalReasonName(reason)));
}
void NetEvents::OnObjectCreated(const net::NetworkObject& object) {
    lines.push_back(fmt::format("created {} {} owner {}", object.id, object.path, object.owner));
}
void NetEvents::OnObjectDestroyed(net::ObjectId id, net::ActorId by) {
    lines.push_back(fmt::format("destroyed {} by {}", id, by));
}
void NetEvents::OnInstantiateRefused(net::ObjectId id, net::RefusalReason reason) {
    lines.push_back(fmt::format("refused object {}: {}", id, net::RefusalReasonName(reason)));
}
void NetEvents::OnOwnerChanged(const net::NetworkObject& object, net::ActorId previous) {
    lines.push_back(fmt::format("owner {} {} -> {}", object.id, previous, object.owner));
}
void NetEvents::OnOwnershipRefused(net::ObjectId id, net::ActorId owner) {
    lines.push_back(fmt::format("ownership refused {} owner {}", id, owner));
}
void NetEvents::OnRemoteCall(const net::RemoteCall& call) {
    // The whole call is kept here because the line shows only its name, object id and sender.
    calls.push_back(call);
    lines.push_back(fmt::format("call {} {} from {}", call.name, call.id, call.sender));
}
// Adds no line, so Heard and IndexOf can't find stream updates; look in streams. The payload is
// copied into a vector of its own, so the record doesn't depend on the update's buffer.
void NetEvents::OnStreamState(const net::StreamUpdate& update) {
    streams.emplace_back(update.id, std::vector<std::uint8_t>(update.payload.begin(), update.payload.end()));
}
void NetEvents::OnRequestRefused(net::MessageType request, net::RefusalReason reason) {
    lines.push_back(fmt::format("refused {}: {}", net::MessageTypeName(request), net::RefusalReasonName(reason)));
}

RawPeer::RawPeer(net::LoopbackNetwork& network, net::LinkConditions link) : transport_(network.Connect(link)) {}

void RawPeer::Send(const net::ClientMessage& message) { transport_->Send(net::Channel::Reliable, net::Encode(message)); }

void RawPeer::SendBytes(net::Channel channel, std::vector<std::uint8_t> bytes) { transport_->Send(channel, bytes); }

// Sorts incoming events by kind. Unreliable data is stored as raw bytes, while reliable data must
// decode as a server message or the running test is marked as failed, without stopping the loop.
void RawPeer::Poll() {
    std::vector<net::TransportEvent> events;
    transport_->Poll(events);
    for (auto& e : events) {
        switch (e.kind) {
            case net::TransportEvent::Kind::Connected: connected = true; break;
            case net::TransportEvent::Kind::Disconnected: disconnected = true; break;
            case net::TransportEvent::Kind::Received:
                if (e.channel == net::Channel::Unreliable) {
                    datagrams.push_back(std::move(e.bytes));
                } else if (auto m = net::DecodeServerMessage(e.bytes)) {
                    received.push_back(std::move(*m));
                    // Unpack gets a copy of the part because it appends to received, which may
                    // reallocate and leave a reference to the last element dangling.
                    if (auto* part = std::get_if<net::SnapshotPart>(&received.back())) Unpack(net::SnapshotPart(*part));
                } else {
                    ADD_FAILURE() << "the server sent something its own decoder refuses";
                }
                break;
        }
    }
}

void RawPeer::Unpack(const net::SnapshotPart& part) {
    // A reader lives across parts until its snapshot is finished; the first part after that starts
    // a new one, so a connection can receive several snapshots in turn.
    if (!snapshot_ || snapshot_->finished()) snapshot_ = std::make_unique<net::SnapshotReader>();
    std::vector<net::Bytes> items;
    if (!snapshot_->Feed(part.data, items)) ADD_FAILURE() << "the server sent a snapshot its own reader refuses";
    // Items that Feed hands out are decoded like ordinary messages and put in the same list, so
    // All and Got find them without knowing about snapshots.
    for (const net::Bytes& item : items) {
        if (auto m = net::DecodeServerMessage(item)) received.push_back(std::move(*m));
        else ADD_FAILURE() << "a snapshot entry its own decoder refuses";
    }
}

void RawPeer::Hello(const std::string& game_version, const std::string& nickname) {
    Send(net::Hello{net::kProtocolVersion, game_version, 0, nickname});
}

// The latest RoomJoined wins, so after a second join this gives the new actor. 0 means no join has
// been received yet.
net::ActorId RawPeer::actor() const {
    auto joined = All<net::RoomJoined>();
    return joined.empty() ? 0 : joined.back().actor;
}

NetHarness::NetHarness(net::ServerLimits limits, std::uint64_t seed)
    : network_(net::OrvikSchema(), limits, seed) {}

// Clients and raw peers hold transports obtained from network_, so they are released while it
// still exists.
NetHarness::~NetHarness() {
    peers_.clear();
    raw_.clear();
}

int NetHarness::AddClient(net::LinkConditions link, std::string game_version, std::string nickname, net::Region region) {
    // Read before the push, so it is the position the new peer will have: the first client gets
    // index 0 and, without a nickname, the name "P0".
    const int index = size();
    auto peer = std::make_unique<Peer>();
    peer->client = std::make_unique<net::Client>(network_.clock(), net::OrvikSchema());
    // The listener and nickname are set before Connect, so no event of the connection goes
    // unrecorded. Connect only starts the process; the harness must step before the client reaches
    // the lobby.
    peer->client->SetListener(&peer->events);
    peer->client->SetNickname(nickname.empty() ? fmt::format("P{}", index) : nickname);
    EXPECT_TRUE(peer->client->Connect(network_.Connect(link), std::move(game_version), region).ok());
    peers_.push_back(std::move(peer));
    return index;
}

// Takes an index in the same sequence as connected clients and is serviced by each step like them,
// but gets no transport from the network.
int NetHarness::AddOfflineClient(std::string nickname) {
    const int index = size();
    auto peer = std::make_unique<Peer>();
    peer->client = std::make_unique<net::Client>(network_.clock(), net::OrvikSchema());
    peer->client->SetListener(&peer->events);
    peer->client->SetNickname(std::move(nickname));
    EXPECT_TRUE(peer->client->SetOfflineMode(true).ok());
    peers_.push_back(std::move(peer));
    return index;
}

// The network moves first, so clients and raw peers handle in this step what the advance
// delivered. A paused raw peer is skipped and its events stay unread until a later Poll.
void NetHarness::Step(double step) {
    network_.Advance(step);
    for (auto& p : peers_) p->client->Service();
    for (auto& r : raw_) {
        if (!r->paused) r->Poll();
    }
}

// Time is covered in whole steps: 0.012 s at 0.005 takes three. The small tolerance stops rounding
// in the summed clock from adding an extra step when the duration is an exact multiple.
void NetHarness::Run(double seconds, double step) {
    const double end = clock().Now() + seconds;
    while (clock().Now() < end - 1e-9) Step(step);
}

bool NetHarness::RunUntil(const std::function<bool()>& done, double timeout, double step) {
    const double end = clock().Now() + timeout;
    // The condition is tested before the deadline, so one that already holds costs no step, and
    // one met by the very last step still counts as success.
    while (!done()) {
        if (clock().Now() >= end) return false;
        Step(step);
    }
    return true;
}

RawPeer& NetHarness::AddRawPeer(net::LinkConditions link) {
    raw_.push_back(std::make_unique<RawPeer>(network_, link));
    // The vector holds pointers, so this reference stays valid when more raw peers are added.
    return *raw_.back();
}

// Hello and the join request are sent back to back, with an empty password, and only the final
// answer is awaited. The room must already exist. On failure the test is marked as failed but the
// peer is still returned.
RawPeer& NetHarness::AddRawPeerInRoom(const std::string& name) {
    RawPeer& raw = AddRawPeer();
    raw.Hello(kGameVersion);
    raw.Send(net::JoinRoom{name, ""});
    EXPECT_TRUE(RunUntil([&] { return raw.Got<net::RoomJoined>(); })) << "the raw peer did not join";
    return raw;
}

// A failed ASSERT leaves only this function, so the caller carries on unless it checks for a fatal
// failure. Only the clients added here are awaited, not earlier ones.
void NetHarness::AddClientsInLobby(int count, net::LinkConditions link) {
    std::vector<int> added;
    for (int i = 0; i < count; ++i) added.push_back(AddClient(link));
    ASSERT_TRUE(RunUntil([&] {
        for (int i : added) {
            if (!client(i).InLobby()) return false;
        }
        return true;
    }));
}

// Returns a fresh value on each call, so a test can alter its options without affecting others.
net::RoomOptions NetHarness::DefaultRoomOptions() {
    net::RoomOptions options;
    options.max_players = 10;
    options.properties = {{"GameMode", 0}, {"MapTexture", 0}, {"MaxVehicles", 25}, {"VehiclesCount", 0},
                          {"Map", "Flat"}, {"PvP", true}, {"BuildMode", 0}};
    options.lobby_keys = {"Map", "MapTexture", "PvP", "GameMode", "BuildMode", "Password"};
    return options;
}

void NetHarness::CreateRoomWith(int creator, const std::vector<int>& joiners, const std::string& name,
                                net::RoomOptions options) {
    ASSERT_TRUE(client(creator).CreateRoom(name, options).ok());
    // The creator must be inside before anyone joins, and the joiners go one at a time, so they
    // enter in the order listed.
    ASSERT_TRUE(RunUntil([&] { return client(creator).InRoom(); }));
    for (int j : joiners) {
        ASSERT_TRUE(client(j).JoinRoom(name, options.password).ok());
        ASSERT_TRUE(RunUntil([&] { return client(j).InRoom(); })) << "client " << j << " did not join";
    }
    // The creator counts too: joiners {1, 2} give 3. Every client must see exactly this many
    // players, so anyone else in the room would make the wait time out.
    const std::size_t total = joiners.size() + 1;
    ASSERT_TRUE(RunUntil([&] {
        if (client(creator).Players().size() != total) return false;
        for (int j : joiners) {
            if (client(j).Players().size() != total) return false;
        }
        return true;
    }));
}

void NetHarness::StartRoom(int count, net::LinkConditions link) {
    // Indices start after existing clients: with two already present and count 3, client 2 creates
    // the room and 3 and 4 join. The creator is part of count, so it must be at least 1.
    const int first = size();
    AddClientsInLobby(count, link);
    std::vector<int> joiners;
    for (int i = first + 1; i < first + count; ++i) joiners.push_back(i);
    CreateRoomWith(first, joiners);
}

}  // namespace test
