// Triggers: enter, stay and exit in order for a trigger moved by its transform against a static
// box, delivery to both objects (and to the body's object), exits when either side goes away.
#include <algorithm>

#include "physics_fixture.h"

using namespace physics_test;
using math::Vec3;

namespace {

using TriggerTest = PhysicsTest;

// Keeps only the lines of one receiver-independent kind order: enter/stay/exit, dropping repeats
// of stay, so a sequence reads like "enter stay exit".
std::vector<std::string> Phases(const std::vector<std::string>& lines, const std::string& other) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        // Matches the end of the line. The length test must come first, as the unsigned
        // subtraction would wrap for a line shorter than the name. A name that ends in another one
        // would match it too, so names in a test should differ at the end.
        if (l.size() < other.size() || l.compare(l.size() - other.size(), other.size(), other) != 0) continue;
        const std::string kind = l.substr(0, l.find(':'));
        // Only repeated stays are folded; a second enter or exit is kept, so it breaks the
        // expected sequence. Enter, four stays and an exit become three entries.
        if (!out.empty() && out.back() == kind && kind == "trigger_stay") continue;
        out.push_back(kind);
    }
    return out;
}

TEST_F(TriggerTest, TriggerMovedIntoAStaticBoxReportsEnterStayExitOnceEachInOrder) {
    engine::GameObject* preview = Object("Preview", {0, 0.5f, 0});
    preview->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    engine::BoxCollider* block = StaticBox("Block", {5, 0.5f, 0}, {1, 1, 1});
    // The logs write through these pointers until the world is torn down, so they refer to fixture
    // members and not to vectors local to the test.
    std::vector<std::string>& preview_lines = lines;
    std::vector<std::string>& block_lines = other_lines;
    Log(*preview, &preview_lines);
    Log(block->gameObject(), &block_lines);

    Steps(3);
    EXPECT_TRUE(preview_lines.empty());
    // Neither object has a rigidbody, so this transform change alone has to start the overlap.
    preview->transform().SetPosition({4.5f, 0.5f, 0});  // overlaps half the block
    Steps(5);
    // Flush contact (the preview snapped next to the block) is not an overlap.
    preview->transform().SetPosition({4, 0.5f, 0});
    Steps(3);
    preview->transform().SetPosition({0, 0.5f, 0});
    Steps(3);

    const std::vector<std::string> expected{"trigger_enter", "trigger_stay", "trigger_exit"};
    EXPECT_EQ(Phases(preview_lines, "Block"), expected);
    EXPECT_EQ(Phases(block_lines, "Preview"), expected);
    // Of the five overlapping steps the first gives the enter and the other four a stay. The flush
    // position must add none.
    EXPECT_EQ(std::count(preview_lines.begin(), preview_lines.end(), "trigger_stay:Block"), 4)
        << "stay in every step after the first while overlapping";
}

TEST_F(TriggerTest, TriggerOnAMovingBodyReachesTheBodysObjectToo) {
    StaticBox("Ground");
    engine::BoxCollider* zone = StaticBox("Zone", {0, 2, 0}, {2, 2, 2});
    zone->SetTrigger(true);
    engine::Rigidbody* rb = DynamicBox("Ball", {0, 6, 0}, 1, {0.5f, 0.5f, 0.5f});
    // Being a child of the body's object, the sensor moves with the body and its trigger events
    // reach the body's log as well.
    engine::GameObject* sensor = Object("Sensor", {0, 6, 0}, &rb->transform());
    sensor->AddComponent<engine::SphereCollider>()->SetTrigger(true);
    std::vector<std::string>& body_lines = lines;
    std::vector<std::string>& zone_lines = other_lines;
    Log(rb->gameObject(), &body_lines);
    Log(zone->gameObject(), &zone_lines);

    Seconds(2);  // falls through the zone onto the ground
    EXPECT_EQ(std::count(body_lines.begin(), body_lines.end(), "trigger_enter:Zone"), 2)
        << "once for the box itself, once for the sensor riding on the body";
    // The zone's log names the collider that came in, not its body, so box and sensor appear
    // separately, once each.
    EXPECT_EQ(std::count(zone_lines.begin(), zone_lines.end(), "trigger_enter:Ball"), 1);
    EXPECT_EQ(std::count(zone_lines.begin(), zone_lines.end(), "trigger_enter:Sensor"), 1);
    // At rest the box reaches up to y = 0.5, below the zone's lower face at y = 1, so it has left.
    EXPECT_EQ(std::count(zone_lines.begin(), zone_lines.end(), "trigger_exit:Ball"), 1);
    // The body's own trigger and box never report each other.
    EXPECT_EQ(std::count(body_lines.begin(), body_lines.end(), "trigger_enter:Sensor"), 0);
}

// A trigger on a body asleep on the ground sleeps with it: no exit from the ground it still
// touches, yet a ball dropped into it is met, and queries still find it.
TEST_F(TriggerTest, ATriggerOnASleepingBodyKeepsItsOverlapsAndMeetsWhatComes) {
    StaticBox("Ground");
    engine::Rigidbody* crate = DynamicBox("Crate", {0, 0.3f, 0}, 20, {0.5f, 0.5f, 0.5f});
    engine::GameObject* marker = Object("Marker", {0, 0.3f, 0}, &crate->transform());
    auto* zone = marker->AddComponent<engine::BoxCollider>();
    zone->SetTrigger(true);
    // Reaches 1.5 to each side, against 0.25 for the crate, so it touches the ground and leaves
    // room for a ball that lands beside the crate.
    zone->SetSize({3, 3, 3});
    std::vector<std::string>& marker_lines = lines;
    Log(*marker, &marker_lines);
    Seconds(4);
    // The checks below mean something only if the crate has really gone to sleep.
    ASSERT_TRUE(crate->IsSleeping());
    EXPECT_EQ(std::count(marker_lines.begin(), marker_lines.end(), "trigger_enter:Ground"), 1);
    // Clears the landing events, so that what is counted next happened while the crate was at
    // rest.
    marker_lines.clear();
    Seconds(1);
    EXPECT_EQ(std::count(marker_lines.begin(), marker_lines.end(), "trigger_exit:Ground"), 0);

    // At x = 1.2 the ball falls inside the marker's reach but clear of the crate, so it meets the
    // trigger without landing on the body.
    DynamicBox("Ball", {1.2f, 4, 0}, 1, {0.2f, 0.2f, 0.2f});
    Seconds(1.5f);
    EXPECT_EQ(std::count(marker_lines.begin(), marker_lines.end(), "trigger_enter:Ball"), 1);
    const auto found = physics->OverlapSphere({0, 0.3f, 0}, 0.1f, engine::kAllLayers, engine::QueryTriggers::Collide);
    EXPECT_NE(std::find(found.begin(), found.end(), zone), found.end());
}

TEST_F(TriggerTest, ExitIsDeliveredWhenEitherSideGoesAway) {
    enum class End { DeactivateTrigger, DeactivateOther, DisableOtherCollider, DestroyOther, MakeTriggerSolid };
    for (End end : {End::DeactivateTrigger, End::DeactivateOther, End::DisableOtherCollider, End::DestroyOther,
                    End::MakeTriggerSolid}) {
        // The five endings share one world and one log, so each round starts with an empty log and
        // removes its objects at the end.
        lines.clear();
        engine::GameObject* trigger = Object("Trigger", {0, 0, 0});
        auto* trigger_box = trigger->AddComponent<engine::BoxCollider>();
        trigger_box->SetTrigger(true);
        engine::BoxCollider* other = StaticBox("Other", {0.5f, 0, 0}, {1, 1, 1});
        Log(*trigger);
        Steps(2);
        ASSERT_EQ(std::count(lines.begin(), lines.end(), "trigger_enter:Other"), 1) << static_cast<int>(end);

        switch (end) {
            case End::DeactivateTrigger: trigger->SetActive(false); break;
            case End::DeactivateOther: other->gameObject().SetActive(false); break;
            case End::DisableOtherCollider: other->SetEnabled(false); break;
            case End::DestroyOther: e().Destroy(&other->gameObject()); break;
            // The boxes still overlap here: the exit is due because the collider is no longer a
            // trigger.
            case End::MakeTriggerSolid: trigger_box->SetTrigger(false); break;
        }
        // The second step gives a repeated exit or a late stay the chance to show up; the checks
        // want one exit, and as the last line.
        Steps(2);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "trigger_exit:Other"), 1) << static_cast<int>(end);
        EXPECT_EQ(lines.back(), "trigger_exit:Other") << static_cast<int>(end);
        e().DestroyImmediate(trigger);
        // Looked up by name because in the destroy case the object is already gone and the old
        // pointer must not be used.
        if (engine::GameObject* go = e().Find("Other")) e().DestroyImmediate(go);
        Steps(1);
    }
}

TEST_F(TriggerTest, CallbacksMayDestroyAndDisableWhatTheyTouch) {
    // Death volume style: the trigger destroys what enters it, another disables itself.
    struct Killer final : engine::Component {
        void TriggerEnter(engine::Collider& other) override {
            // Destroys the other object from inside the callback. The log is added to the pit
            // after this component and must still see each victim's enter.
            if (other.gameObject().name() == "Victim") engine().Destroy(&other.gameObject());
        }
    };
    struct Shy final : engine::Component {
        // Switches off its own object while the callback for it is still running.
        void TriggerEnter(engine::Collider&) override { gameObject().SetActive(false); }
    };
    engine::BoxCollider* pit = StaticBox("Pit", {0, 0, 0}, {10, 1, 10});
    pit->SetTrigger(true);
    pit->gameObject().AddComponent<Killer>();
    Log(pit->gameObject());
    // Five unit boxes side by side at x -2 to 2; the shy one at 4 also fits over the pit, which
    // spans -5 to 5. There is no ground, so only the callbacks stop them.
    for (int i = 0; i < 5; ++i) DynamicBox("Victim", {static_cast<float>(i) - 2, 3, 0});
    engine::Rigidbody* shy = DynamicBox("Shy", {4, 3, 0});
    shy->gameObject().AddComponent<Shy>();
    Seconds(2);
    EXPECT_EQ(e().Find("Victim"), nullptr);
    EXPECT_FALSE(shy->gameObject().activeSelf());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "trigger_enter:Victim"), 5);
    // The log reads the other object's name when the exit arrives, so a destroyed victim must
    // still be readable at that moment.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "trigger_exit:Victim"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "trigger_exit:Shy"), 1);
}

TEST_F(TriggerTest, UnloadingASceneEndsItsOwnOverlapsQuietly) {
    world.RegisterScene("Level", [this](engine::Engine& eng, engine::Scene&) {
        engine::GameObject* zone = eng.CreateGameObject("Zone");
        zone->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        engine::GameObject* crate = eng.CreateGameObject("Crate");
        crate->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        // This crate belongs to the scene and overlaps its zone, and it logs apart from the
        // player, so the two outcomes can be told from each other.
        Log(*crate, &other_lines);
    });
    world.RegisterScene("Other", [](engine::Engine&, engine::Scene&) {});
    e().scenes().LoadNow("Level");
    engine::GameObject* player = Object("Player", {0.3f, 0, 0});
    player->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    // Has to come before the next load, or the player would be unloaded along with the level.
    player->DontDestroyOnLoad();
    Log(*player);
    Steps(2);
    ASSERT_EQ(std::count(lines.begin(), lines.end(), "trigger_enter:Zone"), 1);
    ASSERT_EQ(std::count(other_lines.begin(), other_lines.end(), "trigger_enter:Zone"), 1);

    e().scenes().LoadNow("Other");
    // Checked with no step after the load, so the exit must be delivered during the unload itself.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "trigger_exit:Zone"), 1) << "the player stays, so it is told";
    // The crate goes away together with the zone, so it gets no exit.
    EXPECT_EQ(std::count(other_lines.begin(), other_lines.end(), "trigger_exit:Zone"), 0);
    Steps(2);
    // The player's sphere is what remains; the zone's and the crate's colliders must have left the
    // physics world.
    EXPECT_EQ(physics->ColliderCount(), 1);
}

}  // namespace
