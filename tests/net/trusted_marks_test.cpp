// The creator mark as the server decides it: only the connection from the room creator's install
// may set "IsCreator" to true (also after a rejoin, master or not); another player's true is
// dropped from its write, the rest of the write applies, and the writer's own copy is corrected.
// The install identifier itself never reaches another player. The match's start and finish calls
// are the master's alone, and a finish names a real team.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

constexpr const char* kInstalls[] = {"install-of-A-0123456789", "install-of-B-abcdef", "install-of-C-xyz"};

struct Marked {
    Marked() {
        for (int i = 0; i < 3; ++i) h.client(h.AddClient()).SetInstallId(kInstalls[i]);
        spy = &h.AddRawPeer();
        EXPECT_TRUE(h.RunUntil([&] { return h.client(0).InLobby() && h.client(1).InLobby() && h.client(2).InLobby(); }));
        h.CreateRoomWith(0, {1, 2});
        spy->Hello(test::NetHarness::kGameVersion, "Spy");
        h.Run(0.2);
        spy->Send(JoinRoom{"Room", ""});
        h.Run(0.2);
    }
    // "IsCreator" of player `who` as client `viewer` sees it (false when absent).
    bool Mark(int viewer, int who) {
        const Player* p = h.client(viewer).FindPlayer(h.client(who).LocalActor());
        if (!p) return false;
        auto it = p->properties.find("IsCreator");
        return it != p->properties.end() && it->second == Value(true);
    }
    bool Everyone(int who, bool mark) {
        return h.RunUntil([&] {
            for (int v = 0; v < 3; ++v)
                if (Mark(v, who) != mark) return false;
            return true;
        }, 2);
    }
    NetHarness h;
    test::RawPeer* spy = nullptr;
};

TEST(CreatorMark, OnlyTheCreatorsInstallMayTakeIt) {
    Marked m;
    // A stranger's true is dropped; the other key of the same write applies; its own copy is undone.
    ASSERT_TRUE(m.h.client(1).SetLocalPlayerProperties({{"IsCreator", true}, {"Death", true}}).ok());
    EXPECT_TRUE(m.Mark(1, 1)) << "read-your-writes shows it at first";
    m.h.Run(0.5);
    for (int v = 0; v < 3; ++v) {
        EXPECT_FALSE(m.Mark(v, 1)) << "viewer " << v;
        const Player* p = m.h.client(v).FindPlayer(m.h.client(1).LocalActor());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->properties.at("Death"), Value(true)) << "viewer " << v;
    }
    // The creator's true is taken; false is taken from anyone.
    ASSERT_TRUE(m.h.client(0).SetLocalPlayerProperties({{"IsCreator", true}}).ok());
    EXPECT_TRUE(m.Everyone(0, true));
    ASSERT_TRUE(m.h.client(1).SetLocalPlayerProperties({{"IsCreator", false}}).ok());
    m.h.Run(0.3);
    for (int v = 0; v < 3; ++v) {
        const Player* p = m.h.client(v).FindPlayer(m.h.client(1).LocalActor());
        EXPECT_EQ(p->properties.at("IsCreator"), Value(false)) << "viewer " << v;
    }
    ASSERT_TRUE(m.h.client(0).SetLocalPlayerProperties({{"IsCreator", false}}).ok());
    EXPECT_TRUE(m.Everyone(0, false));

    // The creator leaves (B becomes master) and comes back from the same install: still the creator.
    ASSERT_TRUE(m.h.client(0).LeaveRoom().ok());
    ASSERT_TRUE(m.h.RunUntil([&] { return m.h.client(0).InLobby(); }));
    ASSERT_TRUE(m.h.client(0).JoinRoom("Room").ok());
    ASSERT_TRUE(m.h.RunUntil([&] { return m.h.client(0).InRoom() && m.h.client(2).FindPlayer(m.h.client(0).LocalActor()); }));
    EXPECT_FALSE(m.h.client(0).IsMasterClient());
    ASSERT_TRUE(m.h.client(0).SetLocalPlayerProperties({{"IsCreator", true}}).ok());
    EXPECT_TRUE(m.Everyone(0, true));
    // And a newcomer from another install is not.
    ASSERT_TRUE(m.h.client(2).SetLocalPlayerProperties({{"IsCreator", true}}).ok());
    m.h.Run(0.5);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(m.Mark(v, 2)) << "viewer " << v;

    // Nothing any player received carries an install identifier.
    ASSERT_FALSE(m.spy->received.empty());
    for (const ServerMessage& message : m.spy->received) {
        const auto bytes = Encode(message);
        const std::string text(bytes.begin(), bytes.end());
        for (const char* install : kInstalls) EXPECT_EQ(text.find(install), std::string::npos) << install;
    }
}

TEST(MatchCalls, OnlyTheMastersGenuineCallsAreRelayedAndBuffered) {
    struct Case {
        int sender;
        const char* name;
        ValueArray args;
        bool relayed;
    } cases[] = {
        {0, "StartMiniGame", {}, true},
        {1, "StartMiniGame", {}, false},
        {0, "FinishGame", {Value::Byte(1)}, true},
        {0, "FinishGame", {Value::Byte(2)}, true},
        {1, "FinishGame", {Value::Byte(2)}, false},
        {0, "FinishGame", {Value::Byte(0)}, false},  // no team
        {0, "FinishGame", {Value::Byte(3)}, false},
        {1, "PostMassage", {Value("<color=blue>P1:</color> hi")}, true},  // other calls: anyone
    };
    for (const Case& c : cases) {
        NetHarness h;
        h.StartRoom(3);
        ASSERT_TRUE(h.client(c.sender).Call(1, c.name, Target::AllBuffered, c.args).ok()) << c.name;
        h.Run(0.3);
        const std::string heard = fmt::format("call {} 1 from {}", c.name, h.client(c.sender).LocalActor());
        EXPECT_EQ(h.events(2).Heard(heard), c.relayed) << c.name << " from " << c.sender;
        // A late joiner gets only genuine buffered copies.
        const int late = h.AddClient();
        ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InLobby(); }));
        ASSERT_TRUE(h.client(late).JoinRoom("Room").ok());
        ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InRoom(); }));
        h.Run(0.3);
        EXPECT_EQ(h.events(late).Heard(heard), c.relayed) << c.name << " from " << c.sender << ", buffered";
    }
}

}  // namespace
}  // namespace net
