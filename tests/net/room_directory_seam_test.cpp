// What the server core asks of a room directory and does with the answers, against a scripted
// directory on the loopback harness: names held elsewhere, rooms listed elsewhere, a redirect
// with its ticket, a full process sending a create away, tickets checked before the password.
// The directory on Redis itself is tested with real processes (tests/server).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "net/room_directory.h"
#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;
using test::RawPeer;

// Answers come from public fields that a test sets directly, and what the core reports is kept in
// other fields for the test to inspect. Nothing here changes an answer by itself, so each test
// decides exactly when the outside world looks different.
class ScriptedDirectory final : public RoomDirectory {
public:
    // Only names in taken are refused. A successful claim is recorded but not added to taken, so
    // claiming the same name twice succeeds here. A refused name leaves no trace in claimed.
    bool ClaimName(const std::string&, std::uint8_t, const std::string& name) override {
        if (taken.count(name)) return false;
        claimed.insert(name);
        return true;
    }
    // Released names are collected separately and stay in claimed, so a test can still see both
    // halves of a name's life.
    void ReleaseName(const std::string&, std::uint8_t, const std::string& name) override { released.insert(name); }
    // Each call replaces the previous list, so tests see only the latest state. The middle count
    // is ignored.
    void Publish(std::vector<LobbyListing> lobbies, std::size_t, std::size_t rooms) override {
        published = std::move(lobbies);
        published_rooms = rooms;
    }
    DirectoryLobby Others(const std::string&, std::uint8_t) const override { return others; }
    std::uint64_t Generation() const override { return generation; }
    // An empty optional means there is no other process to send a create to.
    std::optional<std::string> LeastLoaded() const override { return least_loaded; }
    // The ticket is readable text built from room and nickname alone, so a test can write a valid
    // or a forged one by hand: room Locked and nickname Raw give "ticket:Locked:Raw".
    std::string IssueTicket(const std::string&, std::uint8_t, const std::string& room,
                            const std::string& nickname) override {
        return "ticket:" + room + ":" + nickname;
    }
    // Rebuilds the expected text and compares, so a ticket issued for one nickname fails when
    // another presents it.
    bool CheckTicket(const std::string& ticket, const std::string&, std::uint8_t, const std::string& room,
                     const std::string& nickname) const override {
        return ticket == "ticket:" + room + ":" + nickname;
    }

    std::set<std::string> taken, claimed, released;
    std::vector<LobbyListing> published;
    std::size_t published_rooms = 0;
    DirectoryLobby others;
    std::uint64_t generation = 1;
    std::optional<std::string> least_loaded;
};

// The 3 players belong to this one entry. The lobby totals are given separately in DirectoryLobby
// and are not summed from the entries.
DirectoryRoom Elsewhere(const std::string& name, const std::string& address) {
    DirectoryRoom room;
    room.entry.name = name;
    room.entry.players = 3;
    room.entry.max_players = 10;
    room.address = address;
    return room;
}

bool Lists(const Client& c, const std::string& room) {
    const auto& list = c.RoomList();
    return std::any_of(list.begin(), list.end(), [&](const RoomInfo& r) { return r.name == room; });
}

TEST(RoomDirectorySeam, OtherProcessesRoomsAreListedCountedAndAJoinForOneIsRedirected) {
    NetHarness h;
    ScriptedDirectory directory;
    h.server().SetDirectory(&directory);
    h.AddClientsInLobby(1);
    // The totals are 7 players and 2 rooms held elsewhere. This process adds its one lobby client
    // and no room, hence 8 players and 2 rooms below. The raw peer connects only after those
    // checks, since it might change the count.
    directory.others = {{Elsewhere("Far", "10.0.0.2:5055")}, 7, 2};
    ++directory.generation;  // the core pushes its lists again when the directory changed
    ASSERT_TRUE(h.RunUntil([&] { return Lists(h.client(0), "Far"); }));
    EXPECT_EQ(h.client(0).Statistics().players, 8);
    EXPECT_EQ(h.client(0).Statistics().rooms, 2);

    RawPeer& raw = h.AddRawPeer();
    raw.Hello(NetHarness::kGameVersion, "Raw");
    raw.Send(JoinRoom{"Far", "pw"});
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<Redirect>(); }));
    const Redirect r = raw.All<Redirect>().back();
    EXPECT_EQ(r.address, "10.0.0.2:5055");
    EXPECT_EQ(r.room, "Far");
    EXPECT_EQ(r.nickname, "Raw");
    EXPECT_EQ(r.ticket, "ticket:Far:Raw");
    // The flag tells a redirected join from a redirected create, which the full-process test
    // expects to be true.
    EXPECT_FALSE(r.create);

    // A room nobody lists is still not found.
    raw.Send(JoinRoom{"Nowhere", ""});
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<JoinFailed>(); }));
    EXPECT_EQ(raw.All<JoinFailed>().back().reason, JoinError::NotFound);
}

TEST(RoomDirectorySeam, NamesAreClaimedBeforeARoomIsMadeAndGivenBackWhenItCloses) {
    NetHarness h;
    ScriptedDirectory directory;
    // "Room 1" is taken as well, so the first name the server would pick is refused and it has to
    // move on to "Room 2".
    directory.taken = {"Held", "Room 1"};
    h.server().SetDirectory(&directory);
    h.AddClientsInLobby(2);

    ASSERT_TRUE(h.client(0).CreateRoom("Held", NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.events(0).join_error != JoinError::None; }));
    EXPECT_EQ(h.events(0).join_error, JoinError::NameTaken);

    // A name the server picks skips the ones held elsewhere.
    ASSERT_TRUE(h.client(1).CreateRoom("", NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(1).InRoom(); }));
    EXPECT_EQ(h.client(1).RoomName(), "Room 2");
    EXPECT_TRUE(directory.claimed.count("Room 2"));
    // Being in the room does not mean the listing has been published yet, so the test waits for
    // the count before it reads the list.
    ASSERT_TRUE(h.RunUntil([&] { return directory.published_rooms == 1; }));
    ASSERT_EQ(directory.published.size(), 1u);
    ASSERT_EQ(directory.published[0].rooms.size(), 1u);
    EXPECT_EQ(directory.published[0].rooms[0].name, "Room 2");

    ASSERT_TRUE(h.client(1).LeaveRoom().ok());
    // Both effects are awaited in one condition, so the test does not depend on which of them
    // comes first.
    ASSERT_TRUE(h.RunUntil([&] { return directory.released.count("Room 2") && directory.published_rooms == 0; }));
}

TEST(RoomDirectorySeam, AFullProcessSendsACreateToTheLeastLoadedOne) {
    ServerLimits limits;
    limits.max_rooms = 1;
    NetHarness h(limits);
    ScriptedDirectory directory;
    h.server().SetDirectory(&directory);
    // This room uses up the limit of one, so every create after it meets a full process.
    h.StartRoom(1);
    RawPeer& raw = h.AddRawPeer();
    raw.Hello(NetHarness::kGameVersion, "Raw");

    // With nowhere else to go the limit answers, as it does for a process alone.
    raw.Send(CreateRoom{"Second", 4, true, true, {}, {}, ""});
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<JoinFailed>(); }));
    EXPECT_EQ(raw.All<JoinFailed>().back().reason, JoinError::RoomLimit);

    // The generation stays unchanged: the next create must see the new answer without any notice
    // that the directory changed.
    directory.least_loaded = "10.0.0.3:5055";
    raw.Send(CreateRoom{"Second", 4, true, true, {}, {}, ""});
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<Redirect>(); }));
    EXPECT_EQ(raw.All<Redirect>().back().address, "10.0.0.3:5055");
    EXPECT_TRUE(raw.All<Redirect>().back().create);
    EXPECT_FALSE(directory.claimed.count("Second"));  // the process that makes it claims it
}

// The first case would get in on its password alone, so BadTicket shows that a bad ticket is
// refused outright and not ignored. The second shows that a good ticket does not excuse a wrong
// password.
TEST(RoomDirectorySeam, ATicketIsCheckedBeforeThePasswordAndNeverReplacesIt) {
    NetHarness h;
    ScriptedDirectory directory;
    h.server().SetDirectory(&directory);
    h.AddClientsInLobby(1);
    RoomOptions options = NetHarness::DefaultRoomOptions();
    options.password = "pw";
    ASSERT_TRUE(h.client(0).CreateRoom("Locked", options).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).InRoom(); }));

    struct Case {
        const char* what;
        std::string ticket, password;
        JoinError expect;
    };
    const Case cases[] = {
        {"forged ticket, right password", "ticket:Locked:Someone", "pw", JoinError::BadTicket},
        {"good ticket, wrong password", "ticket:Locked:Raw", "no", JoinError::WrongPassword},
        {"no ticket, wrong password", "", "no", JoinError::WrongPassword},
        {"good ticket, right password", "ticket:Locked:Raw", "pw", JoinError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh peer for each case keeps an earlier case's reply from satisfying the wait below.
        // All use the nickname Raw, which the good ticket names.
        RawPeer& raw = h.AddRawPeer();
        raw.Hello(NetHarness::kGameVersion, "Raw");
        raw.Send(JoinRoom{"Locked", c.password, c.ticket});
        // Waiting for either reply lets a wrong outcome fail at the checks below instead of
        // running out the wait.
        ASSERT_TRUE(h.RunUntil([&] { return raw.Got<JoinFailed>() || raw.Got<RoomJoined>(); }));
        if (c.expect == JoinError::None) {
            EXPECT_TRUE(raw.Got<RoomJoined>());
        } else {
            ASSERT_TRUE(raw.Got<JoinFailed>());
            EXPECT_EQ(raw.All<JoinFailed>().back().reason, c.expect);
        }
    }
}

// No directory is set, so there is nothing to check a ticket against. The room has no password,
// which leaves the ticket as the only ground for refusal.
TEST(RoomDirectorySeam, AProcessAloneRefusesEveryTicket) {
    NetHarness h;
    h.AddClientsInLobby(1);
    ASSERT_TRUE(h.client(0).CreateRoom("Open", NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).InRoom(); }));
    RawPeer& raw = h.AddRawPeer();
    raw.Hello(NetHarness::kGameVersion, "Raw");
    raw.Send(JoinRoom{"Open", "", "1.00"});
    ASSERT_TRUE(h.RunUntil([&] { return raw.Got<JoinFailed>(); }));
    EXPECT_EQ(raw.All<JoinFailed>().back().reason, JoinError::BadTicket);
}

}  // namespace
}  // namespace net
