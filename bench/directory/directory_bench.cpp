// Three orvik-server processes in one room directory (a redis-server on a unix socket in a
// temporary folder, nothing saved) against one of them alone, in the same run. Figures:
// directory_scale_ratio: the most clients that three processes hold with p99 relay latency
// under 5 ms, over the most that one holds (orvik-loadgen's game load: rooms of 10 at 20 Hz and
// a call a second, bots spread over the processes by room; counts tried on a ladder up to the
// first miss, then bisected between it and the last count held);
// directory_list_latency_ms: median time from a room's creation on one process to its
// appearance in the room list of a client connected to another.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/client.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"
#include "support/child_process.h"
#include "tools/loadgen/load_generator.h"

namespace {

constexpr double kLatencyGoalMs = 5;

struct Cluster {
    std::string folder;
    std::unique_ptr<testing_support::ChildProcess> redis;
    std::vector<std::unique_ptr<testing_support::ChildProcess>> servers;
    std::vector<std::string> addresses;
};

bool Start(Cluster& c) {
    char pattern[] = "/tmp/orvik-bench-directory-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    c.folder = pattern;
    const std::string socket = c.folder + "/redis.sock";
    std::ofstream(c.folder + "/key") << "the bench's ticket key, long enough\n";
    c.redis = std::make_unique<testing_support::ChildProcess>(std::vector<std::string>{
        "redis-server", "--port", "0", "--unixsocket", socket, "--dir", c.folder, "--save", "", "--appendonly", "no"});
    if (!c.redis->started() || !c.redis->WaitForLine("ready to accept connections", 30)) return false;
    for (int i = 0; i < 3; ++i) {
        c.servers.push_back(std::make_unique<testing_support::ChildProcess>(std::vector<std::string>{
            ORVIK_SERVER_BINARY, "--bind", "127.0.0.1", "--port", "0", "--max-clients", "4000", "--max-rooms", "1024",
            "--max-clients-per-address", "0",
            // Every bot and every room comes from 127.0.0.1, all in one lobby.
            "--max-rooms-per-address", "0", "--max-rooms-per-lobby", "0", "--directory", "unix://" + socket, "--public-address", "127.0.0.1:0",
            "--directory-key-file", c.folder + "/key"}));
        const std::uint16_t port = c.servers.back()->WaitForPort(30);
        if (port == 0 || !c.servers.back()->WaitForLine("room directory at", 30)) return false;
        c.addresses.push_back("127.0.0.1:" + std::to_string(port));
    }
    return true;
}

loadgen::LoadReport Load(const std::vector<std::string>& servers, int clients, int round) {
    loadgen::LoadOptions o;
    o.servers = servers;
    o.clients = clients;
    o.rooms = clients / 10;
    o.stream_rate = 20;
    o.calls_per_second = 1;
    o.bytes_seconds = 1;
    o.seconds = 4;
    o.threads = 4;
    // A fresh lobby per run: the rooms of the run before may still be closing.
    o.game_version = "OrvikBenchDirectory" + std::to_string(round);
    return loadgen::RunLoad(o);
}

// One run at a count; true when it held the latency goal with nothing lost.
bool Holds(const char* name, const std::vector<std::string>& servers, int clients, int& round) {
    const loadgen::LoadReport r = Load(servers, clients, round++);
    const bool ok = r.error.empty() && r.lost_reliable() == 0 && r.p99_ms < kLatencyGoalMs;
    std::printf("%-6s %5d clients: p50 %.2f ms, p99 %.2f ms, %.0f msg/s, lost reliable %lld%s%s\n", name, clients,
                r.p50_ms, r.p99_ms, r.messages_per_second(), static_cast<long long>(r.lost_reliable()),
                r.error.empty() ? "" : ", error: ", r.error.c_str());
    std::fflush(stdout);
    return ok;
}

// The largest count held under the latency goal: up the ladder to the first miss, then a few
// halvings of the gap between the last count held and that miss (in whole rooms of 10).
int Capacity(const char* name, const std::vector<std::string>& servers, const std::vector<int>& ladder, int& round) {
    int held = 0, missed = 0;
    for (int clients : ladder) {
        if (!Holds(name, servers, clients, round)) {
            missed = clients;
            break;
        }
        held = clients;
    }
    if (missed == 0) return held;  // the top of the ladder held
    for (int step = 0; step < 4; ++step) {
        const int middle = (held + missed) / 20 * 10;
        if (middle <= held || middle >= missed) break;
        (Holds(name, servers, middle, round) ? held : missed) = middle;
    }
    return held;
}

double ListLatencyMs(const Cluster& c) {
    const net::Clock& clock = net::SteadyClock::Instance();
    net::Client creator(clock, net::OrvikSchema()), watcher(clock, net::OrvikSchema());
    auto connect = [&](net::Client& client, const std::string& address) {
        auto a = net::ParseServerAddress(address);
        auto t = net::EnetClientTransport::Connect(*a);
        return t.ok() && client.Connect(std::move(*t), "OrvikBenchList", net::Region::eu).ok();
    };
    if (!connect(creator, c.addresses[0]) || !connect(watcher, c.addresses[1])) return -1;
    auto service_until = [&](auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            creator.Service();
            watcher.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    };
    if (!service_until([&] { return creator.InLobby() && watcher.InLobby(); })) return -1;
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Probe " + std::to_string(i);
        const auto start = std::chrono::steady_clock::now();
        if (!creator.CreateRoom(name, {}).ok()) return -1;
        const bool seen = service_until([&] {
            const auto& list = watcher.RoomList();
            return std::any_of(list.begin(), list.end(), [&](const net::RoomInfo& r) { return r.name == name; });
        });
        if (!seen) return -1;
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!creator.LeaveRoom().ok() || !service_until([&] { return creator.InLobby(); })) return -1;
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main() {
    Cluster cluster;
    if (!Start(cluster)) {
        std::fprintf(stderr, "bench_directory: redis-server and three orvik-server processes did not start\n");
        return 1;
    }
    const double list_ms = ListLatencyMs(cluster);
    int round = 0;
    const int one = Capacity("one", {cluster.addresses[0]}, {250, 500, 1000, 1500, 2000, 3000, 4000}, round);
    const int three = Capacity("three", cluster.addresses, {750, 1500, 3000, 4500, 6000, 9000, 12000}, round);
    std::printf("figure directory_scale_ratio %.3f x\n", one > 0 ? static_cast<double>(three) / one : 0.0);
    std::printf("figure directory_one_process_clients %d clients\n", one);
    std::printf("figure directory_three_process_clients %d clients\n", three);
    std::printf("figure directory_list_latency_ms %.1f ms\n", list_ms);
    cluster.servers.clear();
    cluster.redis.reset();
    std::error_code ignored;
    std::filesystem::remove_all(cluster.folder, ignored);
    return list_ms >= 0 ? 0 : 1;
}
