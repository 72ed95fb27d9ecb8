// Debug channels: tags, the default rule per build kind and settings, forcing, the developer
// toggle, and the wrapped errors.
#include <gtest/gtest.h>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/utility/catched_exception.h"
#include "kelmo_world.h"

namespace {

using Kelmo::CatchedException;
using Kelmo::KelmoDebug;
using Kelmo::KelmoDebugExtensions;
using kelmo_test::KelmoWorld;

// Builds a world without starting it. The flags go into the options first because the world takes
// its settings when it is constructed; with both left out, the audio and loader channels are off
// by default.
KelmoWorld MakeWorld(bool audio_debug = false, bool loader_debug = false) {
    Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Start");
    o.settings.audio_controller_debug = audio_debug;
    o.settings.scene_loader_debug = loader_debug;
    return KelmoWorld(o);
}

TEST(DebugChannels, TagsNameTheChannel) {
    struct Case {
        KelmoDebug channel;
        const char* tag;
    };
    // A tag is "Kelmo ", the channel's name and " ► " with its trailing space, so a message can be
    // appended directly, as in "Kelmo Audio ► careful".
    const Case cases[] = {{KelmoDebug::Game, "Kelmo Game ► "},         {KelmoDebug::ADS, "Kelmo ADS ► "},
                          {KelmoDebug::Audio, "Kelmo Audio ► "},       {KelmoDebug::Analytics, "Kelmo Analytics ► "},
                          {KelmoDebug::AssetBundles, "Kelmo AssetBundles ► "},
                          {KelmoDebug::SceneLoader, "Kelmo SceneLoader ► "},
                          {KelmoDebug::Localization, "Kelmo Localization ► "}};
    for (const Case& c : cases) EXPECT_EQ(KelmoDebugExtensions::GetTag(c.channel), c.tag);
    // Takes the bare name and a colour without its "#"; the method adds the "#", the arrow and the
    // bold markup.
    EXPECT_EQ(KelmoDebugExtensions::GetColoredTag("Kelmo ADS", "0CB307"), "<color=#0CB307><b>Kelmo ADS ► </b></color>");
}

TEST(DebugChannels, TheDefaultRuleFollowsTheBuildAndTheSettings) {
    struct Case {
        const char* name;
        bool development;
        bool audio_debug;
        bool loader_debug;
        KelmoDebug channel;
        bool enabled;
    };
    // Game follows the build kind. Audio and SceneLoader follow only their own flag: a development
    // build doesn't turn them on, and the flag is enough in a release. Analytics stays off even in
    // development.
    const Case cases[] = {
        {"game, development", true, false, false, KelmoDebug::Game, true},
        {"game, release", false, false, false, KelmoDebug::Game, false},
        {"localization, release", false, false, false, KelmoDebug::Localization, false},
        {"audio without its flag", true, false, false, KelmoDebug::Audio, false},
        {"audio with its flag", false, true, false, KelmoDebug::Audio, true},
        {"loader without its flag", true, false, false, KelmoDebug::SceneLoader, false},
        {"loader with its flag", false, false, true, KelmoDebug::SceneLoader, true},
        {"analytics", true, false, false, KelmoDebug::Analytics, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own device and world, so nothing carries over. The device is declared
        // first and so outlives the world that uses it.
        kelmo_test::DeviceGuard device;
        device->development = c.development;
        KelmoWorld k = MakeWorld(c.audio_debug, c.loader_debug);
        EXPECT_EQ(KelmoDebugExtensions::IsEnabled(c.channel), c.enabled) << c.name;
    }
}

TEST(DebugChannels, PlainLinesNeedTheChannelWarningsAndErrorsAlwaysAppear) {
    kelmo_test::DeviceGuard device;
    device->development = true;
    KelmoWorld k = MakeWorld();
    KelmoDebugExtensions::Log(KelmoDebug::Audio, "silent");
    KelmoDebugExtensions::Warning(KelmoDebug::Audio, "careful");
    KelmoDebugExtensions::Error(KelmoDebug::Localization, "missing key");
    // The audio flag is off, so the plain line is dropped even in a development build, while the
    // warning on the same channel gets through.
    EXPECT_FALSE(k.Logged("silent"));
    EXPECT_EQ(k.Count(engine::LogLevel::Warning, "Kelmo Audio ► careful"), 1);
    EXPECT_EQ(k.Count(engine::LogLevel::Error, "Kelmo Localization ► missing key"), 1);

    // A forced mode overrides the default rule, so Audio now logs although its flag is still off.
    KelmoDebugExtensions::SetEnabled(KelmoDebug::Audio, true);
    KelmoDebugExtensions::Log(KelmoDebug::Audio, "now heard");
    EXPECT_EQ(k.Count(engine::LogLevel::Info, "Kelmo Audio ► now heard"), 1);
    // Game is on by default in this development build, so the missing line shows that forcing off
    // wins as well.
    KelmoDebugExtensions::SetEnabled(KelmoDebug::Game, false);
    KelmoDebugExtensions::Log(KelmoDebug::Game, "forced off");
    EXPECT_FALSE(k.Logged("forced off"));

    // An object is logged by its bare type name, without the enclosing function or namespace:
    // "Target" followed by the text " says hi".
    struct Target {};
    KelmoDebugExtensions::Log(KelmoDebug::Audio, Target{}, " says hi");
    EXPECT_EQ(k.Count(engine::LogLevel::Info, "Kelmo Audio ► Target says hi"), 1);
}

TEST(DebugChannels, TheDeveloperToggleForcesOnAndGivesBackToTheDefaultRule) {
    for (bool development : {true, false}) {
        kelmo_test::DeviceGuard device;
        device->development = development;
        KelmoWorld k = MakeWorld();
        // Starts off in both builds, although Game is already on in development: the toggle
        // doesn't merely mirror that channel.
        EXPECT_FALSE(KelmoDebugExtensions::DebugToggleState());
        KelmoDebugExtensions::SetDebugToggle(true);
        EXPECT_TRUE(KelmoDebugExtensions::DebugToggleState());
        EXPECT_TRUE(KelmoDebugExtensions::IsEnabled(KelmoDebug::Analytics));
        KelmoDebugExtensions::SetDebugToggle(false);
        EXPECT_FALSE(KelmoDebugExtensions::DebugToggleState());
        // Switching off removes the forcing and doesn't silence the channels: Game is on again in
        // development and off in a release.
        EXPECT_EQ(KelmoDebugExtensions::IsEnabled(KelmoDebug::Game), development);
        EXPECT_FALSE(KelmoDebugExtensions::IsEnabled(KelmoDebug::Analytics));
    }
}

TEST(DebugChannels, ChannelModesBelongToTheirEngine) {
    // Both worlds are alive at once, so a mode kept in a shared static would show up in the second
    // one.
    KelmoWorld a = MakeWorld();
    KelmoWorld b = MakeWorld();
    {
        // The static debug methods act on the current engine, which the scope selects. It closes
        // before the scope for `b` opens.
        engine::Engine::Scope scope(a.engine());
        KelmoDebugExtensions::SetEnabled(KelmoDebug::Audio, true);
    }
    engine::Engine::Scope scope(b.engine());
    EXPECT_FALSE(KelmoDebugExtensions::IsEnabled(KelmoDebug::Audio));
}

TEST(CatchedException, NamesThePlaceTheTypeAndTheMessage) {
    KelmoWorld k = MakeWorld();
    try {
        throw std::out_of_range("index 7");
    } catch (...) {
        // Reads the exception being handled, so it must be called inside a catch block.
        CatchedException::LogCurrent("Read save");
    }
    // The form is place, type without its namespace, " - " and message.
    EXPECT_EQ(k.Count(engine::LogLevel::Exception, "Read save out_of_range - index 7"), 1);

    KelmoDebugExtensions::Exception(KelmoDebug::Localization, "Parse", std::invalid_argument("bad json"));
    EXPECT_EQ(k.Count(engine::LogLevel::Exception, "Kelmo Localization ► Parse invalid_argument - bad json"), 1);

    // The marker stands for a frame without source information. StackTrace removes it, keeps the
    // line break after it and ends the trace with a "^^^" line.
    CatchedException wrapped("Load", "IOException", "disk full",
                             "at A.B ()" + std::string(CatchedException::kEmptySourceMarker) + "\nat C.D ()");
    EXPECT_EQ(wrapped.Message(), "Load IOException - disk full");
    EXPECT_EQ(wrapped.StackTrace(), "at A.B ()\nat C.D ()\n^^^");
    // A null exception pointer is accepted and gives the type "Exception" and the message "unknown
    // error".
    EXPECT_EQ(CatchedException("x", std::exception_ptr()).Message(), "x Exception - unknown error");
}

}  // namespace
