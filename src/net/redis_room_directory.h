// RedisRoomDirectory: the room directory of several orvik-server processes, kept in Redis
// (docs/scaling.md lists the keys). A worker thread publishes this process's lobbies and reads
// the others' a few times a second, so the server's thread never waits on Redis for a list; only
// a name claim asks Redis directly, with a short timeout. When Redis is away every process keeps
// serving its own rooms, lists only those, says so once in the log, and publishes everything
// again when Redis is back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "math/result.h"
#include "net/join_ticket.h"
#include "net/region.h"
#include "net/room_directory.h"

struct redisContext;

namespace net {

// Where Redis is: "redis://HOST:PORT[/DB]" or "unix:///PATH[?db=DB]". A password never goes in
// the address (it would show in the process list); it comes from a file.
struct RedisEndpoint {
    std::string host;
    std::uint16_t port = 6379;
    std::string socket_path;  // set for unix sockets
    int db = 0;

    static math::Result<RedisEndpoint> Parse(const std::string& url);
    std::string Describe() const;
    // The Redis password from the first line of a file (a secret stays off the command line).
    static math::Result<std::string> ReadPasswordFile(const std::string& path);
};

class RedisRoomDirectory final : public RoomDirectory {
public:
    struct Options {
        RedisEndpoint endpoint;
        std::string password;        // Redis AUTH; "" for none
        std::string public_address;  // HOST:PORT this process's clients reach it at
        std::size_t max_rooms = 0;   // this process's limits, for placing new rooms
        std::size_t max_clients = 0;
        double ttl = 5;              // seconds a process's entries outlive its last heartbeat
        double heartbeat = 1;        // seconds between refreshes of an unchanged publication
        double poll = 0.25;          // seconds between reads of the other processes
    };

    // Starts the worker; Redis need not be up yet.
    RedisRoomDirectory(Options options, JoinTicketKey key);
    ~RedisRoomDirectory() override;
    RedisRoomDirectory(const RedisRoomDirectory&) = delete;
    RedisRoomDirectory& operator=(const RedisRoomDirectory&) = delete;

    bool ClaimName(const std::string& game_version, std::uint8_t region, const std::string& name) override;
    void ReleaseName(const std::string& game_version, std::uint8_t region, const std::string& name) override;
    void Publish(std::vector<LobbyListing> lobbies, std::size_t clients, std::size_t rooms) override;
    DirectoryLobby Others(const std::string& game_version, std::uint8_t region) const override;
    std::uint64_t Generation() const override { return generation_.load(); }
    std::optional<std::string> LeastLoaded() const override;
    std::string IssueTicket(const std::string& game_version, std::uint8_t region, const std::string& room,
                            const std::string& nickname) override;
    bool CheckTicket(const std::string& ticket, const std::string& game_version, std::uint8_t region,
                     const std::string& room, const std::string& nickname) const override;

    const std::string& process_id() const { return process_id_; }

    // The public addresses ("HOST:PORT") of the processes in the directory now, sorted, for
    // tools that spread their clients over them; an error when Redis cannot be reached.
    static math::Result<std::vector<std::string>> ProcessAddresses(const RedisEndpoint& endpoint,
                                                                   const std::string& password, double timeout = 2);

private:
    using LobbyKey = std::tuple<std::string, std::uint8_t>;
    using ContextPtr = std::unique_ptr<redisContext, void (*)(redisContext*)>;
    struct Process {
        std::string address;
        std::size_t clients = 0, rooms = 0, max_clients = 0, max_rooms = 0;
    };
    struct Snapshot {
        std::map<LobbyKey, DirectoryLobby> lobbies;
        std::map<std::string, Process> processes;  // by id, this one left out
    };

    void Run();
    ContextPtr Connect(double timeout) const;
    static ContextPtr ConnectTo(const RedisEndpoint& endpoint, const std::string& password, double timeout);
    bool WriteAll(redisContext* c);
    bool ReadAll(redisContext* c, Snapshot& out);
    void SetReachable(bool reachable);

    const Options options_;
    const JoinTicketKey key_;
    const std::string process_id_;

    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool dirty_ = true;
    std::vector<LobbyListing> local_;
    std::size_t local_clients_ = 0, local_rooms_ = 0;
    std::set<std::tuple<std::string, std::uint8_t, std::string>> claimed_;
    std::set<LobbyKey> published_;  // lobbies written last time (worker only)
    Snapshot others_;
    std::string others_digest_;  // worker only
    std::atomic<std::uint64_t> generation_{1};
    std::atomic<bool> reachable_{false};
    bool warned_ = false;  // worker only

    ContextPtr claims_;  // the server thread's own connection, for name claims
};

}  // namespace net
