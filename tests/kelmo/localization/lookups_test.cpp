// Lookups and their fallbacks: strings before and after a table is installed, missing keys, a
// language without a table, and voiced clips by name.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "kelmo/localization/text_asset.h"
#include "localization_world.h"

namespace {

using namespace l10n_test;
using Kelmo::TextFormat;
using Kelmo::Localization::LocalizationManager;
using Kelmo::Localization::LocalizationResources;
using Kelmo::Localization::TextAsset;

// Checks what callers of LocalizationManager get back, and what is logged, when a string or clip
// is or is not there. Most tests register their own tables or clips through the world's hook,
// which runs before the shipped tables are registered, then start the world and look things up.
// Expected log lines are counted along with the results, because several fallbacks differ only in
// whether they complain. This constant is the common tail of the message for lookups made before
// start-up has finished, and callers put the kind and name in front of it.
const std::string kEarly = "] early. Resources are still being analyzed.";

TEST(Lookups, BeforeATableIsInstalledTheCallersDefaultIsGiven) {
    struct Case {
        TextFormat format;
        const char* defValue;
        const char* expected;
        int early_errors;
    };
    // The returned text depends only on whether a default was given, and the error only on the
    // format: with TextFormat::none no table is to be expected, so an early lookup is not a
    // mistake.
    const Case cases[] = {
        {TextFormat::JsonSingleRoot, nullptr, "####", 1},
        {TextFormat::JsonSingleRoot, "Play", "Play", 1},
        {TextFormat::none, nullptr, "####", 0},
        {TextFormat::none, "Play", "Play", 0},
    };
    for (const Case& c : cases) {
        DeviceGuard device;
        Kelmo::KelmoSettingsData s = GameSettings();
        s.locale_text_format = c.format;
        // Built without registering localization or calling Start(), so no table is installed when
        // the lookup runs.
        kelmo_test::KelmoWorld k(LocalizationWorld::Options(s));
        // A null default stands for calling the one-argument form, since a null pointer cannot be
        // turned into a std::string.
        const std::string got = c.defValue ? LocalizationManager::GetString("play_btn", c.defValue)
                                           : LocalizationManager::GetString("play_btn");
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(k.Count(engine::LogLevel::Error, "You try to get the string [play_btn" + kEarly), c.early_errors);
    }
}

TEST(Lookups, AnInstalledTableFallsBackToTheDefaultThenToHashes) {
    DeviceGuard device;
    LocalizationWorld w(GameSettings(), [](engine::Engine& e) {
        // Registered under the name of the shipped English table, which does not replace it. The
        // entries include a repeated key and a key whose text is empty.
        e.resources().Register("LanguageText/Textenglish", std::make_shared<TextAsset>(TextAsset{R"({"data": [
            {"key": "play_btn", "text": "Play"}, {"key": "twice", "text": "first"}, {"key": "twice", "text": "second"},
            {"key": "empty", "text": ""}]})"}));
    });
    ASSERT_TRUE(w.Start());
    struct Case {
        const char* key;
        const char* defValue;
        const char* expected;
        int errors;
    };
    // A key that exists wins even when its text is empty, so "empty" gives "" and not "x". An
    // empty default counts as none, which leads to the hashes and an error.
    const Case cases[] = {
        {"play_btn", "Start", "Play", 0},
        {"twice", "", "first", 0},
        {"empty", "x", "", 0},
        {"missing", "Play", "Play", 0},
        {"missing", "", "####", 1},
        {"Play_btn", "", "####", 1},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string error = std::string("Kelmo Localization ► Text with key '") + c.key + "'  does not exist .";
        // "missing" is looked up twice and the log keeps growing, so each case counts only what it
        // added itself.
        const int before = w.Count(engine::LogLevel::Error, error);
        EXPECT_EQ(LocalizationManager::GetString(c.key, c.defValue), c.expected);
        EXPECT_EQ(w.Count(engine::LogLevel::Error, error) - before, c.errors);
    }
    EXPECT_EQ(LocalizationManager::GetString("missing"), "####") << "the one-argument form is silent";
}

TEST(Lookups, ALanguageWithoutATableFallsBackToTheMainLanguagesTable) {
    DeviceGuard device;
    // Set before the world is built, so start-up already sees a German device.
    device->language = Locale("de_DE");
    LocalizationWorld w(GameSettings({"English", "German"}));
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(Languages::GetLanguage(), Language::German);
    // German stays the chosen language although the strings come from the English table, so
    // GetLanguage() and loaded_text_lang() differ here.
    EXPECT_EQ(w.Count(engine::LogLevel::Warning, "Kelmo Localization ► Text file for German not found !"), 1);
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
    EXPECT_EQ(LocalizationManager::GetString("play_btn", "x"), "Play");
    EXPECT_EQ(w.Problems(), 1) << "one warning and nothing else";
}

TEST(Lookups, ABrokenShippedTableKeepsThePreviousOne) {
    DeviceGuard device;
    LocalizationWorld w(GameSettings(), [](engine::Engine& e) {
        // The JSON breaks off inside the array, so the table is found but cannot be read.
        e.resources().Register("LanguageText/Textrussian", std::make_shared<TextAsset>(TextAsset{R"({"data": [)"}));
    });
    ASSERT_TRUE(w.Start());
    Languages::SetLanguage(Language::Russian);
    // One failed switch leaves two entries: an exception naming the resource that could not be
    // read, then the same warning that a missing table gives.
    EXPECT_EQ(w.Count(engine::LogLevel::Exception,
                      "Kelmo Localization ► LoadableLangText: could not read resources LanguageText/Textrussian\n"),
              1);
    EXPECT_EQ(w.Count(engine::LogLevel::Warning, "Text file for Russian not found !"), 1);
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
}

// Eight silent samples are enough, because the tests look only at a clip's name and identity.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return engine::AudioClip::Create(name, std::vector<float>(8, 0.0f), 1, 8000);
}

// Clip names are matched without regard to case, so "Hit" and "hit" in the Russian folder collide
// on purpose. Click exists only in the language-free folder and must be found under either
// language.
TEST(Lookups, SoundsComeFromTheLanguageFolderThenTheLanguageFreeOne) {
    DeviceGuard device;
    LocalizationWorld w(GameSettings(), [](engine::Engine& e) {
        e.resources().Register("Sounds/MultiLanguage/English/Welcome", Clip("Welcome"));
        e.resources().Register("Sounds/MultiLanguage/Russian/Welcome", Clip("Welcome"));
        e.resources().Register("Sounds/MultiLanguage/Russian/Hit", Clip("Hit"));
        e.resources().Register("Sounds/MultiLanguage/Russian/hit", Clip("hit"));
        e.resources().Register("Sounds/NonLanguage/Click", Clip("Click"));
    });
    // The clips are registered by now, but start-up has not run, so the lookup gives null and the
    // early error.
    EXPECT_EQ(LocalizationManager::GetSound("Click"), nullptr);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "You try to get the AudioClip [Click" + kEarly), 1);
    ASSERT_TRUE(w.Start());

    auto english_welcome = LocalizationManager::GetSound("welcome");
    ASSERT_NE(english_welcome, nullptr);
    ASSERT_NE(LocalizationManager::GetSound("CLICK"), nullptr);
    EXPECT_EQ(LocalizationManager::GetSound("Missing"), nullptr);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Kelmo Localization ► Sound [Missing] not found!"), 1);

    Languages::SetLanguage(Language::Russian);
    auto russian_welcome = LocalizationManager::GetSound("Welcome");
    ASSERT_NE(russian_welcome, nullptr);
    EXPECT_NE(russian_welcome, english_welcome) << "the language's clips were replaced";
    // The second of the two colliding clips is refused with one exception in the log, and the
    // switch to Russian still completes.
    EXPECT_EQ(w.Count(engine::LogLevel::Exception, "Kelmo Localization ► Can't add sound [hit]"), 1);
    EXPECT_EQ(LocalizationManager::GetSound("HIT")->name(), "Hit") << "the first clip stays";

    // A null clip is reported and ignored, and adding works normally afterwards.
    LocalizationManager::AddSound(nullptr, true);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "You try to add the NULL AudioClip"), 1);
    LocalizationManager::AddSound(Clip("Boom"), false);
    EXPECT_NE(LocalizationManager::GetSound("boom"), nullptr);
}

// No clips are registered here at all. Unlike the lookup of "Missing" in the test above, this one
// gives null without an error, so a game that ships no voices does not fill its log.
TEST(Lookups, WithoutLanguageFreeClipsAMissingSoundIsQuiet) {
    DeviceGuard device;
    LocalizationWorld w;
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(LocalizationManager::GetSound("Anything"), nullptr);
    EXPECT_EQ(w.Problems(), 0);
}

}  // namespace
