/*
 * Times a bulk creation and a late join as the receiving clients see them. Two clients enter a
 * room, the first creates the blocks and the clock stops once the second holds them; then a third
 * joins and the server's byte counter is compared across that join. A step that fails returns the
 * figures gathered so far, with ok still false.
 */
#include "big_room.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"

namespace bench {
namespace {

using WallClock = std::chrono::steady_clock;

double Since(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

}  // namespace

BigRoomFigures MeasureBigRoom(std::size_t blocks) {
    BigRoomFigures figures;
    net::EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    auto server = net::EmbeddedServer::Start(options, net::OrvikSchema());
    if (!server) return figures;

    std::vector<std::unique_ptr<net::Client>> clients;
    auto add = [&] {
        auto client = std::make_unique<net::Client>(net::SteadyClock::Instance(), net::OrvikSchema());
        auto transport = net::EnetClientTransport::Connect({"127.0.0.1", (*server)->port()}, 30);
        if (!transport || !client->Connect(std::move(*transport), "OrvikBench", net::Region::eu).ok()) return false;
        clients.push_back(std::move(client));
        return true;
    };
    // Services every client on each pass, not just the one awaited, since nothing else here does
    // so. The condition is tested before the 60-second limit.
    auto until = [&](const std::function<bool()>& done) {
        const auto end = WallClock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (WallClock::now() > end) return false;
            for (auto& c : clients) c->Service();
        }
        return true;
    };
    // The server publishes its counters ten times a second.
    auto settle = [&] {
        // 250 ms spans two of those 100 ms periods, so counters read afterwards include traffic
        // from before the wait.
        const auto end = WallClock::now() + std::chrono::milliseconds(250);
        until([&] { return WallClock::now() > end; });
    };
    if (!add() || !add() || !until([&] { return clients[0]->InLobby() && clients[1]->InLobby(); })) return figures;
    // These references outlast the later push_back: the vector may move its unique_ptrs, but the
    // clients themselves stay put.
    net::Client& master = *clients[0];
    net::Client& other = *clients[1];
    if (!master.CreateRoom("Map", {}).ok() || !until([&] { return master.InRoom(); })) return figures;
    if (!other.JoinRoom("Map").ok() || !until([&] { return other.InRoom(); })) return figures;
    // All ids are in hand before the clock starts, so the creation loop never waits for a grant.
    if (!master.ReserveIds(blocks).ok() || !until([&] { return master.AvailableIds() >= blocks; })) return figures;

    const auto created = WallClock::now();
    for (std::size_t i = 0; i < blocks; ++i) {
        // Fills layers of 100 by 100: block 12345 lands at x 45, y 1, z 23.
        const math::Vec3 at{static_cast<float>(i % 100), static_cast<float>(i / 10000), static_cast<float>(i / 100 % 100)};
        if (!master.Instantiate("Blocks/x1x1x", at, {0, 0, 0, 1}, 0, {net::Value::Int32(1)}, true).ok()) return figures;
    }
    if (!until([&] { return other.Objects().size() >= blocks; })) return figures;
    figures.bulk_create_s = Since(created);

    if (!add() || !until([&] { return clients[2]->InLobby(); })) return figures;
    net::Client& late = *clients[2];
    settle();
    // Read after settling, so the bulk creation and the third client's connection stay out of the
    // difference.
    const std::uint64_t bytes_before = (*server)->stats().bytes_sent;
    const auto joined = WallClock::now();
    if (!late.JoinRoom("Map").ok()) return figures;
    if (!until([&] { return late.InRoom() && !late.SnapshotProgress() && late.Objects().size() >= blocks; })) {
        return figures;
    }
    figures.join_s = Since(joined);
    settle();
    figures.snapshot_bytes_per_block =
        static_cast<double>((*server)->stats().bytes_sent - bytes_before) / static_cast<double>(blocks);
    figures.ok = true;
    return figures;
}

}  // namespace bench
