// NetHarness: the loopback server core with several net::Client instances, all driven by one
// manual clock, plus a listener per client that records what it heard. Tests of multiplayer
// behaviour at the net level build on it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/client.h"
#include "net/loopback.h"
#include "net/snapshot.h"
#include "net/orvik_schema.h"

namespace test {

// Everything one client's listener heard, in order, as short lines ("entered 2",
// "call DestroyRpc 4096 from 1", "destroyed 4096 by 1") plus the details tests look into.
struct NetEvents : net::ClientListener {
    std::vector<std::string> lines;
    std::vector<net::RemoteCall> calls;
    std::vector<net::RoomInfo> rooms;
    net::DisconnectCause disconnect = net::DisconnectCause::None;
    net::JoinError join_error = net::JoinError::None;
    std::vector<std::pair<net::ObjectId, std::vector<std::uint8_t>>> streams;
    std::vector<net::ValueMap> room_changes;
    std::vector<std::pair<net::ActorId, net::ValueMap>> player_changes;

    bool Heard(const std::string& line) const;
    // Position of the first line that starts with prefix, or -1.
    int IndexOf(const std::string& prefix) const;
    void Clear();

    void OnJoinedLobby() override;
    void OnRoomListUpdated(const std::vector<net::RoomInfo>& list) override;
    void OnJoinedRoom() override;
    void OnJoinFailed(net::JoinOperation operation, net::JoinError reason) override;
    void OnLeftRoom() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnPlayerEntered(const net::Player& player) override;
    void OnPlayerLeft(const net::Player& player) override;
    void OnMasterSwitched(const net::Player& master) override;
    void OnPlayerNicknameChanged(const net::Player& player) override;
    void OnPlayerPropertiesChanged(const net::Player& player, const net::ValueMap& changed) override;
    void OnRoomPropertiesChanged(const net::ValueMap& changed) override;
    void OnPropertiesRefused(bool player_table, net::RefusalReason reason) override;
    void OnObjectCreated(const net::NetworkObject& object) override;
    void OnObjectDestroyed(net::ObjectId id, net::ActorId by) override;
    void OnInstantiateRefused(net::ObjectId id, net::RefusalReason reason) override;
    void OnOwnerChanged(const net::NetworkObject& object, net::ActorId previous) override;
    void OnOwnershipRefused(net::ObjectId id, net::ActorId owner) override;
    void OnRemoteCall(const net::RemoteCall& call) override;
    void OnStreamState(const net::StreamUpdate& update) override;
    void OnRequestRefused(net::MessageType request, net::RefusalReason reason) override;
};

// A connection that speaks the protocol by hand, for what a well-behaved client never sends:
// requests against the rules, malformed bytes, floods.
class RawPeer {
public:
    RawPeer(net::LoopbackNetwork& network, net::LinkConditions link);

    void Send(const net::ClientMessage& message);
    void SendBytes(net::Channel channel, std::vector<std::uint8_t> bytes);
    // Moves what arrived into received / datagrams (the harness does this every step unless
    // polling is paused).
    void Poll();

    // Hello, then create or join the room; the harness must run for the answers to arrive.
    void Hello(const std::string& game_version, const std::string& nickname = "Raw");

    template <typename T>
    std::vector<T> All() const {
        std::vector<T> out;
        for (const auto& m : received) {
            if (const T* t = std::get_if<T>(&m)) out.push_back(*t);
        }
        return out;
    }
    template <typename T>
    bool Got() const { return !All<T>().empty(); }
    net::ActorId actor() const;

    // What arrived, in order; a snapshot's messages follow the SnapshotPart that completed them.
    std::vector<net::ServerMessage> received;
    std::vector<std::vector<std::uint8_t>> datagrams;
    bool connected = false;
    bool disconnected = false;
    bool paused = false;

private:
    void Unpack(const net::SnapshotPart& part);

    std::unique_ptr<net::ClientTransport> transport_;
    std::unique_ptr<net::SnapshotReader> snapshot_;
};

class NetHarness {
public:
    static constexpr const char* kGameVersion = "OrvikTest0.1.0";

    explicit NetHarness(net::ServerLimits limits = {}, std::uint64_t seed = 1);
    ~NetHarness();

    net::LoopbackNetwork& network() { return network_; }
    net::ManualClock& clock() { return network_.clock(); }
    net::ServerCore& server() { return network_.server(); }

    // A new client that starts connecting at once (nickname "P<index>" when empty).
    int AddClient(net::LinkConditions link = {}, std::string game_version = kGameVersion,
                  std::string nickname = {}, net::Region region = net::Region::eu);
    // A client that is not connected (for offline mode).
    int AddOfflineClient(std::string nickname = "Solo");
    net::Client& client(int index) { return *peers_[index]->client; }
    NetEvents& events(int index) { return peers_[index]->events; }
    int size() const { return static_cast<int>(peers_.size()); }

    // Advances the clock in steps, pumping the server and servicing every client at each step.
    void Run(double seconds, double step = 0.005);
    // Runs until done() holds or timeout seconds of simulated time have passed; false on timeout.
    bool RunUntil(const std::function<bool()>& done, double timeout = 5, double step = 0.005);

    // Connects new clients and waits until all are in the lobby.
    void AddClientsInLobby(int count, net::LinkConditions link = {});
    // Client creator creates the room, then every other listed client joins it; waits until all
    // are in the room and know each other. Options default to a free creative room.
    void CreateRoomWith(int creator, const std::vector<int>& joiners, const std::string& name = "Room",
                        net::RoomOptions options = DefaultRoomOptions());
    // A room of count fresh clients, index 0 the creator and master.
    void StartRoom(int count, net::LinkConditions link = {});

    static net::RoomOptions DefaultRoomOptions();

    // A raw protocol connection polled by Run (see RawPeer::paused).
    RawPeer& AddRawPeer(net::LinkConditions link = {});
    // A raw connection that has said hello and joined room name.
    RawPeer& AddRawPeerInRoom(const std::string& name = "Room");

private:
    struct Peer {
        std::unique_ptr<net::Client> client;
        NetEvents events;
    };
    void Step(double step);

    net::LoopbackNetwork network_;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<RawPeer>> raw_;
};

}  // namespace test
