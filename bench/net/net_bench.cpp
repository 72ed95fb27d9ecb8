// The room server under the game's load against a bare ENet relay of the same message sizes,
// both over real ENet on loopback in this process: 200 rooms of 10 clients, each streaming one
// moving character at 20 Hz and sending one reliable call a second to the room. Figures:
// relay_ratio (our relayed messages per second over the bare relay's), bytes_per_moving_update
// (received bytes per state update, ENet's headers included; bytes_per_moving_update_wire with
// 28 bytes of IPv4 and UDP header per datagram counted too; format_bytes_per_player_update and
// format_bytes_per_prop_update: the stream format alone, a room of ten's datagram of nine
// objects, with every header), messages/s, p99 latency, CPU,
// and server_bytes_per_object (heap per stored block object with one int of creation data).
// Then: flood_p99_ms_other_rooms (the p99 relay latency of 100 clients in 10 rooms while one more
// client floods calls and property writes in a room of its own; quiet_p99_ms_other_rooms without
// it), relay_capacity_ratio (a ramp of clients in rooms of 100 at 20 Hz, a fresh server per step,
// until a side delivers under 95 % of what is offered twice in a row: the most messages a second ours delivered
// over the most the bare relay did, which batches each receiver's datagrams per host service as
// ours does), and shed_point_clients (the first step of that ramp at which the overloaded server shed stream
// entries; notice_point_clients: the first at which its clients got under 95 %).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "net/embedded_server.h"
#include "net/log.h"
#include "net/orvik_schema.h"
#include "net/protocol.h"
#include "net/stream_batch.h"
#include "net/stream_codec.h"
#include "net/bare_relay.h"
#include "net/big_room.h"
#include "net/flooder.h"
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
    // Nine entries are what one member of a room of ten gets from the others. All carry the same
    // position and heading, and only the slot differs.
    std::vector<net::StreamEntry> entries(9);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].slot = static_cast<std::uint16_t>(i);
        entries[i].payload = w.bytes();
    }
    std::uint16_t sequence = 0;
    for (auto _ : state) {
        // Decoding happens inside the callback, on the bytes as they are handed over, so one
        // iteration covers both directions.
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

// Both servers get the same load, and only the port and the bare flag differ, which is what makes
// their ratio meaningful. 2000 clients in 200 rooms are 10 to a room. On the bare relay, which
// leaves out the sender, full delivery is 2000 * 20 * 9 = 360,000 updates and 2000 * 1 * 9 =
// 18,000 calls a second.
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

// Works for both servers because it needs only port() and cpu_seconds() from them.
template <typename Server>
Run Measure(Server& server, bool bare) {
    Run run;
    double cpu_start = 0, cpu_end = 0;
    loadgen::LoadOptions o = GameLoad(server.port(), bare);
    // The conditional picks which variable is assigned: the reading at the start of the measured
    // window or the one at its end. This keeps connecting and joining out of the CPU figure. The
    // callback writes to locals of this function, so it must not be called after the return.
    o.on_measure = [&](bool start) { (start ? cpu_start : cpu_end) = server.cpu_seconds(); };
    run.report = loadgen::RunLoad(o);
    // 100 means one core fully used: 1.5 CPU seconds in a 6 second window are 25 %. A server with
    // several threads can exceed 100. Without a measured window the value stays 0.
    if (run.report.seconds > 0) run.cpu_percent = 100 * (cpu_end - cpu_start) / run.report.seconds;
    return run;
}

// The stream format alone, without timing: the bytes per object update when a datagram to one
// member of a room of ten carries the updates of the nine others (in slots 0 to 8), headers
// counted: ENet's 10 (its 2-byte header and an 8-byte unreliable send command) and IPv4 and
// UDP's 28. components holds each stream's payload size.
double FormatBytesPerUpdate(const std::vector<std::size_t>& components) {
    constexpr std::size_t kObjects = 9, kEnetHeader = 2 + 8, kIpv4UdpHeader = 20 + 8;
    const std::vector<std::uint8_t> payload(512, 7);
    std::vector<net::StreamEntry> entries;
    for (std::size_t o = 0; o < kObjects; ++o) {
        for (std::size_t c = 0; c < components.size(); ++c) {
            net::StreamEntry e;
            e.id = static_cast<net::ObjectId>(8192 + o);
            e.slot = static_cast<std::uint16_t>(o);
            e.component = static_cast<std::uint8_t>(c);
            e.payload = std::span(payload.data(), components[c]);
            entries.push_back(e);
        }
    }
    std::uint16_t sequence = 0;
    std::size_t bytes = 0;
    net::EncodeStreamBatches(true, sequence, entries, [&](std::span<const std::uint8_t> d) {
        bytes += d.size() + kEnetHeader + kIpv4UdpHeader;
    });
    return static_cast<double>(bytes) / kObjects;
}

void Print(const char* name, const Run& r) {
    const auto& x = r.report;
    std::printf("%-5s: %.0f updates/s + %.0f calls/s relayed, p50 %.2f ms, p99 %.2f ms, server CPU %.0f%%, "
                "%.2f B/update, lost reliable %lld%s%s\n",
                name, x.updates_per_second(), x.seconds > 0 ? x.calls_received / x.seconds : 0, x.p50_ms, x.p99_ms,
                r.cpu_percent, x.bytes_per_update, static_cast<long long>(x.lost_reliable()),
                x.error.empty() ? "" : ", error: ", x.error.c_str());
}

net::EnetServerHost::Options ServerOptions(std::size_t max_clients) {
    net::EnetServerHost::Options options;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.limits.max_clients = max_clients;
    options.max_clients_per_address = 0;  // every load client comes from 127.0.0.1
    if (const char* rounds = std::getenv("RELAY_READ_ROUNDS")) options.read_rounds = std::atoi(rounds);  // TEMP
    options.limits.max_rooms = 300;
    options.limits.max_rooms_per_address = 0;  // and so does every room
    return options;
}

// 100 clients in 10 rooms at 20 Hz with one call a second each; the p99 of their relay latency,
// with one more client flooding calls and property writes in a room of its own, or without.
double OtherRoomsP99(bool flood) {
    auto server = net::EmbeddedServer::Start(ServerOptions(200), net::OrvikSchema());
    if (!server) return 0;
    std::unique_ptr<bench::Flooder> flooder;
    if (flood) flooder = std::make_unique<bench::Flooder>((*server)->port());
    loadgen::LoadOptions o = GameLoad((*server)->port(), false);
    o.clients = 100;
    o.rooms = 10;
    o.bytes_seconds = 0.5;
    o.seconds = 4;
    const loadgen::LoadReport r = loadgen::RunLoad(o);
    if (flooder) std::printf("flood: %llu calls and writes offered\n", static_cast<unsigned long long>(flooder->sent()));
    return r.error.empty() ? r.p99_ms : 0;
}

// UDP datagrams the kernel dropped for a full receive buffer, machine-wide (Linux; 0 elsewhere):
// where a side that cannot keep up loses what it is sent.
std::uint64_t ReceiveBufferDrops() {
    std::FILE* f = std::fopen("/proc/net/snmp", "r");
    if (!f) return 0;
    char line[1024];
    std::vector<std::string> names;
    std::uint64_t drops = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "Udp:", 4) != 0) continue;
        std::vector<std::string> fields;
        for (char* t = std::strtok(line + 4, " \n"); t; t = std::strtok(nullptr, " \n")) fields.emplace_back(t);
        if (names.empty()) {
            names = fields;
            continue;
        }
        for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i) {
            if (names[i] == "RcvbufErrors") drops = std::strtoull(fields[i].c_str(), nullptr, 10);
        }
        break;
    }
    std::fclose(f);
    return drops;
}

// One step of the ramp of offered load: clients in rooms of 100 at 20 Hz (each update goes to 99
// others), against a fresh server or bare relay.
struct RampStep {
    int clients = 0;
    double nominal = 0;    // relayed messages a second the load asks for
    double offered = 0;    // relayed messages a second of what the bots sent
    double delivered = 0;  // relayed messages a second that arrived
    double p99_ms = 0;
    std::uint64_t shed = 0;        // ours: stream entries shed while overloaded
    std::uint64_t replaced = 0;    // ours: all replaced by a later state before their relay
    std::uint64_t rate_limited = 0;  // ours: messages dropped over their sender's budget
    std::uint64_t overloaded = 0;  // ours: host services behind on reading
    double udp_sent = 0;           // server's UDP datagrams a second over the measured run
    double udp_received = 0;
    double relayed = 0;            // ours: stream entries a second the server relayed
    double messages_in = 0;        // ours: messages a second the server read (both channels)
    double entries_in = 0;         // ours: stream entries a second that reached their room
    double refused = 0;            // ours: of those, a second, refused or stale on arrival
    double replaced_in_run = 0;    // ours: a second, replaced by a later state before their relay
    double bunched = 0;            // updates a second a bot sent right after the same stream's last
    double dropped = 0;            // datagrams a second the kernel dropped (machine-wide)
    bool kept_up() const { return offered > 0 && delivered >= 0.95 * offered; }
};

template <typename Server>
RampStep MeasureStep(Server& server, int clients, bool bare) {
    loadgen::LoadOptions o = GameLoad(server.port(), bare);
    std::uint64_t sent_start = 0, received_start = 0, sent_end = 0, received_end = 0;
    std::uint64_t drops_start = 0, drops_end = 0;
    net::ServerStats stats_start, stats_end;
    o.on_measure = [&](bool start) {
        (start ? drops_start : drops_end) = ReceiveBufferDrops();
        if constexpr (requires { server.stats(); }) (start ? stats_start : stats_end) = server.stats();
        (start ? sent_start : sent_end) = server.udp_sent();
        (start ? received_start : received_end) = server.udp_received();
    };
    o.clients = clients;
    o.rooms = clients / 100;
    o.bytes_seconds = 0.5;
    o.seconds = 2;
    o.drain_seconds = 0.5;
    const loadgen::LoadReport r = loadgen::RunLoad(o);
    RampStep step;
    step.clients = clients;
    step.nominal = static_cast<double>(clients) * 99 * (o.stream_rate + o.calls_per_second);
    // What the bots did send, each to its room's 99 others: a load generator short of CPU on a
    // busy machine sends less than asked, and that is not the server's loss.
    step.offered = r.seconds > 0 ? static_cast<double>(r.updates_sent + r.calls_sent) * 99 / r.seconds : 0;
    step.delivered = r.messages_per_second();
    step.p99_ms = r.p99_ms;
    if (r.seconds > 0) {
        step.udp_sent = static_cast<double>(sent_end - sent_start) / r.seconds;
        step.udp_received = static_cast<double>(received_end - received_start) / r.seconds;
        auto per_second = [&](auto field) { return static_cast<double>(stats_end.*field - stats_start.*field) / r.seconds; };
        step.relayed = per_second(&net::ServerStats::stream_entries_relayed);
        step.messages_in = per_second(&net::ServerStats::messages_received);
        step.entries_in = per_second(&net::ServerStats::stream_entries_received);
        step.refused = per_second(&net::ServerStats::stream_entries_refused) + per_second(&net::ServerStats::stream_entries_stale);
        step.replaced_in_run = per_second(&net::ServerStats::stream_entries_shed);
        step.bunched = static_cast<double>(r.updates_bunched) / r.seconds;
        step.dropped = static_cast<double>(drops_end - drops_start) / r.seconds;
    }
    return step;
}

// Finer where servers of this kind saturate, so that the most delivered is not jumped over.
const std::vector<int> kRampClients = {200, 500, 1000, 1250, 1500, 1750, 2000, 2500, 3000};

std::vector<RampStep> Ramp(bool bare, const std::vector<int>& ladder = kRampClients) {
    std::vector<RampStep> steps;
    for (int clients : ladder) {
        RampStep step;
        if (bare) {
            auto relay = bench::BareRelay::Start(clients + 100);
            if (!relay) break;
            step = MeasureStep(*relay, clients, true);
        } else {
            auto server = net::EmbeddedServer::Start(ServerOptions(clients + 100), net::OrvikSchema());
            if (!server) break;
            step = MeasureStep(**server, clients, false);
            const net::ServerStats stats = (*server)->stats();
            step.shed = stats.stream_entries_shed_overloaded;
            step.replaced = stats.stream_entries_shed;
            step.rate_limited = stats.rate_limited;
            step.overloaded = stats.overloaded_services;
        }
        std::printf("ramp %s: %d clients in rooms of 100, %.0f of %.0f msg/s delivered (%.0f asked), p99 %.2f ms, %llu shed "
                    "overloaded (%llu replaced in all), %llu services behind, server sent %.0f and received %.0f "
                    "datagrams/s, read %.0f messages/s holding %.0f entries/s (%.0f refused or stale, %.0f replaced by a later "
                    "state before their relay; the bots sent %.0f updates/s in bunches), %.0f entries/s relayed, "
                    "%.0f datagrams/s dropped by the kernel, %llu rate-limited\n",
                    bare ? "bare" : "ours", clients, step.delivered, step.offered, step.nominal, step.p99_ms,
                    static_cast<unsigned long long>(step.shed), static_cast<unsigned long long>(step.replaced),
                    static_cast<unsigned long long>(step.overloaded), step.udp_sent, step.udp_received, step.messages_in,
                    step.entries_in, step.refused, step.replaced_in_run, step.bunched, step.relayed, step.dropped,
                    static_cast<unsigned long long>(step.rate_limited));
        steps.push_back(step);
        // Saturated: more load only measures the overload. One step more after the first miss,
        // so that a single noisy step on a busy machine does not end the ramp below the limit.
        const std::size_t n = steps.size();
        if (!step.kept_up() && n >= 2 && !steps[n - 2].kept_up()) break;
    }
    return steps;
}

double Saturation(const std::vector<RampStep>& steps) {
    double best = 0;
    for (const RampStep& s : steps) best = std::max(best, s.delivered);
    return best;
}

// Capacity: a ramp of clients in rooms of 100 until a side delivers less than 95 % of what is
// offered; the most each delivered, ours over the bare relay's (which ENet batches per host
// service the same way, one datagram per peer per flush).
void PrintCapacity() {
    const std::vector<RampStep> ours_ramp = Ramp(false);
    const std::vector<RampStep> bare_ramp = Ramp(true);
    const double bare_saturation = Saturation(bare_ramp);
    std::printf("figure relay_capacity_ratio %.3f x\n", bare_saturation > 0 ? Saturation(ours_ramp) / bare_saturation : 0);
    std::printf("figure relay_saturation_messages_per_second %.0f msg/s\n", Saturation(ours_ramp));
    std::printf("figure bare_saturation_messages_per_second %.0f msg/s\n", bare_saturation);
    // Where the server starts to shed (0: not within the ramp), and where clients would notice:
    // the first step that delivered less than 95 % of what was offered.
    int shed_point = 0, notice_point = 0;
    for (const RampStep& step : ours_ramp) {
        if (shed_point == 0 && step.shed > 0) shed_point = step.clients;
        if (notice_point == 0 && !step.kept_up()) notice_point = step.clients;
    }
    std::printf("figure shed_point_clients %d clients\n", shed_point);
    std::printf("figure notice_point_clients %d clients\n", notice_point);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    net::SetLogLevel(net::LogLevel::Warning);
    // --only-ramp: the capacity figures alone, for profiling the server at saturation.
    if (argc > 1 && std::string_view(argv[1]) == "--only-ramp") {
        PrintCapacity();
        return 0;
    }
    // --only-step N ours|bare: one step of the ramp at N clients, for profiling one side.
    if (argc > 3 && std::string_view(argv[1]) == "--only-step") {
        Ramp(std::string_view(argv[3]) == "bare", {std::atoi(argv[2])});
        return 0;
    }
    // A player's streams (a 10-byte transform and a 9-byte animation) and a prop's (its transform).
    std::printf("figure format_bytes_per_player_update %.2f B\n", FormatBytesPerUpdate({10, 9}));
    std::printf("figure format_bytes_per_prop_update %.2f B\n", FormatBytesPerUpdate({10}));
    const double bytes_per_object = bench::ServerBytesPerObject(100000);
    const bench::BigRoomFigures big_room = bench::MeasureBigRoom(100000);
    const net::EnetServerHost::Options options = ServerOptions(2100);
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
    std::printf("figure bytes_per_moving_update_wire %.2f B\n", ours.report.bytes_per_update_wire);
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

    // Fairness: one client flooding calls and property writes as fast as it can, against the
    // relay latency of 100 clients in 10 other rooms.
    const double quiet_p99 = OtherRoomsP99(false);
    const double flood_p99 = OtherRoomsP99(true);
    std::printf("figure flood_p99_ms_other_rooms %.2f ms\n", flood_p99);
    std::printf("figure quiet_p99_ms_other_rooms %.2f ms\n", quiet_p99);

    PrintCapacity();
    if (!big_room.ok) std::fprintf(stderr, "bench_net: the big room did not complete\n");
    return ours.report.error.empty() && bare.report.error.empty() && big_room.ok ? 0 : 1;
}
