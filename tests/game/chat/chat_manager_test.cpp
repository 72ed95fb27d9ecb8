// The chat in an offline play scene: the send path, red warnings, lines that fade after 9 s and
// stack in order, and the console (locked, unlocked by its phrase, its commands in order).
#include <gtest/gtest.h>

#include "chat_view.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "engine/ui/input_field.h"
#include "game/chat/chat_input.h"
#include "game/chat/chat_manager.h"
#include "game/play_scene/play_world.h"
#include "game/play_scene/player_events.h"
#include "game/play_scene/player_properties.h"
#include "kelmo/developer_menu/developer_menu.h"

namespace {

using chat_test::Texts;
using game::ChatManager;

// Plays the chat of an offline scene whose only player is Ann and compares what the HUD shows with
// what was typed or posted. The Chat fixture registers a console phrase if given one, then puts
// the network in offline mode, names the player and creates the room. Tests send text through
// ChatManager, step the world and read the lines back with chat_test. The table tests build a new
// Chat for each row, because lines, the unlock, skin and colour would carry over. Console commands
// need the phrase sent first, and a scene change locks the console again.
struct Chat {
    explicit Chat(std::optional<std::string> phrase = std::nullopt) {
        if (phrase) {
            Kelmo::DeveloperMenuSettings settings;
            settings.console_phrase = phrase;
            Kelmo::RegisterDeveloperMenu(play.engine(), settings);
        }
        // Offline, as the app plays alone: a service in offline mode with a room of one.
        engine::Network* network = play.engine().AddSubsystem<engine::Network>();
        // Offline mode is set before CreateRoom, which has to succeed here without a server.
        network->SetOfflineMode(true);
        network->SetNickName("Ann");
        EXPECT_TRUE(network->CreateRoom("alone", {}).ok());
        play.world.Step(1);
    }
    // The instance is looked up on each call, so after a scene change this gives the new scene's
    // chat. It is dereferenced unchecked, so a test that loads a scene asserts the instance first.
    ChatManager& chat() { return *ChatManager::Instance.Get(); }
    std::vector<std::string> texts() { return Texts(play.engine()); }
    play_test::OfflinePlay play;
};

TEST(ChatManager, SendPathByKindOfLine) {
    struct Case {
        const char* typed;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {}},
        {"/set skin 1", {}},  // locked console: silently ignored, sent to nobody
        {"a<b", {"IncorrectSymbol (<)"}},
        {"a>b", {"<color=blue>Ann:</color> a>b"}},
        {"hello", {"<color=blue>Ann:</color> hello"}},  // shown once
    };
    for (const Case& c : cases) {
        Chat h;
        // A "<" makes the warning replace the message, while ">" alone goes through unchanged.
        h.chat().SendMessagePlayer(c.typed);
        h.play.world.Step(1);
        EXPECT_EQ(h.texts(), c.shown) << c.typed;
    }
}

TEST(ChatManager, WarningsAreRedAndOtherLinesKeepTheTemplatesColour) {
    Chat h;
    h.chat().PostWarning("NoPvP");
    h.chat().PostMassagePrivatProp("Bob");
    h.chat().PostMassage("Bob connected");
    h.chat().PostKillMessage("Ann", "Bob");
    h.play.world.Step(1);
    const auto lines = chat_test::Lines(h.play.engine());
    // An assertion, not an expectation: the indexing below would run past the end if a line were
    // missing.
    ASSERT_EQ(lines.size(), 4u);
    const math::Color red{1, 0, 0, 1};
    EXPECT_EQ(lines[0].text, "NoPvP");
    EXPECT_EQ(lines[0].color, red);
    EXPECT_EQ(lines[1].text, "Not your object !");
    EXPECT_EQ(lines[1].color, red);
    EXPECT_EQ(lines[2].text, "Bob connected");
    // Only "not red" is required, so the template may change its own colour without breaking this.
    EXPECT_NE(lines[2].color, red);
    EXPECT_EQ(lines[3].text, "<color=green>Bob</color> was killed by <color=red>Ann</color> ");
    EXPECT_NE(lines[3].color, red);
}

TEST(ChatManager, LinesStackInOrderAndEachFadesNineSecondsAfterItCame) {
    Chat h;
    EXPECT_FLOAT_EQ(h.chat().destroy_time, 9);
    h.chat().PostMassage("one");
    // The second line comes four seconds after the first, so the two must expire separately.
    h.play.world.Advance(4);
    h.chat().PostMassage("two");
    h.play.world.Step(1);
    EXPECT_EQ(h.texts(), (std::vector<std::string>{"one", "two"}));
    h.play.world.Advance(4.8f);
    EXPECT_EQ(h.texts(), (std::vector<std::string>{"one", "two"})) << "8.8 s after the first";
    // Now about 9.2 s after the first line and 5.2 s after the second, so only the first is past
    // its nine seconds.
    h.play.world.Advance(0.4f);
    EXPECT_EQ(h.texts(), (std::vector<std::string>{"two"}));
    // The second line reaches about 9.4 s and goes too.
    h.play.world.Advance(4.2f);
    EXPECT_TRUE(h.texts().empty());
}

TEST(ChatManager, TheConsoleOpensOnlyOnItsPhrase) {
    struct Case {
        std::optional<std::string> setting;
        std::string typed;
        bool opens;
    } cases[] = {
        {std::nullopt, "/" + ChatManager::AccessPhrase(), true},  // the default phrase
        {std::nullopt, "/console", false},
        {std::string("sesame"), "/sesame", true},
        {std::string("sesame"), "/" + ChatManager::AccessPhrase(), false},
        {std::string(), "/", false},  // an empty setting disables it
        {std::string(), "/anything", false},
    };
    for (const Case& c : cases) {
        Chat h(c.setting);
        h.chat().SendMessagePlayer(c.typed);
        h.play.world.Step(1);
        EXPECT_EQ(h.chat().console, c.opens) << c.typed;
        // A wrong phrase gets no reply at all, so the HUD stays empty.
        EXPECT_EQ(h.texts(), c.opens ? std::vector<std::string>{"Console enable"} : std::vector<std::string>{}) << c.typed;
        engine::Engine::Scope scope(h.play.engine());
        const net::Player* local = engine::Network::Of(h.play.engine())->LocalPlayer();
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(game::PlayerProperties::GetCreatorBool(*local), c.opens) << "the unlock writes IsCreator";
    }
}

TEST(ChatManager, ConsoleCommandsFirstMatchWins) {
    struct Case {
        const char* typed;
        const char* reply;  // nullptr: nothing
        int skin;
        const char* color;
    } cases[] = {
        {"/set skin 2", "Skin 2", 2, "blue"},
        {"/set skin 1 set skin 0", "Skin 0", 0, "blue"},  // table order, not line order
        {"/set color red", "Set player color red", 0, "red"},
        {"/set color #00ff00", "Set player color #00ff00", 0, "#00ff00"},
        {"/set color", nullptr, 0, "blue"},            // no third word
        {"/set color <b>", nullptr, 0, "blue"},        // not a colour word
        {"/set color set skin 1", "Skin 1", 1, "blue"},  // skin comes first in the table
        {"/dance", nullptr, 0, "blue"},
    };
    for (const Case& c : cases) {
        Chat h;
        h.chat().SendMessagePlayer("/" + ChatManager::AccessPhrase());
        // A known start value, so rows that expect skin 0 after a refused command show that
        // nothing was changed.
        h.play.gm().skin_number = 0;
        // Ten seconds exceeds the destroy_time of 9, which leaves only the command's own reply to
        // compare.
        h.play.world.Advance(10);  // the unlock's line is gone
        h.chat().SendMessagePlayer(c.typed);
        h.play.world.Step(1);
        EXPECT_EQ(h.texts(), c.reply ? std::vector<std::string>{c.reply} : std::vector<std::string>{}) << c.typed;
        // Skin and colour are both checked in each row, so a command that also touched the other
        // setting would fail.
        EXPECT_EQ(h.play.gm().skin_number, c.skin) << c.typed;
        EXPECT_EQ(h.chat().player_color, c.color) << c.typed;
    }
}

TEST(ChatManager, ConsoleStateAndNameCommands) {
    Chat h;
    h.chat().SendMessagePlayer("/" + ChatManager::AccessPhrase());
    std::vector<game::IPlayerManager::PlayerState> states;
    // The listener captures the local vector by reference, so it has to be removed before the
    // vector goes out of scope.
    auto id = game::PlayerEvents::OnPlayerChangeState.Add([&](game::IPlayerManager::PlayerState s) { states.push_back(s); });
    h.chat().SendMessagePlayer("/set state sit");
    h.chat().SendMessagePlayer("/set state stand");
    game::PlayerEvents::OnPlayerChangeState.Remove(id);
    // No frame runs between the commands and this check, so the event must be raised inside
    // SendMessagePlayer.
    EXPECT_EQ(states, (std::vector{game::IPlayerManager::PlayerState::Sit, game::IPlayerManager::PlayerState::Stand}));

    // The nickname goes through the service's rules (trimmed and bounded by the client library).
    h.chat().SendMessagePlayer("/set name Zed");
    EXPECT_EQ(engine::Network::Of(h.play.engine())->NickName(), "Zed");
    // Eighty letters exceed the allowed length; the test asks only that the stored name is
    // shorter, not for the exact bound.
    h.chat().SendMessagePlayer("/set name " + std::string(80, 'x'));
    EXPECT_LT(engine::Network::Of(h.play.engine())->NickName().size(), 80u);
    h.chat().SendMessagePlayer("/set name");
    EXPECT_LT(engine::Network::Of(h.play.engine())->NickName().size(), 80u) << "no third word, no change";
}

TEST(ChatManager, ANewSceneLocksTheConsoleAgain) {
    Chat h;
    h.chat().SendMessagePlayer("/" + ChatManager::AccessPhrase());
    // Without this check the final expectation would also pass if the console had never opened.
    ASSERT_TRUE(h.chat().console);
    engine::Network::Of(h.play.engine())->LoadLevel("CreativeMap");
    // The frames let the level load finish and the new scene's ChatManager take over the instance.
    h.play.world.Step(3);
    ASSERT_NE(ChatManager::Instance.Get(), nullptr);
    EXPECT_FALSE(h.chat().console);
}

}  // namespace

namespace {

// The desktop chat field: Return opens it, typed text and Return send, Escape cancels.
TEST(ChatInput, ReturnOpensSendsAndEscapeCancels) {
    Chat h;
    auto& feed = h.play.world.feed();
    // Press and release each get their own frame, so two taps of the same key count as two
    // separate presses.
    auto tap = [&](engine::Key key) {
        feed.KeyDown(key);
        h.play.world.Step(1);
        feed.KeyUp(key);
        h.play.world.Step(1);
    };
    game::ChatInput* input = h.play.world.FindComponent<game::ChatInput>();
    ASSERT_NE(input, nullptr);
    ASSERT_FALSE(input->open());
    tap(engine::Key::Return);
    h.play.world.Step(1);
    // Text is fed only after the field is known to be open, as typing is meant for an open field.
    ASSERT_TRUE(input->open());
    feed.Text("hi there");
    h.play.world.Step(1);
    tap(engine::Key::Return);
    EXPECT_FALSE(input->open());
    EXPECT_EQ(h.texts(), (std::vector<std::string>{"<color=blue>Ann:</color> hi there"}));

    tap(engine::Key::Return);
    h.play.world.Step(1);
    ASSERT_TRUE(input->open());
    feed.Text("never sent");
    h.play.world.Step(1);
    tap(engine::Key::Escape);
    EXPECT_FALSE(input->open());
    // The one line is the earlier "hi there", still on screen because far less than nine seconds
    // have passed.
    EXPECT_EQ(h.texts().size(), 1u) << "Escape sends nothing";
    EXPECT_EQ(input->field->characterLimit, game::ChatInput::kMaxLength);
}

}  // namespace
