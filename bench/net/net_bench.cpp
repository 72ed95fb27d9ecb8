// The room server under the game's load against a bare ENet relay of the same message sizes,
// both over real ENet on loopback in this process: 200 rooms of 10 clients, each streaming one
// moving character at 20 Hz and sending one reliable call a second to the room. Figures:
// relay_ratio (our relayed messages per second over the bare relay's), bytes_per_moving_update
// (received bytes per state update, ENet's headers included), messages/s, p99 latency, CPU,
// and server_bytes_per_object (heap per stored block object with one int of creation data).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "net/embedded_server.h"
#include "net/log.h"
#include "net/orvik_schema.h"
#include "net/protocol.h"
#include "net/stream_batch.h"
#include "net/stream_codec.h"
#include "net/bare_relay.h"
#include "net/big_room.h"
#include "net/room_memory.h"
#include "tools/loadgen/load_generator.h"

namespace {

void BM_EncodeDecodeCall(benchmark::State& state) {
    const net::Call call{4096, "TakeDamage", net::Target::All, 0, {25.0f, "Player1234"}};
    for (auto _ : state) {
        auto bytes = net::Encode(call);
        auto back = net::DecodeClientMessage(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_EncodeDecodeCall);

void BM_StreamBatchOfNineCharacters(benchmark::State& state) {
    net::StreamWriter w;
    w.Position({12, 1, -40});
    w.Heading(135);
    std::vector<net::StreamEntry> entries(9);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].slot = static_cast<std::uint16_t>(i);
        entries[i].payload = w.bytes();
    }
    std::uint16_t sequence = 0;
    for (auto _ : state) {
        net::EncodeStreamBatches(true, sequence, entries, [](std::span<const std::uint8_t> d) {
            auto batch = net::DecodeStreamBatch(d);
            benchmark::DoNotOptimize(batch);
        });
    }
}
BENCHMARK(BM_StreamBatchOfNineCharacters);

struct Run {
    loadgen::LoadReport report;
    double cpu_percent = 0;
};

loadgen::LoadOptions GameLoad(std::uint16_t port, bool bare) {
    loadgen::LoadOptions o;
    o.port = port;
    o.clients = 2000;
    o.rooms = 200;
    o.stream_rate = 20;
    o.calls_per_second = 1;
    o.bytes_seconds = 3;
    o.seconds = 6;
    o.threads = 2;
    o.bare = bare;
    return o;
}

template <typename Server>
Run Measure(Server& server, bool bare) {
    Run run;
    double cpu_start = 0, cpu_end = 0;
    loadgen::LoadOptions o = GameLoad(server.port(), bare);
    o.on_measure = [&](bool start) { (start ? cpu_start : cpu_end) = server.cpu_seconds(); };
    run.report = loadgen::RunLoad(o);
    if (run.report.seconds > 0) run.cpu_percent = 100 * (cpu_end - cpu_start) / run.report.seconds;
    return run;
}

void Print(const char* name, const Run& r) {
    const auto& x = r.report;
    std::printf("%-5s: %.0f updates/s + %.0f calls/s relayed, p50 %.2f ms, p99 %.2f ms, server CPU %.0f%%, "
                "%.2f B/update, lost reliable %lld%s%s\n",
                name, x.updates_per_second(), x.seconds > 0 ? x.calls_received / x.seconds : 0, x.p50_ms, x.p99_ms,
                r.cpu_percent, x.bytes_per_update, static_cast<long long>(x.lost_reliable()),
                x.error.empty() ? "" : ", error: ", x.error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    net::SetLogLevel(net::LogLevel::Warning);
    const double bytes_per_object = bench::ServerBytesPerObject(100000);
    const bench::BigRoomFigures big_room = bench::MeasureBigRoom(100000);
    net::EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.limits.max_clients = 2100;
    options.max_clients_per_address = 0;  // every load client comes from 127.0.0.1
    options.limits.max_rooms = 300;
    options.limits.max_rooms_per_address = 0;  // and so does every room
    Run ours;
    {
        auto server = net::EmbeddedServer::Start(options, net::OrvikSchema());
        if (!server) {
            std::fprintf(stderr, "bench_net: %s\n", server.error().message.c_str());
            return 1;
        }
        ours = Measure(**server, false);
        const net::ServerStats stats = (*server)->stats();
        std::printf("ours : %llu host services behind on reading, %llu stream entries shed\n",
                    static_cast<unsigned long long>(stats.overloaded_services),
                    static_cast<unsigned long long>(stats.stream_entries_shed));
    }
    Run bare;
    {
        auto relay = bench::BareRelay::Start(2100);
        if (!relay) {
            std::fprintf(stderr, "bench_net: the bare relay could not listen\n");
            return 1;
        }
        bare = Measure(*relay, true);
    }
    Print("ours", ours);
    Print("bare", bare);

    const double ratio = bare.report.messages_per_second() > 0
                             ? ours.report.messages_per_second() / bare.report.messages_per_second() : 0;
    auto per_cpu = [](const Run& r) { return r.cpu_percent > 0 ? r.report.messages_per_second() / (r.cpu_percent / 100) : 0; };
    std::printf("figure relay_ratio %.3f x\n", ratio);
    std::printf("figure bytes_per_moving_update %.2f B\n", ours.report.bytes_per_update);
    std::printf("figure messages_per_second %.0f msg/s\n", ours.report.messages_per_second());
    std::printf("figure bare_messages_per_second %.0f msg/s\n", bare.report.messages_per_second());
    // Relay latency of 2,000 clients in rooms of 10 at 20 Hz: ours against the bare relay's.
    std::printf("figure relay_p99_ms %.2f ms\n", ours.report.p99_ms);
    std::printf("figure bare_p99_ms %.2f ms\n", bare.report.p99_ms);
    std::printf("figure server_cpu %.0f %%\n", ours.cpu_percent);
    std::printf("figure bare_server_cpu %.0f %%\n", bare.cpu_percent);
    std::printf("figure relay_ratio_per_cpu %.3f x\n", per_cpu(bare) > 0 ? per_cpu(ours) / per_cpu(bare) : 0);
    std::printf("figure server_bytes_per_object %.1f B\n", bytes_per_object);
    // A map of 100,000 blocks: its load in one frame, and a late joiner's snapshot of it.
    std::printf("figure bulk_create_100k_s %.2f s\n", big_room.bulk_create_s);
    std::printf("figure join_100k_objects_s %.2f s\n", big_room.join_s);
    std::printf("figure snapshot_bytes_per_block %.2f B\n", big_room.snapshot_bytes_per_block);
    std::printf("figure lost_reliable %lld msgs\n", static_cast<long long>(ours.report.lost_reliable()));
    if (!big_room.ok) std::fprintf(stderr, "bench_net: the big room did not complete\n");
    return ours.report.error.empty() && bare.report.error.empty() && big_room.ok ? 0 : 1;
}
