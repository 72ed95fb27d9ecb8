// Who may do what in a room, as the server enforces it: properties, master handover, objects of
// a leaver, ownership, kicks, passwords, versions and the lobby.
#include <gtest/gtest.h>

#include <set>

#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

// Merging is told apart from replacing by the keys the room starts with: "Map" is "Flat" and
// "MaxVehicles" is 25. Writing "Map" and "GameStarted" must change or add those two and leave 25
// in place on all three clients.
TEST(RoomProperties, MergeRemoveAndReadYourWrites) {
    NetHarness h;
    h.StartRoom(3);
    Client& writer = h.client(0);  // "Map" is the master's to write
    ASSERT_TRUE(writer.SetRoomProperties({{"Map", "Hills"}, {"GameStarted", true}}).ok());
    // Visible to the writer in the same frame, before any server round trip.
    EXPECT_EQ(writer.RoomProperties().at("Map"), Value("Hills"));
    // No time has been run since the write, so client 2 has received nothing and still reads the
    // starting value. Moving this check below the Run would make it fail.
    EXPECT_EQ(h.client(2).RoomProperties().at("Map"), Value("Flat"));
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) {
        const ValueMap& p = h.client(i).RoomProperties();
        EXPECT_EQ(p.at("Map"), Value("Hills")) << i;
        EXPECT_EQ(p.at("GameStarted"), Value(true)) << i;
        EXPECT_EQ(p.at("MaxVehicles"), Value(25)) << i;  // untouched keys stay
        // Every change reaches the whole room, the writer included.
        EXPECT_GE(h.events(i).IndexOf("room props"), 0) << i;
    }
    // An empty Value erases its key instead of being stored. The erasure follows the same path as
    // a write: first in the writer's own table, then through the server to the others, while "Map"
    // stays.
    ASSERT_TRUE(writer.SetRoomProperties({{"GameStarted", Value()}}).ok());
    EXPECT_EQ(writer.RoomProperties().count("GameStarted"), 0u);
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.client(i).RoomProperties().count("GameStarted"), 0u) << i;
        EXPECT_EQ(h.client(i).RoomProperties().at("Map"), Value("Hills")) << i;
    }
}

TEST(RoomProperties, PlayerTablesBelongToTheirPlayer) {
    NetHarness h;
    h.StartRoom(2);
    // The value's type is part of what a key accepts. "Team" takes a Byte here, and the same
    // number as a plain integer is turned down further down.
    ASSERT_TRUE(h.client(1).SetLocalPlayerProperties({{"Team", Value::Byte(2)}, {"Death", false}}).ok());
    EXPECT_EQ(h.client(1).LocalPlayer()->properties.at("Team"), Value::Byte(2));
    h.Run(0.3);
    // The pointer is read again after the second Run, so the test relies on client 0 updating this
    // same Player entry. Nobody joins or leaves in between.
    const Player* seen = h.client(0).FindPlayer(h.client(1).LocalActor());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->properties.at("Team"), Value::Byte(2));
    EXPECT_TRUE(h.client(0).LocalPlayer()->properties.empty());
    ASSERT_TRUE(h.client(1).SetLocalPlayerProperties({{"Death", true}}).ok());
    h.Run(0.3);
    EXPECT_EQ(seen->properties.at("Team"), Value::Byte(2));  // setting one key keeps the others
    EXPECT_EQ(seen->properties.at("Death"), Value(true));
    // Keys and types outside the table never leave the client.
    EXPECT_FALSE(h.client(1).SetLocalPlayerProperties({{"Team", 2}}).ok());
    EXPECT_FALSE(h.client(1).SetLocalPlayerProperties({{"GameMode", 2}}).ok());
    // "Password" is accepted among the properties a room is created with, as the lobby tests do,
    // but not as a later property write.
    EXPECT_FALSE(h.client(1).SetRoomProperties({{"Password", "x"}}).ok());
}

// An add travels as a difference, not as a finished sum. If each client sent its own result, both
// would send 1 and the room would end at 1; adding 1 and 1 on the server gives 2.
TEST(RoomProperties, ConcurrentCounterAddsBothCount) {
    NetHarness h;
    h.StartRoom(3);
    // Both add in the same frame, each from its own stale copy of 0.
    ASSERT_TRUE(h.client(1).AddRoomProperty("VehiclesCount", 1).ok());
    ASSERT_TRUE(h.client(2).AddRoomProperty("VehiclesCount", 1).ok());
    // Client 1 sees its own add at once and not yet the other's, hence 1 here and 2 after the Run.
    EXPECT_EQ(h.client(1).RoomProperties().at("VehiclesCount"), Value(1));
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.client(i).RoomProperties().at("VehiclesCount"), Value(2)) << i;
    ASSERT_TRUE(h.client(0).AddRoomProperty("VehiclesCount", -3).ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(2).RoomProperties().at("VehiclesCount"), Value(-1));  // nothing clamps it
}

// The second map holds what the caller expects to find, and an empty Value there expects the key
// to be absent. Both clients expect that. Client 0's request arrives first and stores 1, so client
// 1's expectation no longer holds when the server checks it.
TEST(RoomProperties, CompareAndSetRefusesAStaleExpectation) {
    NetHarness h;
    h.StartRoom(2);
    // "PropsCount" is open to every player, so only the expectation decides.
    ASSERT_TRUE(h.client(0).SetRoomProperties({{"PropsCount", 1}}, {{"PropsCount", Value()}}).ok());
    // The call succeeds although the server will refuse the change: ok() covers only the local
    // checks. The verdict comes later as an event, and the 2 that client 1 shows meanwhile is
    // rolled back to 1.
    ASSERT_TRUE(h.client(1).SetRoomProperties({{"PropsCount", 2}}, {{"PropsCount", Value()}}).ok());
    EXPECT_EQ(h.client(1).RoomProperties().at("PropsCount"), Value(2));  // optimistic
    h.Run(0.3);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(h.client(i).RoomProperties().at("PropsCount"), Value(1)) << i;
    EXPECT_TRUE(h.events(1).Heard("room props refused: conflict"));
}

// Clients of a freshly started room get actor numbers from 1 in order, so client 0 is actor 1 and
// client 1 is actor 2. When actor 1 leaves, those who stay must hear "master 2" before "left 1",
// so there is no moment when the known master is a player already gone.
TEST(RoomMaster, HandoverIsAnnouncedBeforeThePlayerLeft) {
    NetHarness h;
    h.StartRoom(3);
    ASSERT_TRUE(h.client(0).IsMasterClient());
    ASSERT_TRUE(h.client(0).LeaveRoom().ok());
    h.Run(0.3);
    for (int i : {1, 2}) {
        EXPECT_EQ(h.client(i).MasterActor(), 2) << i;  // the lowest remaining actor
        const int master = h.events(i).IndexOf("master 2");
        const int left = h.events(i).IndexOf("left 1");
        // Both lines must have been found before their positions are compared. A missing "master
        // 2" has a negative index, which would otherwise pass as coming first.
        ASSERT_GE(master, 0);
        ASSERT_GE(left, 0);
        EXPECT_LT(master, left);
    }
    EXPECT_TRUE(h.client(1).IsMasterClient());
    EXPECT_TRUE(h.events(0).Heard("left"));
    // After 0.3 seconds the leaver may be back in the lobby or still on its way there, and either
    // is accepted.
    EXPECT_TRUE(h.client(0).InLobby() || h.client(0).state() == Client::State::Leaving);
}

TEST(RoomMaster, OnlyTheMasterNamesANewMaster) {
    NetHarness h;
    h.StartRoom(2);
    // The raw peer sends messages directly, without the client library's own checks in front, so
    // what is tested here is the server's rule.
    auto& raw = h.AddRawPeerInRoom();
    raw.Send(SetMaster{raw.actor()});
    h.Run(0.3);
    EXPECT_EQ(h.client(0).MasterActor(), 1);
    ASSERT_FALSE(raw.All<Refused>().empty());
    EXPECT_EQ(raw.All<Refused>().back().reason, RefusalReason::NotAllowed);
    ASSERT_TRUE(h.client(0).SetMasterClient(2).ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(0).MasterActor(), 2);
    EXPECT_TRUE(h.client(1).IsMasterClient());
}

// Actor 2 makes two objects of its own and the master makes one for the room, marked by the last
// argument. Actor 2 leaves first and then the master, so the room object has to outlive both an
// ordinary leaver and a change of master.
TEST(RoomObjects, LeaversObjectsGoRoomObjectsStay) {
    NetHarness h;
    h.StartRoom(3);
    auto own = h.client(1).Instantiate("Objects/Barrel", {}, {});
    auto character = h.client(1).Instantiate("MyPlayer", {}, {});
    auto room_block = h.client(0).Instantiate("Blocks/x1x2x", {}, {}, 0, {Value::Int32(3)}, true);
    ASSERT_TRUE(own.ok() && character.ok() && room_block.ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).LeaveRoom().ok());
    h.Run(0.3);
    for (int i : {0, 2}) {
        EXPECT_EQ(h.client(i).FindObject(*own), nullptr) << i;
        EXPECT_EQ(h.client(i).FindObject(*character), nullptr) << i;
        EXPECT_NE(h.client(i).FindObject(*room_block), nullptr) << i;
        // The log names 0, not actor 2, as the one who destroyed the object: the removal is the
        // server's doing and not an act of the leaver.
        EXPECT_TRUE(h.events(i).Heard("destroyed " + std::to_string(*own) + " by 0")) << i;
    }
    // The master leaving keeps room objects too; they pass to the room under the new master.
    ASSERT_TRUE(h.client(0).LeaveRoom().ok());
    h.Run(0.3);
    ASSERT_NE(h.client(2).FindObject(*room_block), nullptr);
    EXPECT_TRUE(h.client(2).IsMine(*room_block));
}

// The rule is checked at two levels. Client 1's library turns the call down before anything is
// sent, while the raw peer's message does reach the server and has to be refused there.
TEST(RoomObjects, OnlyTheOwnerDestroysAndTheServerRestoresARefusedDestroy) {
    NetHarness h;
    h.StartRoom(2);
    auto block = h.client(0).Instantiate("Blocks/x1x2x", {}, {});
    ASSERT_TRUE(block.ok());
    h.Run(0.3);
    EXPECT_FALSE(h.client(1).Destroy(*block).ok());
    auto& raw = h.AddRawPeerInRoom();
    // A sender may have removed its own copy before hearing back, so a refused destroy is answered
    // with the object itself. That makes the second ObjectCreated counted below.
    raw.Send(Destroy{*block});
    h.Run(0.3);
    EXPECT_NE(h.client(1).FindObject(*block), nullptr);
    EXPECT_EQ(raw.All<ObjectCreated>().size(), 2u);  // the snapshot, then the copy given back
}

TEST(RoomObjects, CreationRulesAreTheServers) {
    NetHarness h;
    h.StartRoom(1);
    auto& raw = h.AddRawPeerInRoom();
    // The first id of the block granted at join must be read now, because the loop clears the
    // received messages, this RoomJoined among them.
    const ObjectId block = raw.All<RoomJoined>().back().id_block;
    struct Case {
        const char* what;
        Instantiate message;
        RefusalReason reason;
    };
    // The cases share one room and their order matters. The last one, block + 2, is too low only
    // because block + 3 came before it, so an id counts as used even though its creation was
    // refused. In the size case, 40 values of 1000 bytes make 40000 bytes, above the 32768 of 32
    // KiB.
    const Case cases[] = {
        {"room object from a non-master", {block, "Objects/Barrel", {}, {}, 0, true, {}}, RefusalReason::NotAllowed},
        {"unknown path", {block + 1, "Weapons/Nuke", {}, {}, 0, false, {}}, RefusalReason::InvalidKey},
        {"id of another actor's block", {kIdBlockSize, "Objects/Barrel", {}, {}, 0, false, {}}, RefusalReason::InvalidValue},
        {"scene object id", {5, "Objects/Barrel", {}, {}, 0, false, {}}, RefusalReason::InvalidValue},
        // Relayed with its owner, creator and streams it would no longer fit one message.
        {"creation data over 32 KiB", {block + 3, "Objects/Barrel", {}, {}, 0, false,
                                       ValueArray(40, Value(Bytes(1000, 7)))}, RefusalReason::InvalidValue},
        {"an id below one already used", {block + 2, "Objects/Barrel", {}, {}, 0, false, {}}, RefusalReason::InvalidValue},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of exactly one refusal covers this message
        // alone.
        raw.received.clear();
        raw.Send(c.message);
        h.Run(0.2);
        const auto refused = raw.All<ObjectRefused>();
        ASSERT_EQ(refused.size(), 1u) << c.what;
        EXPECT_EQ(refused[0].reason, c.reason) << c.what;
    }
    EXPECT_TRUE(h.client(0).Objects().empty());
    // This id lies above those tried before, so the first message creates the barrel. The repeat
    // must not add a second object or replace the count of 1.
    raw.Send(Instantiate{block + 10, "Objects/Barrel", {}, {}, 0, false, {}});
    raw.Send(Instantiate{block + 10, "Objects/Barrel", {}, {}, 0, false, {}});  // the same id again
    h.Run(0.2);
    EXPECT_EQ(h.client(0).Objects().size(), 1u);
}

TEST(RoomProperties, TheRoomsSettingsAreTheMastersCountersAreEverybodys) {
    NetHarness h;
    h.StartRoom(2);
    Client& member = h.client(1);
    struct Case {
        const char* what;
        ValueMap set;
        ValueMap add;
        bool refused;
    };
    // Each case fills either the set map or the add map. The "MaxProps" case shows that adding to
    // a master's key is refused just like setting it.
    const Case cases[] = {
        {"game mode", {{"GameMode", Value::Int32(2)}}, {}, true},
        {"creator key", {{"RoomCreatorKey", "forged"}}, {}, true},
        {"map", {{"Map", "Mine"}}, {}, true},
        {"start time", {{"StartTime", Value::Int32(5)}}, {}, true},
        {"match started", {{"GameStarted", true}}, {}, true},
        {"max props grown", {}, {{"MaxProps", Value::Int32(100)}}, true},
        {"a counter", {}, {{"VehiclesCount", Value::Int32(1)}}, false},
        {"props counter", {{"PropsCount", Value::Int32(3)}}, {}, false},
    };
    for (const Case& c : cases) {
        h.events(1).Clear();
        // This has to be a copy. A reference to the live table would follow the change and compare
        // equal in every case.
        const ValueMap before = h.client(0).RoomProperties();
        if (!c.add.empty()) {
            ASSERT_TRUE(member.AddRoomProperty(c.add.begin()->first, c.add.begin()->second).ok()) << c.what;
        } else {
            // A member's write to a master's key passes the client's own checks, and it is the
            // server that refuses it.
            ASSERT_TRUE(member.SetRoomProperties(c.set).ok()) << c.what;
        }
        h.Run(0.2);
        // The two checks go together: a refusal must be heard and leave the master's table as it
        // was, while an accepted change must do neither.
        EXPECT_EQ(h.events(1).Heard("room props refused: not allowed"), c.refused) << c.what;
        EXPECT_EQ(h.client(0).RoomProperties() == before, c.refused) << c.what;
    }
}

// The sender gets exactly one Refused that names the message it answers, so it can tell which
// request failed. The room stays visible and open.
TEST(RoomMaster, ANonMastersRoomFlagsAreRefusedAloud) {
    NetHarness h;
    h.StartRoom(2);
    auto& raw = h.AddRawPeerInRoom();
    raw.Send(SetRoomFlags{false, false});
    h.Run(0.2);
    ASSERT_EQ(raw.All<Refused>().size(), 1u);
    EXPECT_EQ(raw.All<Refused>()[0].message, MessageType::SetRoomFlags);
    EXPECT_EQ(raw.All<Refused>()[0].reason, RefusalReason::NotAllowed);
    EXPECT_TRUE(h.client(0).RoomVisible());
    EXPECT_TRUE(h.client(0).RoomOpen());
}

TEST(Nicknames, ControlsAndBidiAreStrippedAndARoomKeepsThemUnique) {
    EXPECT_EQ(SanitiseNickname("al\xC2\x85ice\xE2\x80\xAE"), "alice");
    // Only the angle brackets of the tag are removed, and the letter between them stays, giving
    // "xb". When editing these literals, remember that a hex escape swallows any hex digit that
    // follows it directly.
    EXPECT_EQ(SanitiseNickname("\xE2\x81\xA6x\xE2\x80\x8F\x01<b>"), "xb");
    // Letters outside ASCII pass unchanged.
    EXPECT_EQ(SanitiseNickname("Ёжик"), "Ёжик");

    NetHarness h;
    h.AddClient({}, NetHarness::kGameVersion, "Twin");
    h.AddClient({}, NetHarness::kGameVersion, "Twin");
    h.AddClient({}, NetHarness::kGameVersion, "Twin 2");
    ASSERT_TRUE(h.RunUntil([&] { return h.client(0).InLobby() && h.client(1).InLobby() && h.client(2).InLobby(); }));
    // Client 0 creates the room and takes "Twin". The next "Twin" becomes "Twin 2", which collides
    // with the name the third client brought, so that one gets a suffix of its own: "Twin 2 2".
    h.CreateRoomWith(0, {1, 2});
    std::set<std::string> names;
    for (const Player& p : h.client(0).Players()) names.insert(p.nickname);
    EXPECT_EQ(names, (std::set<std::string>{"Twin", "Twin 2", "Twin 2 2"}));
    // A rename to somebody else's name is made unique too.
    h.client(2).SetNickname("Twin");
    h.Run(0.2);
    names.clear();
    for (const Player& p : h.client(1).Players()) names.insert(p.nickname);
    // A set drops duplicates, so three entries for three players prove that the names differ.
    EXPECT_EQ(names.size(), 3u);
}

TEST(RateLimits, RequestsThatWaitForAnAnswerGetOneOverTheBudget) {
    NetHarness h;
    h.StartRoom(1);
    auto& raw = h.AddRawPeerInRoom();
    raw.received.clear();
    // The burst spent in one go, then requests whose senders would otherwise wait forever.
    for (int i = 0; i < 450; ++i) raw.Send(Ping{1.0});
    raw.Send(RequestIdBlock{1});
    raw.Send(net::LeaveRoom{});
    // The wait ends once two refusals have come or half a second has passed. Its result is not
    // checked, because the comparison below fails anyway if an answer is missing.
    h.RunUntil([&] { return raw.All<Refused>().size() >= 2; }, 0.5);
    std::set<MessageType> answered;
    for (const Refused& r : raw.All<Refused>()) {
        if (r.reason == RefusalReason::RateLimited) answered.insert(r.message);
    }
    // Equality also shows what is not answered: no ping over the budget gets a RateLimited reply,
    // only the two requests do.
    EXPECT_EQ(answered, (std::set<MessageType>{MessageType::RequestIdBlock, MessageType::LeaveRoom}));
}

TEST(RoomObjects, OneActorHoldsNoMoreUnusedIdsThanTheRoomsCapNeeds) {
    ServerLimits limits;
    limits.max_objects_per_room = 8192;  // with one block to spare: three blocks unused at most
    NetHarness h(limits);
    h.StartRoom(1);
    auto& hoarder = h.AddRawPeerInRoom();
    // Fifty requests for the largest permitted number of blocks yield two blocks in total.
    // Together with the one from joining, that reaches the three unused blocks allowed, and the
    // refusals all give Limit as their reason.
    for (int i = 0; i < 50; ++i) hoarder.Send(RequestIdBlock{kMaxIdBlocksPerRequest});
    h.Run(0.3);
    EXPECT_EQ(hoarder.All<IdBlock>().size(), 2u);  // and the one it got at join
    EXPECT_FALSE(hoarder.All<Refused>().empty());
    for (const Refused& r : hoarder.All<Refused>()) EXPECT_EQ(r.reason, RefusalReason::Limit);

    // Spending ids earns new ones; a newcomer is not short of any.
    const ObjectId first = hoarder.All<RoomJoined>().back().id_block;
    // Ids below one already used cannot be used any more, so creating an object with the block's
    // last id spends the whole block in one message. That leaves two unused blocks and room for
    // the one requested next.
    hoarder.Send(Instantiate{first + kIdBlockSize - 1, "Objects/Barrel", {}, {}, 0, false, {}});
    hoarder.Send(RequestIdBlock{1});
    h.Run(0.3);
    EXPECT_EQ(hoarder.All<IdBlock>().size(), 3u);
    const int newcomer = h.AddClient();
    h.RunUntil([&] { return h.client(newcomer).InLobby(); });
    ASSERT_TRUE(h.client(newcomer).JoinRoom("Room").ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(newcomer).InRoom(); }));
    // Success here is only the client's view. A refusal by the server would arrive later as an
    // event, which is why the log is checked after the Run.
    ASSERT_TRUE(h.client(newcomer).Instantiate("MyPlayer", {}, {}).ok());
    h.Run(0.3);
    EXPECT_FALSE(h.events(newcomer).Heard("refused object"));
    // The two objects are the hoarder's barrel and the newcomer's character.
    EXPECT_EQ(h.client(0).Objects().size(), 2u);
}

TEST(RoomObjects, TheIdSpaceComesBackWhenBlocksAreSpentAndTheirObjectsGone) {
    // A room whose id space holds a few blocks only: churn must recycle them.
    NetHarness h;
    h.StartRoom(1);
    auto& churner = h.AddRawPeerInRoom();
    ObjectId block = churner.All<RoomJoined>().back().id_block;
    std::set<ObjectId> bases{block};
    for (int round = 0; round < 6; ++round) {
        // The order within a round matters: using the last id spends the block, the destroy
        // empties it, and only then is a new block requested, when the old one is ready to be
        // granted again.
        churner.Send(Instantiate{block + kIdBlockSize - 1, "Objects/Barrel", {}, {}, 0, false, {}});
        churner.Send(Destroy{block + kIdBlockSize - 1});
        churner.Send(RequestIdBlock{1});
        h.Run(0.2);
        // Received messages are kept across rounds, so the newest grant is the last one.
        block = churner.All<IdBlock>().back().base;
        bases.insert(block);
    }
    // Spent and empty blocks are granted again instead of new ones.
    EXPECT_LT(bases.size(), 7u);
}

TEST(Ownership, GrantStaleRequestAndFallBack) {
    NetHarness h;
    h.StartRoom(3);
    auto car = h.client(1).Instantiate("Vehicles/Car1", {}, {});
    ASSERT_TRUE(car.ok());
    h.Run(0.3);
    // Both ask at once naming the creator; the first to reach the server wins.
    ASSERT_TRUE(h.client(2).RequestOwnership(*car).ok());
    // One millisecond puts client 2's request ahead of client 0's while client 0 still believes
    // that the creator owns the car. Its request therefore names a stale owner, and the refusal
    // tells it the real one, actor 3.
    h.Run(0.001);
    ASSERT_TRUE(h.client(0).RequestOwnership(*car).ok());
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.client(i).FindObject(*car)->owner, 3) << i;
    EXPECT_TRUE(h.events(0).Heard("ownership refused " + std::to_string(*car) + " owner 3"));
    EXPECT_TRUE(h.client(2).IsMine(*car));
    EXPECT_FALSE(h.client(1).IsMine(*car));
    // When the taker leaves, the creator has it back.
    ASSERT_TRUE(h.client(2).LeaveRoom().ok());
    h.Run(0.3);
    // Actor 2 is client 1, which created the car. The car survives the leaver because the leaver
    // had only taken it over.
    EXPECT_EQ(h.client(0).FindObject(*car)->owner, 2);
    EXPECT_TRUE(h.client(1).IsMine(*car));
}

// Ownership falls back in steps: to the creator if still present, otherwise to the room, written
// as owner 0. The creator has to leave before the taker, or the barrel would simply return to
// actor 2.
TEST(Ownership, FallsBackToTheRoomWhenTheCreatorIsGone) {
    NetHarness h;
    h.StartRoom(3);
    auto prop = h.client(1).Instantiate("Objects/Barrel", {}, {});
    ASSERT_TRUE(prop.ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(2).RequestOwnership(*prop).ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).LeaveRoom().ok());  // the creator leaves; the prop stays with its taker
    h.Run(0.3);
    ASSERT_NE(h.client(0).FindObject(*prop), nullptr);
    ASSERT_TRUE(h.client(2).LeaveRoom().ok());
    h.Run(0.3);
    ASSERT_NE(h.client(0).FindObject(*prop), nullptr);
    EXPECT_EQ(h.client(0).FindObject(*prop)->owner, 0);
    EXPECT_TRUE(h.client(0).IsMine(*prop));  // the master acts for the room
}

TEST(Ownership, CharactersBlocksDoorsAndSignsNeverChangeHands) {
    NetHarness h;
    h.StartRoom(2);
    auto character = h.client(0).Instantiate("MyPlayer", {}, {});
    ASSERT_TRUE(character.ok());
    h.Run(0.3);
    EXPECT_FALSE(h.client(1).RequestOwnership(*character).ok());
    auto& raw = h.AddRawPeerInRoom();
    // The second field names the owner the sender believes in. It is the true one, actor 1, so the
    // refusal cannot be put down to a stale request and must come from the kind of object.
    raw.Send(RequestOwnership{*character, 1});
    h.Run(0.3);
    EXPECT_EQ(raw.All<OwnershipRefused>().size(), 1u);
    EXPECT_EQ(h.client(1).FindObject(*character)->owner, 1);
}

TEST(Kicks, OnlyTheMasterClosesAConnection) {
    NetHarness h;
    h.StartRoom(3);
    auto& raw = h.AddRawPeerInRoom();
    raw.Send(Kick{2});
    h.Run(0.3);
    // Four players are the three clients and the raw peer. The count shows that the raw peer's
    // kick removed nobody.
    EXPECT_EQ(h.client(0).Players().size(), 4u);
    ASSERT_EQ(raw.All<Refused>().size(), 1u);
    EXPECT_EQ(raw.All<Refused>()[0].message, MessageType::Kick);

    EXPECT_FALSE(h.client(1).CloseConnection(3).ok());  // the library refuses it up front too
    ASSERT_TRUE(h.client(0).CloseConnection(h.client(2).LocalActor()).ok());
    h.Run(0.3);
    // A kick ends the connection itself and not just the stay in the room, so the victim learns of
    // it as a disconnect cause.
    EXPECT_EQ(h.events(2).disconnect, DisconnectCause::Kicked);
    EXPECT_TRUE(h.events(1).Heard("left 3"));
    EXPECT_EQ(h.client(0).Players().size(), 3u);
}

TEST(Lobby, JoinFailuresCarryTheirReason) {
    NetHarness h;
    h.AddClientsInLobby(4);
    RoomOptions small = NetHarness::DefaultRoomOptions();
    small.max_players = 2;
    small.properties["Password"] = "secret";  // the game's way; the server takes it out
    ASSERT_TRUE(h.client(0).CreateRoom("Locked", small).ok());
    ASSERT_TRUE(h.client(1).CreateRoom("Shut", NetHarness::DefaultRoomOptions()).ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).SetRoomOpen(false).ok());
    h.Run(0.3);
    struct Case {
        const char* room;
        const char* password;
        JoinError expected;
    };
    // The order matters. "Locked" holds two players, its creator and one more, so the fifth case
    // fills it, and the sixth fails for lack of space although its password is right.
    const Case cases[] = {
        {"Nowhere", "", JoinError::NotFound},
        {"Locked", "guess", JoinError::WrongPassword},
        {"Locked", "", JoinError::WrongPassword},
        {"Shut", "", JoinError::Closed},
        {"Locked", "secret", JoinError::None},
        {"Locked", "secret", JoinError::Full},
    };
    for (const Case& c : cases) {
        // Client 2 makes the attempts until one lets it in. The last attempt needs somebody still
        // in the lobby, which is client 3.
        const int who = c.expected == JoinError::Full ? 3 : 2;
        // The field keeps the last failure, so without a reset a successful join would still show
        // the error of the case before.
        h.events(who).join_error = JoinError::None;
        ASSERT_TRUE(h.client(who).JoinRoom(c.room, c.password).ok());
        h.Run(0.3);
        EXPECT_EQ(h.events(who).join_error, c.expected) << c.room << " / " << c.password;
        EXPECT_EQ(h.client(who).InRoom(), c.expected == JoinError::None) << c.room;
    }
    // Nobody in the room or the lobby ever sees the password.
    EXPECT_EQ(h.client(2).RoomProperties().count("Password"), 0u);
    EXPECT_EQ(h.client(0).RoomProperties().count("Password"), 0u);
    ASSERT_TRUE(h.RunUntil([&] { return !h.events(3).rooms.empty(); }));
    for (const RoomInfo& r : h.events(3).rooms) {
        EXPECT_EQ(r.properties.count("Password"), 0u);
        // The lobby is told that a password is needed, but not what it is.
        EXPECT_EQ(r.has_password, r.name == "Locked");
    }
    ASSERT_TRUE(h.client(3).CreateRoom("Locked", NetHarness::DefaultRoomOptions()).ok());
    h.Run(0.3);
    EXPECT_EQ(h.events(3).join_error, JoinError::NameTaken);
}

// One address, or one made-up game version, cannot take every room of the server: each has a
// share, and a room that empties gives its share back.
TEST(Lobby, RoomsAreLimitedPerAddressAndPerVersionAndRegion) {
    ServerLimits limits;
    limits.max_rooms_per_address = 2;
    limits.max_rooms_per_lobby = 3;
    NetHarness h(limits);
    LinkConditions shared;
    // The first three clients share this address. Those added with default conditions count as
    // coming from other addresses.
    shared.address = 7;
    const int a0 = h.AddClient(shared), a1 = h.AddClient(shared), a2 = h.AddClient(shared);
    const int own = h.AddClient(), late = h.AddClient();
    const int other_version = h.AddClient({}, "OrvikTest0.2.0");
    const int other_region = h.AddClient({}, NetHarness::kGameVersion, "", Region::asia);
    ASSERT_TRUE(h.RunUntil([&] {
        for (int i = 0; i < h.size(); ++i) {
            if (!h.client(i).InLobby()) return false;
        }
        return true;
    }));
    struct Case {
        int client;
        JoinError expected;
        const char* why;
    };
    // The shares fill up from case to case. After two rooms the address is full; the refused third
    // attempt uses up nothing, so another address can still open the lobby's third room. A further
    // version or region counts as a lobby of its own.
    const Case cases[] = {
        {a0, JoinError::None, "the address's first room"},
        {a1, JoinError::None, "its second"},
        {a2, JoinError::RoomLimit, "the address has its share"},
        {own, JoinError::None, "another address, the lobby's third room"},
        {late, JoinError::RoomLimit, "the lobby has its share"},
        {other_version, JoinError::None, "another game version"},
        {other_region, JoinError::None, "another region"},
    };
    for (const Case& c : cases) {
        h.events(c.client).join_error = JoinError::None;
        ASSERT_TRUE(h.client(c.client).CreateRoom("", NetHarness::DefaultRoomOptions()).ok());
        h.Run(0.3);
        EXPECT_EQ(h.events(c.client).join_error, c.expected) << c.why;
        EXPECT_EQ(h.client(c.client).InRoom(), c.expected == JoinError::None) << c.why;
    }
    // Both shares are full at this point: two of two for the address and three of three for the
    // lobby. Emptying one room frees a place in each, and client a2 needs both.
    ASSERT_TRUE(h.client(a0).LeaveRoom().ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(a0).InLobby(); }));
    ASSERT_TRUE(h.client(a2).CreateRoom("", NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(a2).InRoom(); }));
}

// Many connections of a made-up game version, each creating a room, fill their own lobby's
// share and no more: a real player still creates a room.
TEST(Lobby, AMadeUpVersionsRoomFloodLeavesRoomsForRealPlayers) {
    ServerLimits limits;
    limits.max_rooms = 40;
    limits.max_rooms_per_lobby = 30;
    NetHarness h(limits);
    std::vector<int> flood;
    // Of 36 attempts, 30 fit the share of this version's lobby and 6 are refused. That leaves 10
    // of the server's 40 rooms for others.
    for (int i = 0; i < 36; ++i) flood.push_back(h.AddClient({}, "Made-up 9.9"));
    const int real = h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] {
        for (int i = 0; i < h.size(); ++i) {
            if (!h.client(i).InLobby()) return false;
        }
        return true;
    }));
    for (int i : flood) ASSERT_TRUE(h.client(i).CreateRoom("", NetHarness::DefaultRoomOptions()).ok());
    h.Run(0.5);
    int in_room = 0, limited = 0;
    for (int i : flood) {
        // Booleans add as 0 or 1, so both sums are counts of clients.
        in_room += h.client(i).InRoom();
        limited += h.events(i).join_error == JoinError::RoomLimit;
    }
    EXPECT_EQ(in_room, 30);
    EXPECT_EQ(limited, 6);
    ASSERT_TRUE(h.client(real).CreateRoom("Mine", NetHarness::DefaultRoomOptions()).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(real).InRoom(); }));
}

TEST(Lobby, GameVersionsAndRegionsDoNotMeet) {
    NetHarness h;
    const int a = h.AddClient();
    const int b = h.AddClient({}, "OrvikTest0.2.0");
    const int c = h.AddClient({}, NetHarness::kGameVersion, "", Region::asia);
    const int d = h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return h.client(a).InLobby() && h.client(b).InLobby() && h.client(c).InLobby() && h.client(d).InLobby(); }));
    ASSERT_TRUE(h.client(a).CreateRoom("Room", NetHarness::DefaultRoomOptions()).ok());
    h.Run(1.0);
    EXPECT_EQ(h.client(d).RoomList().size(), 1u);
    EXPECT_TRUE(h.client(b).RoomList().empty());
    EXPECT_TRUE(h.client(c).RoomList().empty());
    // The request itself is sent, but the name is looked up only within the sender's own version
    // and region. The answer is therefore NotFound, as if the room did not exist.
    ASSERT_TRUE(h.client(b).JoinRoom("Room").ok());
    h.Run(0.3);
    EXPECT_EQ(h.events(b).join_error, JoinError::NotFound);
    // The statistics are kept apart in the same way: b and c are connected too but not counted.
    EXPECT_EQ(h.client(d).Statistics().rooms, 1);
    EXPECT_EQ(h.client(d).Statistics().players, 2);  // a and d
}

TEST(Lobby, ListShowsListedKeysAndFollowsChangesAtMostTwiceASecond) {
    NetHarness h;
    h.AddClientsInLobby(2);
    ASSERT_TRUE(h.client(0).CreateRoom("Room", NetHarness::DefaultRoomOptions()).ok());
    h.Run(1.0);
    ASSERT_EQ(h.client(1).RoomList().size(), 1u);
    const RoomInfo& info = h.client(1).RoomList()[0];
    EXPECT_EQ(info.player_count, 1);
    EXPECT_EQ(info.max_players, 10);
    EXPECT_EQ(info.properties.at("Map"), Value("Flat"));
    EXPECT_EQ(info.properties.count("MaxVehicles"), 0u);  // not a listed key
    h.events(1).Clear();
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(h.client(0).SetRoomProperties({{"Map", "Map" + std::to_string(i)}}).ok());
        h.Run(0.05);
    }
    // This outlasts the half second between pushes, so the last change, "Map39", has been sent
    // before the list is read.
    h.Run(0.6);
    int pushes = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // the lines that begin with "room list".
    for (const auto& line : h.events(1).lines) pushes += line.rfind("room list", 0) == 0;
    EXPECT_GE(pushes, 3);
    // At one push per half second, 2.6 seconds have space for five, and a sixth if the first goes
    // out at once. Forty changes must not cause forty pushes.
    EXPECT_LE(pushes, 6);  // 2.6 s of changes every 50 ms
    EXPECT_EQ(h.client(1).RoomList()[0].properties.at("Map"), Value("Map39"));
    // A hidden room leaves the list.
    ASSERT_TRUE(h.client(0).SetRoomVisible(false).ok());
    h.Run(0.6);
    EXPECT_TRUE(h.client(1).RoomList().empty());
}

TEST(Players, ActorNumbersNicknamesAndOrder) {
    NetHarness h;
    h.StartRoom(3);
    EXPECT_EQ(h.client(0).LocalActor(), 1);
    ASSERT_TRUE(h.client(1).LeaveRoom().ok());
    h.Run(0.3);
    ASSERT_TRUE(h.RunUntil([&] { return h.client(1).InLobby(); }));
    ASSERT_TRUE(h.client(1).JoinRoom("Room").ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(1).LocalActor(), 4);  // never reused
    std::vector<ActorId> order;
    for (const Player& p : h.client(2).Players()) order.push_back(p.actor);
    // Players are listed by actor number, so the returning client comes last under its new number.
    EXPECT_EQ(order, (std::vector<ActorId>{1, 3, 4}));

    h.client(2).SetNickname("<color=red>Eve</color>");
    h.Run(0.3);
    EXPECT_EQ(h.client(0).FindPlayer(3)->nickname, "color=redEve/color");
    EXPECT_TRUE(h.events(1).Heard("nickname 3 color=redEve/color"));

    // A blank name is not kept: the others see a generated one.
    for (const char* blank : {"", "   ", "<>"}) {
        h.client(2).SetNickname(blank);
        h.Run(0.3);
        const std::string seen = h.client(0).FindPlayer(3)->nickname;
        EXPECT_EQ(seen.rfind("Player", 0), 0u) << "'" << blank << "' became '" << seen << "'";
        // "Player" has six characters, so a longer name means that something follows the prefix.
        EXPECT_GT(seen.size(), 6u);
    }
}

}  // namespace
}  // namespace net
