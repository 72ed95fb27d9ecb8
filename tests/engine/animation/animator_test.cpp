/*
 * Drives engine::Animator through small controllers built in code. A test gives an animator a
 * controller, sets parameters or calls Play, moves the world on by steps or seconds, then reads
 * back the state name, the normalized time, the callbacks heard or the warnings logged. Parameter
 * changes are acted on at the next world step, while Play and Rebind change the state at once, so
 * the order of calls and steps matters throughout. The two controllers differ in kind: one is
 * steered by parameters, the other by Play and by states that run out.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_world.h"

using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using testing_support::TestWorld;

namespace {

// A character body: walking on a float, jumping on a bool, a weapon pose on an int, a hit
// reaction on a trigger from any state, and timed states that end by themselves.
std::shared_ptr<AnimatorController> BodyController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Body";
    c->AddFloat("Speed_f").AddBool("Jump_b").AddInt("WeaponType_int").AddTrigger("Damaged").AddBool("Death_b");
    // Idle has to stay the first state added: nothing here names a default, and the tests expect
    // to find the animator in Idle after its first step.
    c->AddState("Idle", 1.0f, true);
    c->AddState("Walk", 0.8f, true);
    c->AddState("Jump", 0.6f);
    c->AddState("GrenadeThrow", 0.9f);
    c->AddState("Damaged", 0.5f);
    c->AddState("Death", 1.0f);
    // Greater is strict, so a Speed_f of exactly 0.1 leaves the body in Idle; the parameter test
    // has a case for that edge.
    c->AddTransition("Idle", "Walk").When("Speed_f", AnimatorConditionMode::Greater, 0.1f);
    c->AddTransition("Walk", "Idle").When("Speed_f", AnimatorConditionMode::Less, 0.1f);
    c->AddTransition("Idle", "Jump").When("Jump_b");
    // Both parts must hold: Jump_b is false again, and the state has played 1.0 of its length,
    // which is 0.6 s here.
    c->AddTransition("Jump", "Idle").When("Jump_b", AnimatorConditionMode::IfNot).AfterExitTime(1.0f);
    c->AddTransition("Idle", "GrenadeThrow").When("WeaponType_int", AnimatorConditionMode::Equals, 12);
    // With no condition, time alone ends this state: Damaged gives way to Idle after its 0.5 s.
    c->AddTransition("Damaged", "Idle").AfterExitTime(1.0f);
    // Transitions from any state win over a state's own: in Idle with Speed_f at 1 and Death_b
    // true, the body goes to Death and not to Walk.
    c->AddAnyStateTransition("Death").When("Death_b");
    c->AddAnyStateTransition("Damaged").When("Damaged");
    return c;
}

// A first-person weapon model: timed reload and draw that chain back to idle.
std::shared_ptr<AnimatorController> WeaponController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", 1.0f, true);
    c->AddState("Fire", 0.2f);
    c->AddState("Reload", 1.2f);
    c->AddState("Draw", 0.5f);
    // No parameters exist here, so Fire and Reload are reached through Play alone. Left to run,
    // Reload passes through Draw to Idle after 1.2 + 0.5 = 1.7 s.
    c->AddTransition("Fire", "Idle").AfterExitTime();
    c->AddTransition("Reload", "Draw").AfterExitTime();
    c->AddTransition("Draw", "Idle").AfterExitTime();
    return c;
}

struct AnimatorTest : ::testing::Test {
    TestWorld world;
    // A reference into world, so it must be declared after it: members are initialised in the
    // order of their declaration.
    engine::Engine& e = world.engine();

    // Creates an object with an animator on the fixture's world. The controller is shared, so the
    // same one may be handed to several animators. The returned pointer is good only as long as
    // the object lives.
    Animator* Make(std::shared_ptr<AnimatorController> controller, const std::string& name = "Body") {
        auto* go = e.CreateGameObject(name);
        auto* animator = go->AddComponent<Animator>();
        animator->SetController(std::move(controller));
        return animator;
    }
};

TEST_F(AnimatorTest, ParametersAndTriggersMoveBetweenStates) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* expect;
    };
    const Case cases[] = {
        {"nothing set stays in the default state", [](Animator&) {}, "Idle"},
        {"a float above the threshold", [](Animator& a) { a.SetFloat("Speed_f", 0.5f); }, "Walk"},
        {"a float at the threshold is not above it", [](Animator& a) { a.SetFloat("Speed_f", 0.1f); }, "Idle"},
        {"a bool", [](Animator& a) { a.SetBool("Jump_b", true); }, "Jump"},
        {"an int equal to the threshold", [](Animator& a) { a.SetInteger("WeaponType_int", 12); }, "GrenadeThrow"},
        {"another int", [](Animator& a) { a.SetInteger("WeaponType_int", 3); }, "Idle"},
        {"a trigger from any state", [](Animator& a) { a.SetTrigger("Damaged"); }, "Damaged"},
        {"a trigger set and reset", [](Animator& a) { a.SetTrigger("Damaged"); a.ResetTrigger("Damaged"); }, "Idle"},
        {"any-state transitions come first", [](Animator& a) { a.SetFloat("Speed_f", 1); a.SetBool("Death_b", true); }, "Death"},
    };
    // Each case gets its own world, so that no parameter, pending trigger or state carries over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        auto* animator = w.engine().CreateGameObject("Body")->AddComponent<Animator>();
        animator->SetController(BodyController());
        // This step settles the animator in Idle; the next one then shows what the parameters set
        // in between do by themselves.
        w.Step();
        c.set(*animator);
        w.Step();
        EXPECT_EQ(animator->currentStateName(), c.expect);
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator* a = Make(BodyController());
    world.Step();
    a->SetTrigger("Damaged");
    world.Step();
    ASSERT_EQ(a->currentStateName(), "Damaged");
    // GetBool on a trigger tells whether it is still pending. Were it still set, the transition
    // from any state would lead into Damaged again once the state had ended.
    EXPECT_FALSE(a->GetBool("Damaged"));
    world.Advance(0.6f);  // its length ends it, and the spent trigger does not bring it back
    EXPECT_EQ(a->currentStateName(), "Idle");

}

TEST_F(AnimatorTest, ATriggerNoTransitionCanTakeYetWaits) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed_f").AddTrigger("Go");
    c->AddState("A", 1, true);
    c->AddState("B", 1, true);
    c->AddState("C", 1, true);
    c->AddTransition("A", "B").When("Speed_f", AnimatorConditionMode::Greater, 0.5f);
    c->AddTransition("B", "C").When("Go");
    Animator* a = Make(c);
    world.Step();
    a->SetTrigger("Go");
    // A's only way out needs Speed_f above 0.5, so through three updates no transition asks for
    // Go, and it must stay set.
    world.Step(3);
    EXPECT_EQ(a->currentStateName(), "A");
    EXPECT_TRUE(a->GetBool("Go"));
    // Now A to B is open, and B to C as well because Go has waited. Reaching C still takes two
    // steps.
    a->SetFloat("Speed_f", 1);
    world.Step();  // one transition per update
    EXPECT_EQ(a->currentStateName(), "B");
    world.Step();
    EXPECT_EQ(a->currentStateName(), "C");
    EXPECT_FALSE(a->GetBool("Go"));
}

// Runs the chain of timed states at three frame rates, with checks placed shortly before and after
// each end, so that a length counted in frames rather than seconds would show up.
TEST_F(AnimatorTest, AStatesLengthEndsItWhateverTheFrameRate) {
    for (float fps : {24.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        TestWorld w;
        auto* a = w.engine().CreateGameObject("Gun")->AddComponent<Animator>();
        a->SetController(WeaponController());
        w.Step(1, 1 / fps);
        a->Play("Reload");
        EXPECT_TRUE(a->IsInState("Reload"));  // at once, so "is it reloading" answers right away
        w.Advance(1.15f, fps);
        EXPECT_EQ(a->currentStateName(), "Reload");
        // The tolerance is one and a half frames, as a fraction of the state's length: about 0.063
        // at 24 fps and 0.010 at 144 fps.
        EXPECT_NEAR(a->currentNormalizedTime(), 1.15f / 1.2f, 1.5f / fps);
        w.Advance(0.1f, fps);
        EXPECT_EQ(a->currentStateName(), "Draw");
        // Time played past Reload's end counts toward Draw: 1.2 + 0.5 ends at 1.7 s.
        w.Advance(0.4f, fps);
        // 1.15 + 0.1 + 0.4 = 1.65 s since Play is 0.45 s into Draw, just short of its 0.5 s. The
        // last 0.1 s goes past the end at 1.7 s.
        EXPECT_EQ(a->currentStateName(), "Draw");
        w.Advance(0.1f, fps);
        EXPECT_EQ(a->currentStateName(), "Idle");
    }
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheConditionsToo) {
    Animator* a = Make(BodyController());
    world.Step();
    a->SetBool("Jump_b", true);
    world.Step();
    ASSERT_EQ(a->currentStateName(), "Jump");
    world.Advance(1.0f);  // well past its length, but Jump_b still holds
    EXPECT_EQ(a->currentStateName(), "Jump");
    // One second in a 0.6 s state is about 1.67 of its length, so the value is neither held at 1
    // nor wrapped for a state that does not loop.
    EXPECT_GT(a->currentNormalizedTime(), 1.0f);  // keeps counting past the end
    // The exit time was passed long ago, so the missing condition is all that held the state and a
    // single step is enough to leave it.
    a->SetBool("Jump_b", false);
    world.Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileGameTimeIsStopped) {
    for (auto mode : {engine::AnimatorUpdateMode::Normal, engine::AnimatorUpdateMode::UnscaledTime}) {
        TestWorld w;
        auto* a = w.engine().CreateGameObject("Panel")->AddComponent<Animator>();
        a->SetController(WeaponController());
        a->updateMode = mode;
        w.Step();
        a->Play("Draw");
        // Stopped after Play, so Draw is already running. One real second is twice its 0.5 s: in
        // Normal mode no game time passes and it stays in Draw, in UnscaledTime it reaches Idle.
        w.engine().time().SetScale(0);
        w.Advance(1.0f);
        EXPECT_EQ(a->currentStateName(), mode == engine::AnimatorUpdateMode::Normal ? "Draw" : "Idle");
    }
}

TEST_F(AnimatorTest, PlayRestartsAndStopFreezes) {
    Animator* a = Make(WeaponController(), "Gun");
    world.Step();
    a->Play("Reload");
    // Half of Reload's 1.2 s has been played by now, so the 0 read after the second Play can only
    // come from a restart.
    world.Advance(0.6f);
    a->Play("Reload");  // the current state again starts over
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0);
    // The second argument is a share of the state's length, not seconds: 0.5 starts Reload 0.6 s
    // in.
    a->Play("Reload", 0.5f);
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0.5f);

    // Stop keeps the state and its position. Two seconds would be enough to run Reload and Draw to
    // their ends, yet neither value may move.
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    world.Advance(2.0f);
    EXPECT_EQ(a->currentStateName(), "Reload");
    EXPECT_FLOAT_EQ(a->currentNormalizedTime(), 0.5f);
    // Play also sets a stopped animator going again: Fire lasts 0.2 s, so after 0.3 s it has moved
    // on to Idle.
    a->Play("Fire");
    world.Advance(0.3f);
    EXPECT_EQ(a->currentStateName(), "Idle");

    a->Play("Reload Grenade");  // not a state of this model: refused, said once
    a->Play("Reload Grenade");
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "Reload Grenade"), 1);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreRefusedAndSaidOnce) {
    Animator* a = Make(BodyController());
    a->SetBool("Shoot_b", true);
    a->SetBool("Shoot_b", true);
    // Reading an unknown parameter gives false, and it adds no further warning to the one the two
    // writes left.
    EXPECT_FALSE(a->GetBool("Shoot_b"));
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "'Shoot_b' does not exist"), 1);
    // The value is not converted to the parameter's own type: Jump_b keeps false, and the warning
    // names both types.
    a->SetFloat("Jump_b", 1);
    EXPECT_FALSE(a->GetBool("Jump_b"));
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "'Jump_b' is a Bool, not a Float"), 1);
    EXPECT_TRUE(a->HasParameter("Speed_f"));
    EXPECT_FALSE(a->HasParameter("Shoot_b"));

    // Without a controller every call is a quiet no-op.
    auto* bare = e.CreateGameObject("Button")->AddComponent<Animator>();
    bare->SetTrigger("Show");
    bare->Play("Show");
    world.Step();
    EXPECT_EQ(bare->currentStateName(), "");
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "Show"), 0);
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndParameters) {
    Animator* a = Make(BodyController());
    world.Step();
    a->SetFloat("Speed_f", 1);
    world.Step();
    ASSERT_EQ(a->currentStateName(), "Walk");
    // No step follows, so the reset must happen inside the call. If Speed_f kept its 1, the next
    // update would send the body from Idle to Walk again.
    a->Rebind();
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a->GetFloat("Speed_f"), 0);
}

TEST_F(AnimatorTest, ClipLengthByName) {
    Animator* a = Make(WeaponController(), "Gun");
    EXPECT_FLOAT_EQ(a->GetClipLength("Reload"), 1.2f);
    // A negative length means there is no such clip. Callers should test for below zero, since a
    // clip may have a length of 0.
    EXPECT_LT(a->GetClipLength("reload"), 0);  // exact names only
    ASSERT_NE(a->FindClip("Draw"), nullptr);
    EXPECT_EQ(a->FindClip("Nope"), nullptr);
}

// A state behaviour in the controller data: one instance serves every animator.
struct CountEntries : engine::AnimatorStateBehaviour {
    // One list takes the entries of all animators that share the behaviour, which is why each line
    // starts with the object's name.
    std::vector<std::string> log;
    void OnStateEnter(Animator& a, const engine::AnimatorStateInfo& s) override {
        log.push_back(a.gameObject().name() + ":enter " + s.name);
    }
    void OnStateExit(Animator& a, const engine::AnimatorStateInfo& s) override {
        log.push_back(a.gameObject().name() + ":exit " + s.name);
    }
};

TEST_F(AnimatorTest, StateBehavioursAndListenersHearEntriesAndExits) {
    auto c = WeaponController();
    auto behaviour = std::make_shared<CountEntries>();
    // The index goes unchecked into the vector, so both names must be states that WeaponController
    // adds. The same instance is put on two states.
    c->states[static_cast<std::size_t>(c->StateIndex("Reload"))].behaviours.push_back(behaviour);
    c->states[static_cast<std::size_t>(c->StateIndex("Idle"))].behaviours.push_back(behaviour);
    Animator* one = Make(c, "One");
    Animator* two = Make(c, "Two");
    std::vector<std::string> heard;
    // Listeners belong to one animator, unlike the behaviour in the shared controller.
    // std::to_string prints six decimals, hence the "0.500000" expected below.
    one->OnStateEntered("Draw", [&](Animator&, const engine::AnimatorStateInfo& s) { heard.push_back("draw " + std::to_string(s.length)); });
    one->OnStateExited("Draw", [&](Animator&, const engine::AnimatorStateInfo&) { heard.push_back("draw done"); });

    world.Step();  // the default state's entry is reported at the first update
    EXPECT_EQ(behaviour->log, (std::vector<std::string>{"One:enter Idle", "Two:enter Idle"}));
    behaviour->log.clear();
    // Play reports from inside the call, the exit before the entry, so the log is complete without
    // a step.
    one->Play("Reload");
    EXPECT_EQ(behaviour->log, (std::vector<std::string>{"One:exit Idle", "One:enter Reload"}));
    EXPECT_EQ(two->currentStateName(), "Idle");  // the shared data holds no per-animator state
    // Two seconds cover the 1.7 s of Reload and Draw, so One enters and leaves Draw once and comes
    // to rest in Idle.
    world.Advance(2.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"draw 0.500000", "draw done"}));
    EXPECT_EQ(behaviour->log.back(), "One:enter Idle");
}

TEST_F(AnimatorTest, EventsFireWhenPlaybackPassesThem) {
    auto c = std::make_shared<AnimatorController>();
    auto reload = std::make_shared<engine::AnimationClip>("Reload", 1.0f);
    reload->AddEvent(0.6f, "OnReloadNetworkWeapon");
    auto walk = std::make_shared<engine::AnimationClip>("Walk", 0.5f, true);
    // The later event is added first, so the result must not depend on the order of adding.
    walk->AddEvent(0.25f, "Step").AddEvent(0.0f, "Step");
    c->AddState(reload);
    c->AddState(walk);
    c->AddTransition("Reload", "Walk").AfterExitTime();

    Animator* a = Make(c);
    std::vector<std::string> heard;
    a->OnEvent("OnReloadNetworkWeapon", [&](Animator& an, const engine::AnimationEvent& ev) {
        heard.push_back(ev.name + "@" + an.currentStateName());
    });
    int steps = 0;
    a->OnEvent("", [&](Animator&, const engine::AnimationEvent& ev) { steps += ev.name == "Step"; });
    world.Step();
    // Together with the step before it this is still short of the event at 0.6 s; the next 0.1 s
    // carries playback past it.
    world.Advance(0.55f);
    EXPECT_TRUE(heard.empty());
    world.Advance(0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"OnReloadNetworkWeapon@Reload"});
    // Walk, entered at 1.0 s, loops every 0.5 s with steps at 0 and 0.25: by 1.67 s it has passed
    // 0, 0.25 and 0.5 of its time.
    world.Advance(1.0f);
    // Nothing leads back to Reload, so its event stays at one. Walk is about 0.67 s in, and its
    // next step would come at 0.75 s.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(steps, 3);
}

TEST_F(AnimatorTest, AListenerMayPlayAnotherStateOrDestroyTheObject) {
    Animator* a = Make(WeaponController(), "Gun");
    // Calls Play while the animator is still reporting its entry into Draw, so the state changes
    // in the middle of a transition.
    a->OnStateEntered("Draw", [](Animator& an, const engine::AnimatorStateInfo&) { an.Play("Fire"); });
    world.Step();
    a->Play("Reload");
    // Reload ends at 1.2 s and Fire replaces Draw at that moment. Fire lasts until 1.4 s, so it is
    // still the current state here.
    world.Advance(1.3f);
    EXPECT_EQ(a->currentStateName(), "Fire");

    // The raw pointer dangles once the listener below destroys the object; the Ref turns false
    // instead and can still be asked.
    engine::Ref<Animator> ref(a);
    // The first entry into Idle is long past, so this runs when Fire ends, and it destroys the
    // animator that is calling it.
    a->OnStateEntered("Idle", [this](Animator& an, const engine::AnimatorStateInfo&) { e.Destroy(&an.gameObject()); });
    world.Advance(0.5f);
    EXPECT_FALSE(ref);
}

}  // namespace
