// orvik-loadgen: N clients in M rooms against a room server, streaming state at R Hz and sending
// C remote calls per second each; reports relayed messages per second, bytes per second,
// p50/p99 relay latency and lost reliable messages (which must be 0).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "net/redis_room_directory.h"
#include "tools/loadgen/load_generator.h"

int main(int argc, char** argv) {
    CLI::App app{"Load generator for orvik-server.", "orvik-loadgen"};
    loadgen::LoadOptions o;
    app.add_option("--host", o.host, "server address")->capture_default_str();
    app.add_option("--port", o.port, "server UDP port")->capture_default_str();
    app.add_option("--servers", o.servers,
                   "HOST:PORT of each process of a room directory; rooms and their bots are spread over them "
                   "(instead of --host and --port)")->delimiter(',');
    std::string directory_url, directory_password_file;
    app.add_option("--directory", directory_url,
                   "redis://HOST:PORT[/DB] of a room directory: its processes are read from there (instead of --servers)");
    app.add_option("--directory-password-file", directory_password_file, "file whose first line is the Redis password");
    app.add_option("--clients,-n", o.clients, "clients in all")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--rooms,-m", o.rooms, "rooms (clients are spread evenly)")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--rate,-r", o.stream_rate, "state updates per second and client")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--calls,-c", o.calls_per_second, "remote calls per second and client")->capture_default_str()->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "length of the measured run")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--threads", o.threads, "client threads (one ENet host each)")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--game-version", o.game_version, "game version string of the clients")->capture_default_str();
    app.add_flag("--bare", o.bare, "speak the bare relay protocol instead of the room protocol");
    CLI11_PARSE(app, argc, argv);
    if (!directory_url.empty()) {
        auto endpoint = net::RedisEndpoint::Parse(directory_url);
        if (!endpoint) {
            std::fprintf(stderr, "orvik-loadgen: %s\n", endpoint.error().message.c_str());
            return 1;
        }
        std::string password;
        if (!directory_password_file.empty()) {
            auto read = net::RedisEndpoint::ReadPasswordFile(directory_password_file);
            if (!read) {
                std::fprintf(stderr, "orvik-loadgen: %s\n", read.error().message.c_str());
                return 1;
            }
            password = *read;
        }
        auto addresses = net::RedisRoomDirectory::ProcessAddresses(*endpoint, password);
        if (!addresses || addresses->empty()) {
            std::fprintf(stderr, "orvik-loadgen: %s\n",
                         addresses ? "no server processes in the room directory" : addresses.error().message.c_str());
            return 1;
        }
        std::printf("processes              %zu from %s\n", addresses->size(), endpoint->Describe().c_str());
        o.servers = std::move(*addresses);
    }

    const loadgen::LoadReport r = loadgen::RunLoad(o);
    if (!r.error.empty()) {
        std::fprintf(stderr, "orvik-loadgen: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("clients in rooms       %d (setup %.1f s)\n", r.clients_in_room, r.setup_seconds);
    std::printf("messages per second    %.0f relayed (%.0f state updates, %.0f calls)\n", r.messages_per_second(),
                r.updates_per_second(), r.calls_received / r.seconds);
    std::printf("bytes per second       %.0f received, %.0f sent\n", r.bytes_received / r.seconds, r.bytes_sent / r.seconds);
    std::printf("relay latency          p50 %.2f ms, p99 %.2f ms\n", r.p50_ms, r.p99_ms);
    std::printf("bytes per update       %.2f B (ENet headers included)\n", r.bytes_per_update);
    std::printf("lost reliable          %lld\n", static_cast<long long>(r.lost_reliable()));
    return r.lost_reliable() == 0 ? 0 : 2;
}
