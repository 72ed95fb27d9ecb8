/*
 * Shares room lists, process loads and room names between server processes through Redis. A worker
 * thread loops over WriteAll, which sends the state left by Publish, and ReadAll, which builds a
 * fresh view of the other processes; Others and LeastLoaded answer from that view without touching
 * the network. Name claims are the exception: they go to Redis on the caller's thread over a
 * second connection, and are also recorded locally so that the worker refreshes them. mutex_
 * guards what the threads share and is not held during the worker's regular network calls. Entries
 * live by time-to-live, so a process that stops refreshing them drops out.
 */
#include "net/redis_room_directory.h"

#include <hiredis/hiredis.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>

#include <fmt/format.h>

#include "net/log.h"

namespace net {
namespace {

// Claims a name for this process, or refreshes this process's claim; 0 when another holds it.
constexpr const char* kClaimScript =
    "local v = redis.call('GET', KEYS[1]) "
    "if v == false or v == ARGV[1] then redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end "
    "return 0";
// Gives a name back only if this process still holds it.
constexpr const char* kReleaseScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0";

// The set of process ids. Its members carry no expiry of their own, unlike the record under
// ProcessKey, so ReadAll removes ids whose record is gone.
constexpr const char* kProcessesKey = "orvik:processes";

std::string ProcessKey(const std::string& id) { return "orvik:process:" + id; }
// The game version goes in with its length, so that no version, region and name can spell the
// key of another lobby's name ("a:0" + "b" against "a" + "0:b").
std::string LobbyKeyText(const std::string& version, std::uint8_t region) {
    // Version "1.2" in region 3 gives "orvik:lobby:3:1.2:3"; the first 3 is the length of the
    // version.
    return fmt::format("orvik:lobby:{}:{}:{}", version.size(), version, region);
}
// The name comes last and needs no length: the version is measured and the region is digits up to
// the next colon, so whatever follows is the name, colons included.
std::string NameKey(const std::string& version, std::uint8_t region, const std::string& name) {
    return fmt::format("orvik:name:{}:{}:{}:{}", version.size(), version, region, name);
}

using ReplyPtr = std::unique_ptr<redisReply, void (*)(void*)>;

// One command with binary-safe arguments; nullptr when the link failed (the caller reconnects).
ReplyPtr Command(redisContext* c, std::initializer_list<std::string_view> args) {
    // Pointers and lengths travel separately, so arguments need no terminating NUL and may contain
    // zero bytes, as an encoded lobby can. Temporaries passed by the caller live until its full
    // expression ends, which covers the call.
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (std::string_view a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    void* reply = redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
    return ReplyPtr(static_cast<redisReply*>(reply), freeReplyObject);
}

// A nil reply is not an error: a GET of an expired key passes this test, and callers tell it apart
// by checking the type.
bool IsError(const ReplyPtr& r) { return !r || r->type == REDIS_REPLY_ERROR; }
// The view points into the reply, so it must not outlive the ReplyPtr that owns it. A null reply
// or another type gives an empty view.
std::string_view Text(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string_view(r->str, r->len)
                                                                                  : std::string_view();
}

// Splits whole seconds from the fraction: 0.5 becomes 0 s and 500000 us, 2 becomes 2 s and 0 us.
timeval ToTimeval(double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
    return tv;
}

// Eight bytes become sixteen hex digits. The id must differ between processes, since the claim
// script treats an equal id as the same holder and ReadAll skips entries that carry its own.
std::string RandomId() {
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // Without random bytes the id is taken from the clock count, lowest byte first.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(now >> (8 * i));
    }
    std::string id;
    for (unsigned char b : bytes) id += fmt::format("{:02x}", b);
    return id;
}

// Wall-clock time, because a ticket may be issued in one process and checked in another; a steady
// clock has no epoch shared between machines.
std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Lenient on purpose of reading foreign data: text that does not start with a digit, or a number
// too large for the type, gives 0, and "12x" gives 12.
std::size_t ToSize(std::string_view text) {
    std::size_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Returns views into text, which must stay alive. There is one more line than there are newlines:
// "a\nb" gives two, "a\n" gives "a" and an empty one, and empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

// A lobby entry in Redis: "PLAYERS ROOMS\n" and the lobby's RoomList message as the protocol
// encodes it, so that the bounded decoder of the protocol reads what another process wrote.
std::string EncodeLobby(const LobbyListing& l) {
    std::string blob = fmt::format("{} {}\n", l.players, l.room_count);
    const std::vector<std::uint8_t> bytes = Encode(ServerMessage(RoomList{l.rooms}));
    blob.append(bytes.begin(), bytes.end());
    return blob;
}

// Cuts at the first newline only, since the encoded message after it may hold newline bytes of its
// own. A missing newline, a space that is missing or comes after it, or a message that is not a
// RoomList gives nullopt, and ReadAll then skips that entry.
std::optional<DirectoryLobby> DecodeLobby(std::string_view blob) {
    const std::size_t end = blob.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::size_t space = blob.find(' ');
    if (space == std::string_view::npos || space > end) return std::nullopt;
    DirectoryLobby lobby;
    lobby.players = static_cast<std::uint32_t>(ToSize(blob.substr(0, space)));
    lobby.room_count = static_cast<std::uint32_t>(ToSize(blob.substr(space + 1, end - space - 1)));
    const std::string_view rest = blob.substr(end + 1);
    auto message = DecodeServerMessage(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()));
    auto* list = message ? std::get_if<RoomList>(&*message) : nullptr;
    if (!list) return std::nullopt;
    // The address stays empty here because the blob does not carry it; ReadAll fills it in from
    // the process record.
    for (RoomListEntry& e : list->rooms) lobby.rooms.push_back({std::move(e), {}});
    return lobby;
}

}  // namespace

// ---- endpoint ----

math::Result<RedisEndpoint> RedisEndpoint::Parse(const std::string& url) {
    RedisEndpoint e;
    // Empty text keeps database 0. Otherwise the whole text must be a number, so "2x" fails on the
    // end pointer, and "-1", which from_chars accepts for an int, fails on the range.
    auto db_from = [&](std::string_view text) -> bool {
        if (text.empty()) return true;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), e.db);
        return ec == std::errc() && ptr == text.data() + text.size() && e.db >= 0;
    };
    const std::string_view text = url;
    if (text.starts_with("unix://")) {
        std::string_view path = text.substr(7);
        std::string_view query;
        if (const std::size_t q = path.find('?'); q != std::string_view::npos) {
            query = path.substr(q + 1);
            path = path.substr(0, q);
        }
        if (path.empty() || path[0] != '/') return math::Error{fmt::format("\"{}\": expected unix:///PATH", url)};
        if (!query.empty() && (!query.starts_with("db=") || !db_from(query.substr(3)))) {
            return math::Error{fmt::format("\"{}\": expected ?db=NUMBER after the path", url)};
        }
        e.socket_path = std::string(path);
        return e;
    }
    if (!text.starts_with("redis://")) {
        return math::Error{fmt::format("\"{}\": expected redis://HOST:PORT[/DB] or unix:///PATH", url)};
    }
    std::string_view rest = text.substr(8);
    // Checked before the address is parsed, and the message leaves out the URL so that a password
    // in it is not repeated.
    if (rest.find('@') != std::string_view::npos) {
        return math::Error{"no password in the directory address: use --directory-password-file"};
    }
    std::string_view db;
    // The database must be cut off before the address is parsed, or it would count as part of the
    // port: "h:6379/2" becomes "h:6379" and "2".
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    std::optional<ServerAddress> address = ParseServerAddress(rest);
    if (!address || !db_from(db)) return math::Error{fmt::format("\"{}\": expected redis://HOST:PORT[/DB]", url)};
    e.host = address->host;
    e.port = address->port;
    return e;
}

// An empty first line is a success with an empty password, which ConnectTo takes as no AUTH. A
// trailing carriage return is dropped so that a file with CRLF line ends yields the same password.
math::Result<std::string> RedisEndpoint::ReadPasswordFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return math::Error{fmt::format("cannot read {}", path)};
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string RedisEndpoint::Describe() const {
    const std::string where = socket_path.empty() ? fmt::format("{}:{}", host, port) : socket_path;
    return db == 0 ? where : fmt::format("{} db {}", where, db);
}

// ---- directory ----

RedisRoomDirectory::RedisRoomDirectory(Options options, JoinTicketKey key)
    : options_(std::move(options)), key_(std::move(key)), process_id_(RandomId()), claims_(nullptr, redisFree) {
    // Started in the body, when every member exists. worker_ is declared before mutex_ and wake_,
    // so a thread started from the initializer list could use them before they are constructed.
    worker_ = std::thread([this] { Run(); });
}

// Setting stop_ under the mutex keeps the worker from missing the wake-up between testing its
// condition and going to sleep. The join also waits for the farewell commands at the end of Run,
// which use members of this object.
RedisRoomDirectory::~RedisRoomDirectory() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

RedisRoomDirectory::ContextPtr RedisRoomDirectory::Connect(double timeout) const {
    return ConnectTo(options_.endpoint, options_.password, timeout);
}

// Returns a ready connection or null, never a half-prepared one. The timeout applies to connecting
// and then to each command by itself, so the whole call can take longer than one timeout.
RedisRoomDirectory::ContextPtr RedisRoomDirectory::ConnectTo(const RedisEndpoint& endpoint, const std::string& password,
                                                             double timeout) {
    const timeval tv = ToTimeval(timeout);
    redisContext* raw = endpoint.socket_path.empty()
                            ? redisConnectWithTimeout(endpoint.host.c_str(), endpoint.port, tv)
                            : redisConnectUnixWithTimeout(endpoint.socket_path.c_str(), tv);
    ContextPtr c(raw, redisFree);
    // hiredis reports a failed connection through err on a context that is not null, so both cases
    // need the test.
    if (!c || c->err) return ContextPtr(nullptr, redisFree);
    redisSetTimeout(c.get(), tv);
    // AUTH goes before SELECT, since a server that requires a password refuses other commands
    // until then.
    if (!password.empty() && IsError(Command(c.get(), {"AUTH", password}))) {
        return ContextPtr(nullptr, redisFree);
    }
    if (endpoint.db != 0 && IsError(Command(c.get(), {"SELECT", std::to_string(endpoint.db)}))) {
        return ContextPtr(nullptr, redisFree);
    }
    return c;
}

// Uses a short-lived connection of its own and needs no directory object. It only reads: ids whose
// record has expired are skipped here, while removing them is left to ReadAll.
math::Result<std::vector<std::string>> RedisRoomDirectory::ProcessAddresses(const RedisEndpoint& endpoint,
                                                                            const std::string& password,
                                                                            double timeout) {
    ContextPtr c = ConnectTo(endpoint, password, timeout);
    if (!c) return math::Error{fmt::format("cannot reach the room directory at {}", endpoint.Describe())};
    ReplyPtr members = Command(c.get(), {"SMEMBERS", kProcessesKey});
    if (IsError(members)) return math::Error{fmt::format("the room directory at {} did not answer", endpoint.Describe())};
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < members->elements; ++i) {
        ReplyPtr value = Command(c.get(), {"GET", ProcessKey(std::string(Text(members->element[i])))});
        if (IsError(value)) return math::Error{fmt::format("the room directory at {} did not answer", endpoint.Describe())};
        if (value->type != REDIS_REPLY_STRING) continue;  // gone; its time-to-live ran out
        const std::vector<std::string_view> lines = SplitLines(Text(value.get()));
        if (!lines.empty() && !lines[0].empty()) addresses.emplace_back(lines[0]);
    }
    // Redis returns set members in no particular order; sorting gives callers a stable list.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// Called by the worker with the outcome of each pass, and without mutex_ held, since the outage
// branch takes it. warned_ remembers that an outage was logged, which separates "reachable again"
// from the first "joined" and keeps repeated successes quiet.
void RedisRoomDirectory::SetReachable(bool reachable) {
    const bool was = reachable_.exchange(reachable);
    if (reachable) {
        if (warned_) {
            Logf(LogLevel::Info, "room directory at {} reachable again: publishing this process's rooms",
                 options_.endpoint.Describe());
        } else if (!was) {
            Logf(LogLevel::Info, "room directory at {} joined as process {} ({})", options_.endpoint.Describe(),
                 process_id_, options_.public_address);
        }
        warned_ = false;
        return;
    }
    if (!warned_) {
        // Once per outage: a second-by-second repeat would bury everything else in the log.
        Logf(LogLevel::Warning, "room directory at {} unreachable: serving and listing this process's rooms only",
             options_.endpoint.Describe());
        warned_ = true;
    }
    // Rooms of other processes are dropped during an outage. The generation moves only when there
    // was something to drop, so repeated failures do not make readers rebuild an unchanged list.
    std::lock_guard lock(mutex_);
    if (!others_.lobbies.empty() || !others_.processes.empty()) {
        others_ = {};
        ++generation_;
    }
    // Without this, an outage after which the others come back with the same data would refill
    // others_ but match the old digest, and the generation would not show that the rooms had
    // returned.
    others_digest_.clear();
}

// Each pass connects if needed, writes when something changed or the heartbeat is due, then reads.
// A failed step drops the connection, and the reconnect forces a full write, which also covers a
// publication whose write failed after dirty_ was cleared.
void RedisRoomDirectory::Run() {
    ContextPtr c(nullptr, redisFree);
    using Clock = std::chrono::steady_clock;
    auto next_write = Clock::now();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        bool write = dirty_;
        // Released for the network part, so that Publish, Others and LeastLoaded do not wait for
        // Redis.
        lock.unlock();
        if (!c) {
            c = Connect(0.5);
            write = true;  // after an outage everything goes out again, claims included
        }
        bool ok = c != nullptr;
        const auto now = Clock::now();
        bool wrote = false;
        if (ok && (write || now >= next_write)) {
            ok = WriteAll(c.get());
            wrote = true;
        }
        Snapshot snapshot;
        if (ok) ok = ReadAll(c.get(), snapshot);
        if (!ok) {
            c.reset();
            SetReachable(false);
            lock.lock();
            // Only stop_ ends this wait early; a Publish during an outage does not hasten the next
            // attempt, and its data goes out with the reconnect.
            wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; });
            continue;
        }
        // Counted from before the write, so time spent on the network does not stretch the
        // heartbeat. The heartbeat has to stay well below the time-to-live, or entries expire
        // between refreshes.
        if (wrote) next_write = now + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(options_.heartbeat));
        // Comes after the write as well as the read, so ClaimName starts asking Redis only once
        // the names held here have been sent.
        SetReachable(true);
        lock.lock();
        wake_.wait_for(lock, std::chrono::duration<double>(options_.poll), [this] { return stop_ || dirty_; });
    }
    // The loop ends with mutex_ held, so claimed_ can be read directly below. Without a connection
    // the entries are left to expire.
    if (!c) return;
    // A clean stop leaves the directory at once rather than after the time-to-live.
    Command(c.get(), {"DEL", ProcessKey(process_id_)});
    // The record went first: a process that reads between these commands finds no record and
    // already treats this one as gone.
    Command(c.get(), {"SREM", kProcessesKey, process_id_});
    for (const auto& [version, region] : published_) Command(c.get(), {"HDEL", LobbyKeyText(version, region), process_id_});
    for (const auto& [version, region, name] : claimed_) {
        Command(c.get(), {"EVAL", kReleaseScript, "1", NameKey(version, region, name), process_id_});
    }
}

// Copies the shared state under the lock and sends it without the lock. False means a command
// failed and the rest was not sent; Run then reconnects and writes everything again.
bool RedisRoomDirectory::WriteAll(redisContext* c) {
    std::vector<LobbyListing> lobbies;
    std::set<std::tuple<std::string, std::uint8_t, std::string>> claimed;
    std::size_t clients = 0, rooms = 0;
    {
        std::lock_guard lock(mutex_);
        lobbies = local_;
        claimed = claimed_;
        clients = local_clients_;
        rooms = local_rooms_;
        // Cleared together with the copy, so a Publish that arrives during the writes sets it
        // again and gets a pass of its own.
        dirty_ = false;
    }
    // Milliseconds for PX and PEXPIRE: a ttl of 5 becomes "5000".
    const std::string ttl = std::to_string(static_cast<long long>(options_.ttl * 1000));
    // Five lines in the order ReadAll indexes them, for example "h:7000", 3, 2, 100, 20.
    // ProcessAddresses relies on the address being first.
    const std::string process = fmt::format("{}\n{}\n{}\n{}\n{}", options_.public_address, clients, rooms,
                                            options_.max_clients, options_.max_rooms);
    // The record precedes the set member and the lobby entries, because readers remove ids and
    // entries that have no live record. Adding the id on every write restores it if another
    // process removed it after a lapse.
    if (IsError(Command(c, {"SET", ProcessKey(process_id_), process, "PX", ttl}))) return false;
    if (IsError(Command(c, {"SADD", kProcessesKey, process_id_}))) return false;
    std::set<LobbyKey> now_published;
    for (const LobbyListing& l : lobbies) {
        const std::string key = LobbyKeyText(l.game_version, l.region);
        if (IsError(Command(c, {"HSET", key, process_id_, EncodeLobby(l)}))) return false;
        // The expiry covers the whole hash, which all processes in the lobby share and refresh.
        // One process's field therefore does not expire alone; ReadAll deletes the fields of dead
        // processes.
        if (IsError(Command(c, {"PEXPIRE", key, ttl}))) return false;
        now_published.insert({l.game_version, l.region});
    }
    // Withdraws lobbies that were written last time but are no longer listed: with A and B before
    // and only A now, B loses this process's field. published_ is replaced only after these
    // succeed, so a failure leaves them to be tried again.
    for (const auto& [version, region] : published_) {
        if (now_published.count({version, region})) continue;
        if (IsError(Command(c, {"HDEL", LobbyKeyText(version, region), process_id_}))) return false;
    }
    published_ = std::move(now_published);
    for (const auto& [version, region, name] : claimed) {
        // "1" is the number of keys: the name key becomes KEYS[1], the id ARGV[1] and the
        // time-to-live ARGV[2]. For a name already held here, this renews its expiry.
        ReplyPtr r = Command(c, {"EVAL", kClaimScript, "1", NameKey(version, region, name), process_id_, ttl});
        if (IsError(r)) return false;
        if (r->type == REDIS_REPLY_INTEGER && r->integer == 0) {
            // Made while Redis was away, and another process took the name meanwhile: both rooms
            // stay, but this one no longer holds the name.
            Logf(LogLevel::Warning, "room name \"{}\" is also held by another process of the directory", name);
            // The loop walks a copy, so erasing from claimed_ does not disturb it; the lock is
            // needed because the caller's thread changes the same set.
            std::lock_guard lock(mutex_);
            claimed_.erase({version, region, name});
        }
    }
    return true;
}

// Builds a complete snapshot before touching others_, so a failure midway leaves the previous view
// whole. Processes are read before lobbies, since the lobby step needs to know who is alive and at
// what address.
bool RedisRoomDirectory::ReadAll(redisContext* c, Snapshot& out) {
    std::vector<LobbyKey> lobbies;
    {
        std::lock_guard lock(mutex_);
        // Only lobbies published by this process are fetched; for any other lobby, Others returns
        // an empty result.
        for (const LobbyListing& l : local_) lobbies.push_back({l.game_version, l.region});
    }
    std::string digest;
    ReplyPtr members = Command(c, {"SMEMBERS", kProcessesKey});
    if (IsError(members)) return false;
    std::set<std::string> live;
    for (std::size_t i = 0; i < members->elements; ++i) {
        const std::string id(Text(members->element[i]));
        if (id == process_id_) continue;
        ReplyPtr value = Command(c, {"GET", ProcessKey(id)});
        if (IsError(value)) return false;
        if (value->type != REDIS_REPLY_STRING) {
            // Its time-to-live ran out: a process that died without a word.
            if (IsError(Command(c, {"SREM", kProcessesKey, id}))) return false;
            continue;
        }
        const std::vector<std::string_view> lines = SplitLines(Text(value.get()));
        if (lines.size() < 5) continue;
        Process& p = out.processes[id];
        p.address = std::string(lines[0]);
        p.clients = ToSize(lines[1]);
        p.rooms = ToSize(lines[2]);
        p.max_clients = ToSize(lines[3]);
        p.max_rooms = ToSize(lines[4]);
        live.insert(id);
        // The digest joins the raw texts as received. A heartbeat that rewrites the same values
        // leaves it equal, while a changed count, limit or room list makes it differ.
        digest += id;
        digest += Text(value.get());
    }
    for (const auto& [version, region] : lobbies) {
        const std::string key = LobbyKeyText(version, region);
        ReplyPtr fields = Command(c, {"HGETALL", key});
        if (IsError(fields)) return false;
        DirectoryLobby& lobby = out.lobbies[{version, region}];
        // HGETALL answers with a flat array of field, value, field, value, so i is the process id
        // and i + 1 its encoded lobby.
        for (std::size_t i = 0; i + 1 < fields->elements; i += 2) {
            const std::string id(Text(fields->element[i]));
            if (id == process_id_) continue;
            // The process has no live record, yet its field remains because others keep the hash
            // from expiring.
            if (!live.count(id)) {
                if (IsError(Command(c, {"HDEL", key, id}))) return false;
                continue;
            }
            std::optional<DirectoryLobby> theirs = DecodeLobby(Text(fields->element[i + 1]));
            if (!theirs) continue;
            lobby.players += theirs->players;
            lobby.room_count += theirs->room_count;
            for (DirectoryRoom& room : theirs->rooms) {
                room.address = out.processes[id].address;
                lobby.rooms.push_back(std::move(room));
            }
            digest += id;
            digest += Text(fields->element[i + 1]);
        }
    }
    // The view changes before the generation does, so that a core that sees the new generation
    // lists the new view.
    std::lock_guard lock(mutex_);
    // Replaced on each successful read, while the generation moves only when the digest differs,
    // so readers that watch it rebuild only on a change.
    others_ = std::move(out);
    if (digest != others_digest_) {
        others_digest_ = std::move(digest);
        ++generation_;
    }
    return true;
}

// Returns false only when Redis answered and did not grant the name. If Redis is away or fails,
// the name is granted locally and WriteAll claims it later, which may reveal that another process
// holds it.
bool RedisRoomDirectory::ClaimName(const std::string& game_version, std::uint8_t region, const std::string& name) {
    auto claimed = [&] {
        std::lock_guard lock(mutex_);
        claimed_.insert({game_version, region, name});
        return true;
    };
    if (!reachable_) return claimed();
    // Connects on first use or after a failure, with a short timeout since the caller waits.
    // claims_ is used without a lock, so claims and releases must come from one thread.
    if (!claims_) claims_ = Connect(0.2);
    if (!claims_) return claimed();
    const std::string ttl = std::to_string(static_cast<long long>(options_.ttl * 1000));
    ReplyPtr r = Command(claims_.get(), {"EVAL", kClaimScript, "1", NameKey(game_version, region, name), process_id_, ttl});
    if (IsError(r)) {
        claims_.reset();
        return claimed();
    }
    if (r->type == REDIS_REPLY_INTEGER && r->integer == 1) return claimed();
    return false;
}

void RedisRoomDirectory::ReleaseName(const std::string& game_version, std::uint8_t region, const std::string& name) {
    {
        // Forgotten locally first, so that later copies taken by WriteAll no longer renew the
        // claim.
        std::lock_guard lock(mutex_);
        claimed_.erase({game_version, region, name});
    }
    if (!reachable_ || !claims_) return;  // the claim then lapses with its time-to-live
    if (IsError(Command(claims_.get(), {"EVAL", kReleaseScript, "1", NameKey(game_version, region, name), process_id_}))) {
        claims_.reset();
    }
}

// Replaces the previous publication as a whole. Several calls between two passes collapse into one
// write of the latest state.
void RedisRoomDirectory::Publish(std::vector<LobbyListing> lobbies, std::size_t clients, std::size_t rooms) {
    {
        std::lock_guard lock(mutex_);
        local_ = std::move(lobbies);
        local_clients_ = clients;
        local_rooms_ = rooms;
        dirty_ = true;
    }
    wake_.notify_all();
}

// Returns a copy, since the worker may replace the view as soon as the lock is released.
DirectoryLobby RedisRoomDirectory::Others(const std::string& game_version, std::uint8_t region) const {
    std::lock_guard lock(mutex_);
    auto it = others_.lobbies.find({game_version, region});
    return it == others_.lobbies.end() ? DirectoryLobby{} : it->second;
}

// Picks the fewest clients, then the fewest rooms: with 10 clients and 4 rooms against 10 and 2,
// the second wins. Full processes are skipped, and so are those with a limit of 0. A full tie
// keeps the lowest id, and nullopt means no other process has space; this process is not among the
// candidates.
std::optional<std::string> RedisRoomDirectory::LeastLoaded() const {
    std::lock_guard lock(mutex_);
    const Process* best = nullptr;
    for (const auto& [id, p] : others_.processes) {
        if (p.address.empty() || p.rooms >= p.max_rooms || p.clients >= p.max_clients) continue;
        if (!best || p.clients < best->clients || (p.clients == best->clients && p.rooms < best->rooms)) best = &p;
    }
    if (!best) return std::nullopt;
    return best->address;
}

// The ticket is bound to the version, region, room and nickname given here; CheckTicket must be
// called with the same values.
std::string RedisRoomDirectory::IssueTicket(const std::string& game_version, std::uint8_t region,
                                            const std::string& room, const std::string& nickname) {
    return key_.Issue(game_version, region, room, nickname, UnixNow());
}

bool RedisRoomDirectory::CheckTicket(const std::string& ticket, const std::string& game_version,
                                     std::uint8_t region, const std::string& room,
                                     const std::string& nickname) const {
    return key_.Check(ticket, game_version, region, room, nickname, UnixNow());
}

}  // namespace net
