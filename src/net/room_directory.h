// RoomDirectory: what a ServerCore asks about rooms beyond its own process. Several orvik-server
// processes that share a directory are one lobby: room names are unique across them, each lists
// the others' rooms, and a join for a room elsewhere is answered with a Redirect. The core calls
// it on its own thread only; an implementation that talks to a remote store must not block it
// for long (see redis_room_directory.h). StandaloneDirectory, the default, is a process alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace net {

// One lobby (game version and region) as this process serves it.
struct LobbyListing {
    std::string game_version;
    std::uint8_t region = 0;
    std::uint32_t players = 0;           // sessions of this version and region here
    std::uint32_t room_count = 0;        // hidden rooms included
    std::vector<RoomListEntry> rooms;    // visible rooms only; passwords never included
};

// A room that another process of the directory hosts.
struct DirectoryRoom {
    RoomListEntry entry;
    std::string address;  // HOST:PORT its clients connect to
};

// What the other processes hold in one lobby.
struct DirectoryLobby {
    std::vector<DirectoryRoom> rooms;
    std::uint32_t players = 0;
    std::uint32_t room_count = 0;  // hidden rooms included
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    // Claims a room name in a lobby for this process before the room is made; false when another
    // process holds it. While the directory is unreachable every claim succeeds (names are then
    // unique in this process only).
    virtual bool ClaimName(const std::string& game_version, std::uint8_t region, const std::string& name) = 0;
    // Gives a claimed name back (the room closed).
    virtual void ReleaseName(const std::string& game_version, std::uint8_t region, const std::string& name) = 0;
    // Everything this process serves now; replaces what was published before.
    virtual void Publish(std::vector<LobbyListing> lobbies, std::size_t clients, std::size_t rooms) = 0;
    // The other processes' rooms of one lobby, as last seen.
    virtual DirectoryLobby Others(const std::string& game_version, std::uint8_t region) const = 0;
    // Changes whenever Others() may answer differently, so that the core pushes its lists again.
    virtual std::uint64_t Generation() const = 0;
    // The address of the least loaded other process that has room for a new room.
    virtual std::optional<std::string> LeastLoaded() const = 0;
    // A join ticket for a redirect, and its check on the hosting process: valid only for that
    // lobby, room and nickname, and only briefly.
    virtual std::string IssueTicket(const std::string& game_version, std::uint8_t region, const std::string& room,
                                    const std::string& nickname) = 0;
    virtual bool CheckTicket(const std::string& ticket, const std::string& game_version, std::uint8_t region,
                             const std::string& room, const std::string& nickname) const = 0;
};

// A process on its own: every name is free here, nobody else lists rooms, and no ticket is good.
class StandaloneDirectory final : public RoomDirectory {
public:
    bool ClaimName(const std::string&, std::uint8_t, const std::string&) override { return true; }
    void ReleaseName(const std::string&, std::uint8_t, const std::string&) override {}
    void Publish(std::vector<LobbyListing>, std::size_t, std::size_t) override {}
    DirectoryLobby Others(const std::string&, std::uint8_t) const override { return {}; }
    std::uint64_t Generation() const override { return 0; }
    std::optional<std::string> LeastLoaded() const override { return std::nullopt; }
    std::string IssueTicket(const std::string&, std::uint8_t, const std::string&, const std::string&) override {
        return {};
    }
    bool CheckTicket(const std::string&, const std::string&, std::uint8_t, const std::string&,
                     const std::string&) const override {
        return false;
    }
};

}  // namespace net
