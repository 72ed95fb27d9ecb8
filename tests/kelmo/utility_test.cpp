// Settings record and utilities: defaults and derived values, version numbers, content paths, MD5,
// the device identifier, day timers, text and list helpers, random choice, the buffer, textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/device/device.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/prefs/prefs.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/utility/buffer_manager.h"
#include "kelmo/utility/get_screen.h"
#include "kelmo/utility/path_info.h"
#include "kelmo/utility/random_list.h"
#include "kelmo/utility/utils.h"
#include "kelmo/utility/weighted_random.h"
#include "kelmo_world.h"

namespace {

using Kelmo::ConstSettings;
using Kelmo::KelmoSettingsData;
using Kelmo::Utility::PathInfo;
using Kelmo::Utility::Utils;
using kelmo_test::KelmoWorld;

// Pins the exact results of the settings record and the helpers around it, largely through small
// tables of inputs and expected values. Pure helpers are called directly, while those that read
// settings, preferences or buffered values first get a KelmoWorld, whose engine they look up for
// themselves. That lookup is the shared state to keep in mind: the last test asks the same
// questions on a thread without an engine and expects default answers. Helpers with random results
// are checked by properties that hold for every outcome, not by one sequence.
TEST(Settings, AFreshRecordHoldsTheFrameworkDefaults) {
    const KelmoSettingsData d;
    EXPECT_EQ(d.click_btn_sound, "Button - Click");
    EXPECT_EQ(d.audio_standard_lang, "Russian");
    // The size is asserted first because the next checks index the list with the group constants.
    ASSERT_EQ(d.audio_groups.size(), 3u);
    EXPECT_EQ(d.audio_groups[Kelmo::AudioGroupSettings::FX], (Kelmo::AudioGroupSettings{false, false, 0.8f}));
    EXPECT_EQ(d.audio_groups[Kelmo::AudioGroupSettings::VOICE], (Kelmo::AudioGroupSettings{false, false, 1.0f}));
    EXPECT_EQ(d.audio_groups[Kelmo::AudioGroupSettings::MUSIC], (Kelmo::AudioGroupSettings{true, true, 0.3f}));
    EXPECT_FLOAT_EQ(d.transition_duration, 0.5f);
    EXPECT_EQ(d.first_scene_name, "MainMenu");
    EXPECT_EQ(d.video_player_scene_name, "VideoPlayer");
    EXPECT_EQ(d.transition_method, Kelmo::TransitionMethod::Tween);
    EXPECT_EQ(d.available_languages, (std::vector<std::string>{"English", "Russian"}));
    EXPECT_EQ(d.localized_text_path, PathInfo("LanguageText/Text", ""));
    // The largest 32-bit value marks a version that was not set; GlobalAssetsVersion then answers
    // 1 and the folder name is empty.
    EXPECT_EQ(d.custom_global_assets_version, 4294967295u);
    EXPECT_TRUE(d.static_awake_initialization);
    EXPECT_EQ(d.resized_capture_hotkey, engine::Key::F12);
    EXPECT_EQ(ConstSettings::version, "7.9.8");
}

TEST(Settings, OverridesFromJsonKeepTheRest) {
    auto parsed = Kelmo::ParseSettingsJson(R"({
        "first_scene_name": "Menu", "transition_method": "None", "locale_text_format": 4,
        "localized_text_path": {"prefix": "https://cdn.example.org/", "postfix": ".json"},
        "audio_groups": [{"isMusicLike": true, "volume_multiplier": 0.5}], "resized_capture_hotkey": "F5",
        "custom_global_assets_version": 0 })");
    // Stops the test on a parse error, since the result is dereferenced from here on.
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->first_scene_name, "Menu");
    EXPECT_EQ(parsed->transition_method, Kelmo::TransitionMethod::None);
    // An enumeration may be given as a number, as here, or by name, as transition_method is.
    EXPECT_EQ(parsed->locale_text_format, Kelmo::TextFormat::JsonSeveralRoot);
    EXPECT_EQ(parsed->localized_text_path.prefix, "https://cdn.example.org/");
    // A list in the JSON replaces the default list as a whole: one entry leaves one group, not
    // three. The field missing from that entry becomes false.
    EXPECT_EQ(parsed->audio_groups, (std::vector<Kelmo::AudioGroupSettings>{{true, false, 0.5f}}));
    EXPECT_EQ(parsed->resized_capture_hotkey, engine::Key::F5);
    EXPECT_EQ(parsed->click_btn_sound, "Button - Click");
    // In order: a root that is not an object, a negative number for an unsigned field, a number in
    // a list of strings, and an unknown key in a path. Each fails the whole parse instead of being
    // skipped.
    for (const char* bad : {"[]", "{\"custom_global_assets_version\": -1}", "{\"available_languages\": [1]}",
                            "{\"localized_text_path\": {\"root\": \"x\"}}"})
        EXPECT_FALSE(Kelmo::ParseSettingsJson(bad).ok()) << bad;
}

TEST(Settings, TheAssetsVersionComesFromTheRecordOrTheApplication) {
    kelmo_test::DeviceGuard device;
    device->version = "2.0.15";
    struct Case {
        std::uint32_t field;
        std::uint32_t version;
        const char* folder;
    };
    // The unset marker gives version 1 and no folder. Zero takes the number from the application,
    // so 2.0.15 becomes 2015. Another value, such as 7, is used as it stands.
    const Case cases[] = {{4294967295u, 1, ""}, {0, 2015, "2015"}, {7, 7, "7"}};
    for (const Case& c : cases) {
        KelmoSettingsData d;
        d.custom_global_assets_version = c.field;
        EXPECT_EQ(d.GlobalAssetsVersion(), c.version) << c.field;
        EXPECT_EQ(d.GlobalAssetsVersionFolder(), c.folder) << c.field;
    }
}

TEST(Settings, VersionNumbersAreTheDigitsInOrder) {
    struct Case {
        const char* text;
        std::uint32_t number;
    };
    // Digits are joined without weighing the parts, so 1.2.10 gives 1210, and 12.1.0 would give
    // the same. Text without digits gives 1, and so does 4294967296, which is one more than 32
    // bits can hold.
    const Case cases[] = {{"1.2.10", 1210}, {"2.0.15", 2015}, {"", 1},           {"beta", 1},
                          {"v3", 3},        {"4294967295", 4294967295u},         {"4294967296", 1}};
    for (const Case& c : cases) EXPECT_EQ(ConstSettings::GetVersionNumber(c.text), c.number) << c.text;
}

TEST(PathInfo, BuildsDownloadedAndShippedPaths) {
    Kelmo::BootstrapOptions o = KelmoWorld::FirstScene("Start");
    o.settings.global_bundle_storage_path = "https://cdn.example.org/game/";
    // English counts as shipped with the application and German as downloaded; the paths below
    // differ because of this.
    o.settings.localized_local_storage = {"English"};
    KelmoWorld k(o);
    ASSERT_TRUE(k.world.Start("InitScene"));

    const PathInfo text("https://cdn.example.org/Text/", "");
    // For a locally stored language the server part is dropped and the rest kept, with the
    // language in lower case. German keeps the full address unless the last argument asks for the
    // path without it.
    EXPECT_EQ(text.PathResource("English", true, false), "Text/english");
    EXPECT_EQ(text.PathResource("German", true, false), "https://cdn.example.org/Text/german");
    EXPECT_EQ(text.PathResource("German", true, true), "Text/german");

    // A path made from a postfix alone has no prefix of its own, so it is not unique and takes the
    // global bundle storage path from the settings.
    const PathInfo bundles = PathInfo::FromPostfix("/menu.bundle", false);
    EXPECT_FALSE(bundles.IsUnique());
    struct Case {
        const char* lang;
        const char* platform;
        const char* version;
        const char* expected;
    };
    // A downloaded path is storage, platform, version, language, then postfix. The language None
    // adds no folder, and an empty version still leaves its separator, hence the double slash.
    // English is local, so it starts at the given assets folder and ignores version 12.
    const Case cases[] = {
        {"German", "AndroidBundles", "12", "https://cdn.example.org/game/AndroidBundles/12/german/menu.bundle"},
        {"None", "AndroidBundles", "", "https://cdn.example.org/game/AndroidBundles//menu.bundle"},
        {"English", "AndroidBundles", "12", "assets/AndroidBundles/english/menu.bundle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundles.Path(c.lang, "assets", c.platform, c.version, false, true), c.expected) << c.lang;
    EXPECT_TRUE(bundles.IsHttps("German", true));
    EXPECT_TRUE(bundles.IsLocal("English", true));
    EXPECT_EQ(bundles.ToString(), "https://cdn.example.org/game//menu.bundle");
    EXPECT_EQ(PathInfo::GetPlatformFolderName("Android"), "AndroidBundles");
    // Windows is the exception to the plain rule of platform name plus Bundles.
    EXPECT_EQ(PathInfo::GetPlatformFolderName("Windows"), "StandaloneWindowsBundles");
    EXPECT_EQ(PathInfo::GetPlatformFolderName("Linux"), "LinuxBundles");
    // The same two strings in swapped roles must hash differently, so the hash cannot be a plain
    // symmetric mix of both.
    EXPECT_NE(PathInfo("a", "b").Hash(), PathInfo("b", "a").Hash());
}

TEST(Utils, Md5MatchesTheReferenceDigests) {
    struct Case {
        const char* text;
        const char* digest;
    };
    // The digest is written as lower-case hex. The last row guards the encoding: six Cyrillic
    // letters are twelve bytes in UTF-8, and a different encoding would give another digest.
    const Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                          {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                          {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                          {"Пример", "643b0b0fd7d0194b40c648c417b58a79"}};  // of its UTF-8 bytes
    for (const Case& c : cases) EXPECT_EQ(Utils::Md5Sum(c.text), c.digest) << c.text;
}

TEST(Utils, TheDeviceIdentifierIsMadeOnceAndSaved) {
    KelmoWorld k(KelmoWorld::FirstScene("Start"));
    k.AddScene("Start");
    ASSERT_TRUE(k.world.Start("Start"));
    int saves = 0;
    // Counts the saves instead of performing them, so the test can tell how often the preferences
    // would be written.
    Kelmo::NextFrameCall::SetPrefsSaver([&] { ++saves; });
    // Without a stored value the next call has to make the identifier, whatever was saved before.
    engine::Prefs::Current().DeleteKey("UID");
    const std::string uid = Utils::GetUID();
    // 32 hex digits and four dashes, which fall at positions 8, 13, 18 and 23 for groups of 8, 4,
    // 4, 4 and 12.
    ASSERT_EQ(uid.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(uid[i], '-');
    for (char c : uid) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << uid;
    EXPECT_EQ(Utils::GetUID(), uid);
    EXPECT_EQ(engine::Prefs::Current().GetString("UID"), uid);
    std::string undashed = uid;
    std::erase(undashed, '-');
    EXPECT_EQ(undashed, engine::Device::Current().UniqueDeviceId()) << "one id: the device's";
    // A stored value is returned as it is, even when it lacks the usual form, so an existing
    // installation keeps its identifier.
    engine::Prefs::Current().SetString("UID", "kept-from-an-older-install");
    EXPECT_EQ(Utils::GetUID(), "kept-from-an-older-install");
    k.world.Step(1);
    // The save waits for the next frame and happens once, although GetUID was called several
    // times.
    EXPECT_EQ(saves, 1);
}

TEST(Utils, DayTimersReadBackTheStoredMoment) {
    KelmoWorld k(KelmoWorld::FirstScene("Start"));
    engine::Prefs& prefs = engine::Prefs::Current();
    prefs.DeleteKey("LastBonus");
    EXPECT_TRUE(Utils::HasTimePassed("LastBonus", 1.0, true)) << "absent: the default";
    Utils::SetCurrentTimeToPref("LastBonus");
    // The default passed is true, so the false can only come from the stored moment: a whole day
    // has not gone by.
    EXPECT_FALSE(Utils::HasTimePassed("LastBonus", 1.0, true));
    // The moment was stored just now, so an interval of minus one second is already over. The
    // default is false here, which shows that the answer was calculated.
    EXPECT_TRUE(Utils::HasTimePassed("LastBonus", std::chrono::seconds(-1), false));
    prefs.SetString("LastBonus", "yesterday");
    EXPECT_FALSE(Utils::HasTimePassed("LastBonus", 1.0, false)) << "unreadable: the default";
}

TEST(Utils, TextAndNumberHelpers) {
    struct Html {
        const char* in;
        const char* out;
    };
    // Numeric entities are removed, not decoded. One without a closing semicolon stays, so in the
    // third row the first entity goes and the unfinished tail remains.
    const Html html[] = {{"a&#38;b&#169;c", "abc"}, {"text&#12", "text&#12"}, {"&#1;x&#2", "x&#2"}, {"plain", "plain"}};
    for (const Html& c : html) EXPECT_EQ(Utils::UnencodeHtml(c.in), c.out) << c.in;

    struct Aspect {
        std::optional<float> camera;
        float expected;
    };
    // The result is the position between the two aspects, held to 0 and 1: 2.0 lies beyond 16:9
    // and gives 1, while 1.0 lies below 4:3 and gives 0. No camera also gives 0.
    const Aspect aspects[] = {{2.0f, 1}, {4.0f / 3, 0}, {1.0f, 0}, {std::nullopt, 0}};
    for (const Aspect& c : aspects) EXPECT_NEAR(Utils::GetAspectDelta(4.0f / 3, 16.0f / 9, c.camera), c.expected, 1e-5);
    // The distance is divided by the last argument: (3 - 1) / 0.5 = 4. A divisor of 0 gives 0
    // instead of infinity, and for vectors the distance is the length, 5 / 5 = 1.
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(1, 3, 0.5f), 4);
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(1, 3, 0), 0);
    EXPECT_FLOAT_EQ(Utils::CalcMultiplier(math::Vec3(0, 0, 0), math::Vec3(3, 4, 0), 5), 1);
}

enum class Fruit { Apple = 1, Pear = 2 };
// Enumerators have no names at run time, so the helpers are handed this table to convert both
// ways.
const Utils::Members<Fruit> kFruit = {{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}};

TEST(Utils, ListHelpers) {
    EXPECT_EQ(Utils::ToEnum("pear", Fruit::Apple, kFruit), Fruit::Pear);
    // Digits are matched against the enumerator's value, not its position: Pear has value 2 but
    // stands at index 1.
    EXPECT_EQ(Utils::ToEnum("2", Fruit::Apple, kFruit), Fruit::Pear);
    EXPECT_EQ(Utils::ToEnum("plum", Fruit::Apple, kFruit), Fruit::Apple);
    std::set<std::string> names;
    Utils::Add(names, Fruit::Pear, kFruit);
    EXPECT_EQ(names, (std::set<std::string>{"Pear"}));

    const std::vector<int> v{1, 2, 3};
    EXPECT_EQ(Utils::CopyAndAddToEnd(std::vector<int>{}, 9), (std::vector<int>{9}));
    EXPECT_EQ(Utils::CopyAndRemoveAt(v, 1), (std::vector<int>{1, 3}));
    // An index past the end returns an unchanged copy and is not an error.
    EXPECT_EQ(Utils::CopyAndRemoveAt(v, 5), v);
    EXPECT_EQ(Utils::ConvertToString(std::vector<std::string>{"a", "b"}), "Length = 2\n0:\ta\n1:\tb\n");
    EXPECT_EQ(Utils::ConvertToString(std::map<std::string, int>{{"x", 1}}), "Length = 1\nx:\t1\n");

    // An empty list is the case that yields an error, because there is no index to return.
    auto empty = Utils::GetRandomIndex<int>({}, {});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().message, "Get Random Element from empty list");
    // The search begins at a random index, so it is repeated. The single even element has to be
    // found from every start, including those after it, which requires wrapping round.
    for (int i = 0; i < 20; ++i) {
        auto even = Utils::GetRandomElement<int>(std::vector<int>{1, 2, 3, 5}, [](const int& x) { return x % 2 == 0; });
        ASSERT_TRUE(even.ok());
        EXPECT_EQ(*even, 2);
    }
    // A list without a match still succeeds and returns the start index, so a caller that needs a
    // match has to test the element itself.
    auto none = Utils::GetRandomIndex<int>(std::vector<int>{1, 3}, [](const int& x) { return x > 5; });
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(*none == 0 || *none == 1) << "no match: the start index";

    std::vector<int> shuffled{1, 2, 3, 4, 5, 6};
    auto copy = Utils::Shuffle(shuffled, true);
    // Sorted before comparing because the order is random; what must hold is that no element is
    // lost or doubled.
    std::sort(copy.begin(), copy.end());
    EXPECT_EQ(copy, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::vector<int> one{7};
    Utils::ShuffleThis(one);
    EXPECT_EQ(one, (std::vector<int>{7}));
}

TEST(RandomList, HandsOutEveryElementOncePerCycleAndRepeatsTheOrder) {
    // A fixed seed makes the shuffle the same on each run.
    math::DefaultRandom().SetSeed(42);
    Kelmo::Utility::RandomList<int> list(std::vector<int>{1, 2, 3});
    std::vector<int> first, second;
    for (int i = 0; i < 3; ++i) first.push_back(*list.Get());
    for (int i = 0; i < 3; ++i) second.push_back(*list.Get());
    // The second cycle walks the same order again; running through the list does not cause a new
    // shuffle.
    EXPECT_EQ(first, second);
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    // The cycle does not begin at position 0, so that element is handed out later in the cycle.
    EXPECT_EQ(first.front(), list[1]) << "the first after a shuffle is at position 1";
    EXPECT_FALSE(Kelmo::Utility::RandomList<int>().Get().has_value());
}

TEST(WeightedRandom, SplitsTheUnitIntervalByTheWeights) {
    // The table holds running sums divided by the total: 1/4 = 0.25, then (1 + 3)/4 = 1.
    const auto lookups = Kelmo::Utility::WeightedRandom::CalcLookups({1, 3});
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_FLOAT_EQ(lookups[0], 0.25f);
    EXPECT_FLOAT_EQ(lookups[1], 1.0f);
    struct Case {
        float needle;
        int index;
    };
    // The chosen index is the first whose bound is not below the needle, so exactly 0.25 still
    // belongs to index 0 and 0.26 moves on to index 1.
    const Case cases[] = {{0, 0}, {0.1f, 0}, {0.25f, 0}, {0.26f, 1}, {0.9f, 1}, {1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Kelmo::Utility::WeightedRandom::BinarySearch(c.needle, lookups), c.index) << c.needle;
    // No weights means no valid index, so callers must check for -1 before using the result.
    EXPECT_EQ(Kelmo::Utility::WeightedRandom::RandomW({}), -1);
    EXPECT_EQ(Kelmo::Utility::WeightedRandom::BinarySearch(0.7f, {1}), 0);
}

TEST(BufferManager, KeepsValuesByKeyAndType) {
    // The values are kept with the runtime of the current engine, so one has to exist before
    // SetVar can store anything.
    KelmoWorld k(KelmoWorld::FirstScene("Start"));
    using Kelmo::Utility::BufferManager;
    BufferManager::SetVar("coins", 12);
    EXPECT_EQ(BufferManager::GetVar<int>("coins"), 12);
    EXPECT_EQ(BufferManager::GetVar<std::string>("coins", "none"), "none") << "another type: the default";
    EXPECT_EQ(BufferManager::GetVar<int>("gems", -1), -1);
    BufferManager::RemoveVar("coins");
    // Removing the last value drops the table too, and the failed lookups above have not left
    // entries behind.
    EXPECT_FALSE(BufferManager::HasTable());
}

TEST(GetScreen, BoundsOfAnOrthographicCamera) {
    using Kelmo::Utility::GetScreen;
    using Kelmo::Utility::OrthoCamera;
    // The wanted camera comes second, so a search that simply took the first would fail. It sits
    // at (1, 2) with half height 5 and aspect 2, which makes its half width 10.
    const std::vector<OrthoCamera> cams = {{"Other", false, {}, 1, 1}, {"Main Camera", false, {1, 2, -10}, 5, 2}};
    const auto cam = GetScreen::FindCamera(cams);
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->name, "Main Camera");
    // 1 - 10 = -9 for the left edge; likewise the top is 2 + 5 = 7 and the full width is 2 * 10 =
    // 20.
    EXPECT_FLOAT_EQ(GetScreen::left(*cam), -9);
    EXPECT_FLOAT_EQ(GetScreen::top(*cam), 7);
    EXPECT_FLOAT_EQ(GetScreen::width(*cam), 20);
    EXPECT_EQ(GetScreen::MaxWorld(*cam), math::Vec3(11, 7, -10));
    // Pixel (400, 300) is the centre of an 800 x 600 screen, so it maps to the camera's own
    // position, with the camera's depth kept.
    const math::Vec3 p = GetScreen::ScreenToWorldPoint(*cam, {400, 300}, {800, 600});
    EXPECT_EQ(p, math::Vec3(1, 2, -10));
    EXPECT_FALSE(GetScreen::FindCamera({}));
}

TEST(ConstSettings, StorageIconPathIsNamedByTheFirstPartOfTheAlias) {
    KelmoWorld k(KelmoWorld::FirstScene("Start"));
    const std::optional<std::string> path = ConstSettings::GetStorageIconPath("shop/sword");
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).filename(), "shop.png");
    // The folder has to exist by the time the path is returned, so a caller can write the icon
    // without creating it.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(*path).parent_path()));
    EXPECT_FALSE(ConstSettings::GetStorageIconPath(""));
}

}  // namespace

namespace {

TEST(Utils, ClipLengthsComeFromTheAnimatorsControllerByExactName) {
    KelmoWorld k;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Reload", 1.25f);
    controller->AddState("Fire", 0.1f);
    engine::GameObject* gun = k.engine().CreateGameObject("Rifle");
    auto* animator = gun->AddComponent<engine::Animator>();
    animator->SetController(controller);
    struct Case {
        const char* name;
        float length;
        bool error;
    };
    // The comparison respects case, so reload misses the Reload state. A miss returns 0 and logs
    // one error naming both the object and the clip.
    for (const Case& c : {Case{"Reload", 1.25f, false}, Case{"Fire", 0.1f, false}, Case{"reload", 0, true},
                          Case{"Draw", 0, true}}) {
        EXPECT_FLOAT_EQ(Kelmo::Utility::Utils::GetClipLength(*animator, c.name), c.length) << c.name;
        EXPECT_EQ(k.Count(engine::LogLevel::Error, std::string("Animator [Rifle] have no clip with name: ") + c.name),
                  c.error ? 1 : 0)
            << c.name;
    }
    // An animator with no controller has no clips.
    auto* bare = k.engine().CreateGameObject("Bare")->AddComponent<engine::Animator>();
    EXPECT_EQ(Kelmo::Utility::Utils::GetClipLength(*bare, "Reload"), 0);
    EXPECT_EQ(k.Count(engine::LogLevel::Error, "Animator [Bare] have no clip with name: Reload"), 1);
}

// The utilities and debug channels sit below the framework's services and reach its settings through
// their engine: on the engine's thread they answer from its record; on a thread with no current
// engine they give the fresh record's answers, never the newest runtime's.
TEST(FrameworkReach, UtilitiesAnswerFromTheCurrentEngineOnlyAndDefaultWithoutOne) {
    Kelmo::BootstrapOptions o = KelmoWorld::NoFile();
    o.settings.global_bundle_storage_path = "https://cdn.example/";
    o.settings.localized_local_storage = {"Russian"};
    // This differs from the default marker, so the version folder shows whose settings were read:
    // 7 from this record, an empty name from a fresh one.
    o.settings.custom_global_assets_version = 7;
    o.settings.audio_controller_debug = true;
    KelmoWorld k(o);
    Kelmo::Utility::BufferManager::SetVar("k", 5);
    struct Answers {
        bool runtime;
        std::string root, local_root, versioned;
        bool audio_channel;
        int buffered;
    };
    // One lambda serves both threads, so a difference between the two sets of answers comes from
    // the thread it runs on and not from the questions.
    const auto ask = [] {
        const PathInfo main = PathInfo::FromPostfix("x", false);
        return Answers{Kelmo::KelmoRuntime::Current() != nullptr,
                       main.GetRoot("English", true),
                       main.GetRoot("Russian", true),
                       main.Path("None", "Android", Kelmo::KelmoSettings::settings().GlobalAssetsVersionFolder(), false),
                       Kelmo::KelmoDebugExtensions::IsEnabled(Kelmo::KelmoDebug::Audio),
                       Kelmo::Utility::BufferManager::GetVar<int>("k", -1)};
    };
    const Answers here = ask();
    Answers elsewhere;
    // The join comes before the first read of elsewhere, so the write on the other thread has
    // finished and cannot race with the checks.
    std::thread([&] { elsewhere = ask(); }).join();
    EXPECT_TRUE(here.runtime);
    EXPECT_EQ(here.root, "https://cdn.example/");
    EXPECT_EQ(here.local_root, "") << "a local-storage language has no root";
    // Storage root, platform, version folder 7 and postfix; the language None adds no folder of
    // its own.
    EXPECT_EQ(here.versioned, "https://cdn.example/Android/7/x");
    EXPECT_TRUE(here.audio_channel);
    EXPECT_EQ(here.buffered, 5);
    EXPECT_FALSE(elsewhere.runtime);
    // A fresh record has no storage path, so the root is empty even for English, which was
    // downloaded under the engine's settings.
    EXPECT_EQ(elsewhere.root, "");
    EXPECT_EQ(elsewhere.local_root, "");
    EXPECT_EQ(elsewhere.versioned, PathInfo::StreamingAssetsPath() + "/Android/x") << "shipped content, no version";
    EXPECT_FALSE(elsewhere.audio_channel);
    // The value 5 is still stored in the world's runtime, but this thread has no current engine,
    // so the caller's default comes back.
    EXPECT_EQ(elsewhere.buffered, -1);
}

}  // namespace
