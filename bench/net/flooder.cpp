/*
 * Keeps one client busy on a background thread until the owner is destroyed. Each pass services
 * the client and then takes one step: create the room, create an object, or send a burst through
 * that object. A failed connection ends the thread early and leaves the sent count at zero.
 */
#include "net/flooder.h"

#include <chrono>

#include "net/client.h"
#include "net/enet_client_transport.h"
#include "net/orvik_schema.h"

namespace bench {

// The thread uses stop_ and sent_ at once; both are declared before thread_, so they are
// initialised before it starts.
Flooder::Flooder(std::uint16_t port) : thread_([this, port] { Run(port); }) {}

Flooder::~Flooder() {
    stop_ = true;
    thread_.join();
}

void Flooder::Run(std::uint16_t port) {
    net::Client client(net::SteadyClock::Instance(), net::OrvikSchema());
    auto transport = net::EnetClientTransport::Connect({"127.0.0.1", port}, 10);
    if (!transport || !client.Connect(std::move(*transport), "OrvikLoad", net::Region::eu).ok()) return;
    bool asked = false;
    net::ObjectId body = 0;
    std::int32_t n = 0;
    while (!stop_) {
        client.Service();
        if (client.InLobby() && !asked) {
            // A refused request leaves asked false, so the next pass tries again.
            asked = client.CreateRoom("Flood", {}).ok();
        } else if (client.InRoom() && body == 0) {
            auto id = client.Instantiate("MyPlayer", {0, 1, 0}, {0, 0, 0, 1}, 0, {net::Value::Int32(1)});
            if (id) body = *id;
        } else if (body != 0) {
            // About 50,000 a second: far past the per-connection budget, which refuses the rest.
            for (int i = 0; i < 50; ++i) {
                (void)client.Call(body, "SetColorRpc", net::Target::Others, {net::Value::Int32(++n)});
                (void)client.SetLocalPlayerProperties({{"Team", net::Value::Byte(static_cast<std::uint8_t>(n))}});
                sent_ += 2;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace bench
