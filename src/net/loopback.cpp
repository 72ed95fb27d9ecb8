/*
 * Simulates connections in memory between one server core and its clients. A link has a queue for
 * each direction, and each packet in it carries the clock time at which it arrives. Sending only
 * fills a queue: Pump empties the ones towards the server and then runs the server's timers, while
 * a client empties its own in Poll. A caller therefore moves the clock, pumps, and then polls its
 * clients. The network's list and the client's transport share ownership of the link, whose flags
 * record which side has gone.
 */
#include "net/loopback.h"

#include <algorithm>
#include <deque>

namespace net {

namespace {

struct Packet {
    double deliver_at = 0;
    // Numbers the packets of one queue in sending order, to break ties between equal arrival
    // times.
    std::uint64_t order = 0;
    TransportEvent event;
};

// Packets wait in arrival-time order; equal times keep their sending order.
struct Queue {
    // A binary heap: only the front is known to be the earliest packet, so changes have to go
    // through Push and Pop.
    std::vector<Packet> packets;
    // Arrival time of the latest reliable packet, a floor for those that follow, so that none
    // overtakes it.
    double last_reliable = 0;
    std::uint64_t next_order = 0;

    void Push(double at, TransportEvent event) {
        packets.push_back({at, next_order++, std::move(event)});
        std::push_heap(packets.begin(), packets.end(), Later);
    }
    bool Due(double now) const { return !packets.empty() && packets.front().deliver_at <= now; }
    TransportEvent Pop() {
        // Moves the earliest packet to the back, where it can be taken out without disturbing the
        // heap.
        std::pop_heap(packets.begin(), packets.end(), Later);
        TransportEvent e = std::move(packets.back().event);
        packets.pop_back();
        return e;
    }
    // The standard heap functions keep the greatest element in front, so the comparison is turned
    // round to put the earliest there. Of two packets due at 1.0 with orders 4 and 5, number 4
    // leaves first.
    static bool Later(const Packet& a, const Packet& b) {
        return a.deliver_at != b.deliver_at ? a.deliver_at > b.deliver_at : a.order > b.order;
    }
};

}  // namespace

struct LoopbackNetwork::Link {
    ConnectionId id = 0;
    LinkConditions conditions;
    Queue to_server;
    Queue to_client;
    bool client_gone = false;   // the client disconnected or dropped its transport
    bool server_gone = false;   // the server closed the connection
    // Both Send methods then drop their data and Pump discards what was on its way to the server,
    // but packets already queued for the client still come out of Poll.
    bool severed = false;
    // Raised by the server's Send and lowered when Poll takes a reliable packet out, so it also
    // counts data that has arrived but was not yet polled.
    std::size_t reliable_in_flight = 0;  // bytes towards the client
    std::uint64_t bytes_to_client = 0;   // everything the server sent on it, both channels
};

class LoopbackNetwork::ServerSide final : public ServerTransport {
public:
    explicit ServerSide(LoopbackNetwork& network) : network_(network) {}

    Link* Find(ConnectionId id) {
        for (auto& link : network_.links_) {
            if (link->id == id) return link.get();
        }
        return nullptr;
    }

    void Send(ConnectionId connection, Channel channel, std::span<const std::uint8_t> bytes) override {
        Link* link = Find(connection);
        if (!link || link->server_gone || link->severed) return;
        network_.Transmit(*link, false, channel, bytes);
        // Counted even when Transmit lost the datagram, as this measures what the server sent and
        // not what arrived.
        link->bytes_to_client += bytes.size();
        if (channel == Channel::Reliable) link->reliable_in_flight += bytes.size();
    }

    void Close(ConnectionId connection) override {
        Link* link = Find(connection);
        if (!link || link->server_gone) return;
        link->server_gone = true;
        // On a severed link the client gets no notice of the closing.
        if (link->severed) return;
        TransportEvent e;
        e.kind = TransportEvent::Kind::Disconnected;
        // Not earlier than the last reliable packet; at an equal time the order number puts the
        // notice behind it, so a final message sent just before Close still arrives first.
        link->to_client.Push(std::max(network_.clock_.Now() + link->conditions.latency,
                                      link->to_client.last_reliable),
                             std::move(e));
    }

    std::size_t ReliableBacklog(ConnectionId connection) const override {
        for (const auto& link : network_.links_) {
            if (link->id == connection) return link->reliable_in_flight;
        }
        return 0;
    }

    std::uint32_t AddressOf(ConnectionId connection) const override {
        for (const auto& link : network_.links_) {
            if (link->id == connection) return link->conditions.address != 0 ? link->conditions.address : 0x7F000000u + link->id;
        }
        return 0;
    }

private:
    LoopbackNetwork& network_;
};

class LoopbackNetwork::ClientSide final : public ClientTransport {
public:
    ClientSide(LoopbackNetwork& network, std::shared_ptr<Link> link)
        : network_(network), link_(std::move(link)) {}
    // Dropping the transport tells the server just as an explicit Disconnect does. It reads the
    // network's clock, which is why the network has to be alive at this point.
    ~ClientSide() override { Disconnect(); }

    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        if (link_->client_gone || link_->server_gone || link_->severed) return;
        network_.Transmit(*link_, true, channel, bytes);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        const double now = network_.clock_.Now();
        while (link_->to_client.Due(now)) {
            TransportEvent e = link_->to_client.Pop();
            if (e.kind == TransportEvent::Kind::Received && e.channel == Channel::Reliable) {
                // The smaller of the two is subtracted so that the unsigned counter cannot wrap
                // below zero.
                link_->reliable_in_flight -= std::min(link_->reliable_in_flight, e.bytes.size());
            }
            // After Disconnect packets are still taken out, which lets the backlog fall, but the
            // caller sees none of them.
            if (!link_->client_gone) out.push_back(std::move(e));
        }
    }

    void Flush() override {}

    void Disconnect() override {
        // The destructor calls this again after an explicit Disconnect; the flag keeps the server
        // from getting a second event.
        if (link_->client_gone) return;
        link_->client_gone = true;
        TransportEvent e;
        e.kind = TransportEvent::Kind::Disconnected;
        link_->to_server.Push(std::max(network_.clock_.Now() + link_->conditions.latency,
                                       link_->to_server.last_reliable),
                              std::move(e));
    }

private:
    LoopbackNetwork& network_;
    std::shared_ptr<Link> link_;
};

// The order follows the member declarations: the core is given the transport and the clock, so
// both must exist before it. Destruction runs in reverse and takes the core down first.
LoopbackNetwork::LoopbackNetwork(const Schema& schema, ServerLimits limits, std::uint64_t seed)
    : random_(seed),
      server_transport_(std::make_unique<ServerSide>(*this)),
      server_(std::make_unique<ServerCore>(*server_transport_, clock_, schema, limits)) {}

LoopbackNetwork::~LoopbackNetwork() = default;

void LoopbackNetwork::Transmit(Link& link, bool towards_server, Channel channel,
                               std::span<const std::uint8_t> bytes) {
    Queue& queue = towards_server ? link.to_server : link.to_client;
    const double now = clock_.Now();
    const LinkConditions& c = link.conditions;
    TransportEvent e;
    e.kind = TransportEvent::Kind::Received;
    e.channel = channel;
    e.bytes.assign(bytes.begin(), bytes.end());
    if (channel == Channel::Reliable) {
        const double at = std::max(now + c.latency, queue.last_reliable);
        queue.last_reliable = at;
        queue.Push(at, std::move(e));
        return;
    }
    // One generator serves all links and is drawn from even when a condition is zero. A seed thus
    // repeats a run only if the same datagrams are sent in the same order.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (unit(random_) < c.loss) return;
    // With latency 0.01, jitter 0.02 and a draw of 0.5 the delay is 0.02; if the datagram is also
    // held back by 0.05, it becomes 0.07.
    auto delay = [&] {
        double d = c.latency + c.jitter * unit(random_);
        if (unit(random_) < c.reorder) d += c.reorder_delay;
        return d;
    };
    // The duplicate draws its own delay, so either copy may arrive first.
    if (unit(random_) < c.duplication) queue.Push(now + delay(), e);
    queue.Push(now + delay(), std::move(e));
}

std::unique_ptr<ClientTransport> LoopbackNetwork::Connect(LinkConditions conditions) {
    auto link = std::make_shared<Link>();
    link->id = next_connection_++;
    link->conditions = conditions;
    TransportEvent e;
    e.kind = TransportEvent::Kind::Connected;
    // Reliable data sent right after this gets the same arrival time but a higher order number, so
    // the server sees the connection before its data.
    link->to_server.Push(clock_.Now() + conditions.latency, std::move(e));
    links_.push_back(link);
    return std::make_unique<ClientSide>(*this, link);
}

std::uint64_t LoopbackNetwork::BytesSentTo(ConnectionId connection) const {
    for (const auto& link : links_) {
        if (link->id == connection) return link->bytes_to_client;
    }
    return 0;
}

void LoopbackNetwork::Pump() {
    const double now = clock_.Now();
    // Links may be added while the server runs (never from inside it), so walk by index.
    for (std::size_t i = 0; i < links_.size(); ++i) {
        std::shared_ptr<Link> link = links_[i];
        while (link->to_server.Due(now)) {
            TransportEvent e = link->to_server.Pop();
            // Tested for each packet, because a Close during the handling of one takes effect at
            // once; the rest are taken out and dropped.
            if (link->server_gone || link->severed) continue;
            switch (e.kind) {
                case TransportEvent::Kind::Connected: {
                    server_->OnConnected(link->id);
                    // The server may turn the connection away by closing it inside OnConnected,
                    // and then no Connected goes back.
                    if (!link->server_gone) {
                        TransportEvent reply;
                        reply.kind = TransportEvent::Kind::Connected;
                        const double at = std::max(now + link->conditions.latency, link->to_client.last_reliable);
                        link->to_client.last_reliable = at;
                        link->to_client.Push(at, std::move(reply));
                    }
                    break;
                }
                case TransportEvent::Kind::Received:
                    server_->OnReceived(link->id, e.channel, e.bytes);
                    break;
                case TransportEvent::Kind::Disconnected:
                    // Set before the call, so that a Send or Close on this connection from inside
                    // the handler does nothing.
                    link->server_gone = true;
                    server_->OnDisconnected(link->id);
                    break;
            }
        }
    }
    server_->Update();
    // Forget links that both sides have finished with.
    std::erase_if(links_, [](const std::shared_ptr<Link>& l) {
        // A use count of 1 means that only this list still holds the link. While the client's
        // transport exists the link stays, even after both sides have closed.
        return (l->client_gone || l->severed) && l->server_gone && l->to_server.packets.empty() && l.use_count() == 1;
    });
}

void LoopbackNetwork::Advance(double seconds) {
    clock_.Advance(seconds);
    Pump();
}

void LoopbackNetwork::Sever(ConnectionId connection) {
    for (auto& link : links_) {
        if (link->id == connection) link->severed = true;
    }
}

}  // namespace net
