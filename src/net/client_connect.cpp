// The ENet side of the client: connecting to a region, with the local-server fallback.
#include "net/client.h"
#include "net/embedded_server.h"
#include "net/enet_client_transport.h"
#include "net/log.h"

namespace net {
namespace {

// A remote server on a bad link: about eight tries of ENet's connect at 30 % loss each way.
constexpr double kRemoteConnectSeconds = 10.0;

}  // namespace

Client::RedirectConnector RedirectOverEnet() {
    return [](const std::string& text) -> std::unique_ptr<ClientTransport> {
        std::optional<ServerAddress> address = ParseServerAddress(text);
        if (!address) return nullptr;
        auto transport = EnetClientTransport::Connect(*address, kRemoteConnectSeconds);
        if (!transport) return nullptr;
        return std::move(*transport);
    };
}

math::Result<void> Client::ConnectToRegion(Region region, std::string game_version, const RegionTable& regions) {
    if (!redirect_connector_) redirect_connector_ = RedirectOverEnet();
    ServerAddress address = regions.Find(region);
    const bool local = IsLocalAddress(address.host);
    if (local && address.port == 0) {
        // Port 0 on this machine: host here on any free port (tests that run many at once).
        auto port = EnsureLocalServer(address, schema_);
        if (!port) return port.error();
        address.port = *port;
        auto transport = EnetClientTransport::Connect(address, 3.0);
        if (!transport) return transport.error();
        return Connect(std::move(*transport), std::move(game_version), region);
    }
    // On this machine an answer comes within milliseconds; wait briefly before hosting here.
    auto transport = EnetClientTransport::Connect(address, local ? 1.0 : kRemoteConnectSeconds);
    if (!transport) return transport.error();
    math::Result<void> connected = Connect(std::move(*transport), std::move(game_version), region);
    if (!connected) return connected;
    if (local) {
        connect_fallback_ = [this, address]() -> std::unique_ptr<ClientTransport> {
            // When the port is taken, some other process serves it: try again either way.
            auto started = EnsureLocalServer(address, schema_);
            if (!started) Logf(LogLevel::Info, "local server not started: {}", started.error().message);
            auto retry = EnetClientTransport::Connect(address, 3.0);
            if (!retry) return nullptr;
            return std::move(*retry);
        };
    }
    return {};
}

}  // namespace net
