// orvik-server: the room server. One process serves every region (a lobby per game version and
// region) over UDP; it runs until SIGINT or SIGTERM and then says goodbye to every client.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "net/enet_server_host.h"
#include "net/log.h"
#include "net/orvik_schema.h"
#include "net/redis_room_directory.h"
#include "orvik/version.h"

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write. The handler only sets it,
// and the service loop in main tests it between calls, so the real shutdown work runs outside the
// handler.
volatile std::sig_atomic_t stop_requested = 0;

void OnSignal(int) { stop_requested = 1; }

// Ranges are given in whole numbers so that a refusal reads "not in range 1 to 1000000".
constexpr std::size_t kMostRooms = 1'000'000;
constexpr std::size_t kMostRoomObjects = 16'777'216;

}  // namespace

// The order of the steps matters: the directory settings are checked before the socket opens, the
// host opens before the directory is created because the bound port may be part of the public
// address, and teardown runs the other way round. Returns 1 when the configuration is refused or
// the host cannot open.
int main(int argc, char** argv) {
    CLI::App app{"Orvik room server: lobby, rooms, properties and state relay over UDP.", "orvik-server"};
    app.set_version_flag("--version", std::string("orvik-server ") + orvik::kVersion);
    // The options below write straight into this struct, and capture_default_str shows the values
    // it holds now, so the defaults in the help text come from the struct itself.
    net::EnetServerHost::Options options;
    options.server_version = std::string("orvik-server ") + orvik::kVersion;
    app.add_option("--port", options.port, "UDP port to listen on")->capture_default_str();
    app.add_option("--bind", options.bind, "address to listen on (default: all interfaces)");
    // The lower bound is 1 because 0 has no "no limit" meaning here, unlike in the two options
    // that follow.
    app.add_option("--max-rooms", options.limits.max_rooms, "most rooms at once, over all lobbies")
        ->capture_default_str()->check(CLI::Range(std::size_t{1}, kMostRooms));
    app.add_option("--max-rooms-per-address", options.limits.max_rooms_per_address,
                   "most rooms that connections from one IP address created and that still exist (0: no limit)")
        ->capture_default_str()->check(CLI::Range(std::size_t{0}, kMostRooms));
    app.add_option("--max-rooms-per-lobby", options.limits.max_rooms_per_lobby,
                   "most rooms of one game version and region (0: no limit)")
        ->capture_default_str()->check(CLI::Range(std::size_t{0}, kMostRooms));
    app.add_option("--max-room-objects", options.limits.max_objects_per_room,
                   "most network objects in one room; further creations get ObjectRefused(Limit)")
        ->capture_default_str()->check(CLI::Range(std::size_t{1}, kMostRoomObjects));
    app.add_option("--max-clients", options.limits.max_clients,
                   fmt::format("most connections at once (at most {}: ENet's peers, less those kept to "
                               "tell refused clients why)", net::EnetServerHost::kMaxClients))
        ->capture_default_str()->check(CLI::Range(std::size_t{1}, net::EnetServerHost::kMaxClients));
    app.add_option("--max-clients-per-address", options.max_clients_per_address,
                   "most connections from one IP address; further ones get no answer (0: no limit of its "
                   "own; a load test from one machine needs at least its client count)")
        ->capture_default_str()->check(CLI::Range(std::size_t{0}, net::EnetServerHost::kMaxClients));
    // These stay empty when their option is not given, and the checks further down rely on that.
    std::string directory_url, public_address, directory_password_file, directory_key_file;
    app.add_option("--directory", directory_url,
                   "join the room directory of several server processes at redis://HOST:PORT[/DB] or "
                   "unix:///PATH (default: serve alone)");
    app.add_option("--public-address", public_address,
                   "HOST:PORT that clients reach this process at (needed with --directory; port 0: the port bound)");
    app.add_option("--directory-password-file", directory_password_file,
                   "file whose first line is the directory's Redis password (AUTH)")
        ->check(CLI::ExistingFile);
    app.add_option("--directory-key-file", directory_key_file,
                   "file with the key that the directory's processes sign join tickets with (needed with "
                   "--directory; the same file on every process)")
        ->check(CLI::ExistingFile);
    // The macro returns from main by itself on a bad argument, and also after --help or --version,
    // so nothing below runs then.
    CLI11_PARSE(app, argc, argv);

    // Warnings and worse go to stderr, the rest to stdout. A string_view need not end in a null
    // character, so the lengths are passed explicitly, as the int that %.*s demands.
    net::SetLogHandler([](net::LogLevel level, std::string_view message) {
        std::fprintf(level >= net::LogLevel::Warning ? stderr : stdout, "[%.*s] %.*s\n",
                     static_cast<int>(net::LogLevelName(level).size()), net::LogLevelName(level).data(),
                     static_cast<int>(message.size()), message.data());
        // stdout is usually block-buffered when it is a pipe or a file, so without the flush a
        // script waiting for the listening line could wait indefinitely.
        std::fflush(stdout);
    });

    // A Redis that goes away would end the process with SIGPIPE on the next write; the
    // directory sees the failed write and carries on without it.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared before host so that it is destroyed after it on any return: the host's core holds a
    // raw pointer to this object.
    std::unique_ptr<net::RedisRoomDirectory> directory;
    // Both stay empty when the server runs alone. They are filled together at the end of the block
    // below, so a later test of directory_options vouches for directory_key too.
    std::optional<net::RedisRoomDirectory::Options> directory_options;
    std::optional<net::JoinTicketKey> directory_key;
    if (!directory_url.empty()) {
        // Logs the message and yields the exit code, so that "return fail(...)" leaves main.
        auto fail = [](const std::string& message) {
            net::Logf(net::LogLevel::Error, "{}", message);
            return 1;
        };
        auto endpoint = net::RedisEndpoint::Parse(directory_url);
        if (!endpoint) return fail(endpoint.error().message);
        // Port 0 stands for the port this process binds (tests and scripts that bind port 0).
        const bool bound_port = public_address.ends_with(":0");
        // For the check only, a port of 0 is replaced by 1 ("host:0" is parsed as "host:1"), so
        // the result does not depend on how the parser treats port 0. public_address itself keeps
        // its ":0" until the port is known.
        if (!net::ParseServerAddress(bound_port ? public_address.substr(0, public_address.size() - 1) + "1"
                                                : public_address)) {
            return fail("--directory needs --public-address HOST:PORT, the address clients reach this process at");
        }
        // The ExistingFile check runs only when the option is given, so its absence has to be
        // caught here.
        if (directory_key_file.empty()) return fail("--directory needs --directory-key-file");
        auto key = net::JoinTicketKey::FromFile(directory_key_file);
        if (!key) return fail(key.error().message);
        net::RedisRoomDirectory::Options d;
        d.endpoint = *endpoint;
        d.public_address = public_address;
        // The directory is given the same room and client limits that the host gets through
        // options.
        d.max_rooms = options.limits.max_rooms;
        d.max_clients = options.limits.max_clients;
        // The password is optional; without the file d.password keeps its default.
        if (!directory_password_file.empty()) {
            auto password = net::RedisEndpoint::ReadPasswordFile(directory_password_file);
            if (!password) return fail(password.error().message);
            d.password = *password;
        }
        directory_options = std::move(d);
        directory_key = std::move(*key);
    }

    auto host = net::EnetServerHost::Open(options, net::OrvikSchema());
    if (!host) {
        net::Logf(net::LogLevel::Error, "{}", host.error().message);
        return 1;
    }
    if (directory_options) {
        if (directory_options->public_address.ends_with(":0")) {
            // Drops only the final "0" and keeps the colon: with bound port 40123, "host:0"
            // becomes "host:40123". This must happen before the options are moved into the
            // directory.
            directory_options->public_address.resize(directory_options->public_address.size() - 1);
            directory_options->public_address += std::to_string((*host)->port());
        }
        directory = std::make_unique<net::RedisRoomDirectory>(std::move(*directory_options), std::move(*directory_key));
        (*host)->core().SetDirectory(directory.get());
    }
    // Scripts and tests wait for this line and read the bound port from it (docs/protocol.md):
    // keep its form.
    net::Logf(net::LogLevel::Info, "orvik-server {} listening on {}:{} (UDP), up to {} clients and {} rooms",
              orvik::kVersion, (*host)->bind_address(), (*host)->port(), options.limits.max_clients,
              options.limits.max_rooms);

    // Value-initialised, so sa_flags is 0: without SA_RESTART a signal can cut a blocking wait
    // short, and the loop then sees the flag sooner. Until these handlers are installed, both
    // signals keep the action they had at startup.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    while (!stop_requested) (*host)->Service(0.005);

    net::Log(net::LogLevel::Info, "shutting down");
    (*host)->Shutdown();
    // Destroys the server held inside the result while the directory still exists, because the
    // core was given a plain pointer to it. Swapping these two resets would leave that pointer
    // dangling.
    host->reset();
    directory.reset();
    net::Log(net::LogLevel::Info, "stopped");
    return 0;
}
