// The language choice: what the first start picks from the device and the stored choice, that the
// choice is kept for later starts, and what a switch does (and does not) raise and store.
#include <gtest/gtest.h>

#include <optional>

#include "engine/prefs/prefs.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/framework_language.h"
#include "localization_world.h"

namespace {

using namespace l10n_test;
using Kelmo::Localization::LocalizationManager;

// Reads the preferences of the current engine, so a world must exist. 0 means that no choice is
// stored.
int StoredLanguage() { return engine::Prefs::Current().GetInt(Languages::kCurrentLanguagePref, 0); }

// One row of the first-start table: what the project offers, what the device and the stored
// preference say, and the language and table that must come out.
struct FirstStart {
    const char* what;
    std::vector<std::string> available;
    std::string locale;            // the desktop environment's locale
    int stored = 0;                // "CurrentLanguage" before the start
    Language expected;
    // Differs from expected where the chosen language ships no table: Spanish gets the English
    // table if English is offered, and none if it is not.
    Language table;                // the installed table's language (only English and Russian ship)
};

constexpr Language En = Language::English, Ru = Language::Russian, Es = Language::Spanish, None = Language::None;

// The stored choice is tried first, then the device, then the main language. Stored 30 is Russian
// and beats an en_US device, while stored 14 is not on offer, so the ru_RU device decides. The
// main language is English wherever it stands in the list, as the fa_IR row shows, and the first
// entry only if English is absent.
const FirstStart kFirstStarts[] = {
    {"an available device language", {"English", "Russian"}, "ru_RU.UTF-8", 0, Ru, Ru},
    {"Ukrainian is replaced by Russian", {"English", "Russian"}, "uk_UA.UTF-8", 0, Ru, Ru},
    {"Belarusian is replaced by Russian", {"English", "Russian"}, "be_BY", 0, Ru, Ru},
    {"an unavailable one gives the main language", {"English", "Russian"}, "fr_FR.UTF-8", 0, En, En},
    {"the main language is the first when English is absent", {"Spanish", "Russian"}, "de_DE", 0, Es, None},
    {"Catalan counts as Spanish", {"English", "Spanish"}, "ca_ES", 0, Es, En},
    {"a language the device cannot name", {"Russian", "English"}, "fa_IR", 0, En, En},
    {"the C locale is English", {"Russian", "English"}, "C.UTF-8", 0, En, En},
    {"a stored available choice wins over the device", {"English", "Russian"}, "en_US", 30, Ru, Ru},
    {"a stored choice no longer offered is ignored", {"English", "Russian"}, "ru_RU", 14, Ru, Ru},
};

TEST(LanguageChoice, FirstStartTakesTheStoredChoiceElseTheDeviceElseTheMainLanguageAndStoresIt) {
    for (const FirstStart& c : kFirstStarts) {
        SCOPED_TRACE(c.what);
        DeviceGuard device;
        device->language = Locale(c.locale);
        // The preference is written before the world is built, because start-up is what reads it.
        if (c.stored) {
            testing_support::TestWorld::StorePrefs(
                [&](engine::Prefs& p) { p.SetInt(Languages::kCurrentLanguagePref, c.stored); });
        }

        LocalizationWorld w(GameSettings(c.available));
        ASSERT_TRUE(w.Start());
        EXPECT_EQ(Languages::GetLanguage(), c.expected);
        // Checked even where a choice was stored before, so a stored language that is no longer
        // offered must be overwritten: 14 becomes 30.
        EXPECT_EQ(StoredLanguage(), static_cast<int>(c.expected)) << "the first choice is stored at once";
        EXPECT_EQ(LocalizationManager::loaded_text_lang(), c.table) << "installed during the first transition";
    }
}

TEST(LanguageChoice, TheNativeLayerNamesWhatTheDeviceNumberingCannot) {
    struct Case {
        std::optional<std::string> answer;  // nullopt: the exchange fails
        Language expected;
    };
    // The native answer is matched without regard to case, unlike SetLanguageByName. An unknown
    // name and a failed exchange both end in English.
    const Case cases[] = {{"Kazakh", Language::Kazakh}, {"hindi", Language::Hindi}, {"Klingon", Language::English},
                          {std::nullopt, Language::English}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(failed)"));
        DeviceGuard device;
        device->language = Locale("kk_KZ");
        device->native_calls = true;
        Languages::SetNativeLanguageQuery([&c] { return c.answer; });
        EXPECT_EQ(Languages::GetOSLanguage(), c.expected);
    }
    // A fresh guard without native calls: the query set above is still installed, but must not be
    // used.
    DeviceGuard desktop;
    desktop->language = Locale("kk_KZ");
    EXPECT_EQ(static_cast<int>(Languages::GetOSLanguage()), 42) << "without native calls the code stays unnamed";
}

TEST(LanguageChoice, TheChoiceIsKeptWhenTheDeviceLanguageChangesLater) {
    DeviceGuard device;
    device->language = Locale("uk_UA.UTF-8");
    {
        // The inner block ends the first world before the second is built, as two runs of the
        // program would follow each other.
        LocalizationWorld first;
        ASSERT_TRUE(first.Start());
        ASSERT_EQ(Languages::GetLanguage(), Language::Russian);
        // Saved explicitly, because no frame is stepped between the choice and the end of this
        // world that could write it out.
        ASSERT_TRUE(first.k.engine().prefs().Save());
    }
    // This device alone would give English, so Russian in the second world can only come from the
    // stored choice.
    device->language = Locale("en_GB.UTF-8");
    LocalizationWorld second;
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian);
}

TEST(LanguageChoice, SwitchingRaisesTheChangeStoresItAndInstallsTheTable) {
    DeviceGuard device;
    LocalizationWorld w;
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(Languages::GetLanguage(), Language::English);
    std::vector<Language> raised;
    Kelmo::Utility::Delegate<void(Language)> listener = [&](Language l) {
        raised.push_back(l);
        // Listeners see the new table already: shipped tables are installed before the event.
        EXPECT_EQ(LocalizationManager::loaded_text_lang(), l);
    };
    Languages::OnLangChange() += listener;
    Languages::OnLangChange() += listener;  // kept once

    Languages::SetLanguage(Language::Russian);
    // One entry although the listener was added twice, so the delegate drops the duplicate.
    EXPECT_EQ(raised, std::vector<Language>{Language::Russian});
    EXPECT_EQ(StoredLanguage(), 30);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть");

    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(raised.size(), 1u) << "switching to the current language does nothing";

    // French is not on offer: the error is logged, the language and the stored value stay, and
    // listeners hear Russian a second time.
    Languages::SetLanguage(Language::French);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Kelmo Localization ► Language are not available for project French"), 1);
    EXPECT_EQ(raised, (std::vector<Language>{Language::Russian, Language::Russian})) << "the current one is announced again";
    EXPECT_EQ(StoredLanguage(), 30);

    Languages::SetLanguageByName("english");
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian) << "names are matched exactly";
    Languages::SetLanguageByName("English");
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
    EXPECT_EQ(w.k.Count(engine::LogLevel::Info, "Kelmo Localization ► SetLanguage: English"), 1);

    // One removal is enough, since the second add was not kept.
    Languages::OnLangChange() -= listener;
    Languages::SetLanguage(Language::Russian);
    // The three are Russian, Russian again after the refused French, and English. The wrongly
    // cased name raised nothing, and the last switch comes after the listener was removed.
    EXPECT_EQ(raised.size(), 3u);
    w.k.world.Step();
    EXPECT_FALSE(engine::Prefs::Current().Dirty()) << "the choice was written to disk at the next frame";
}

// The order is that of the settings list, wrapping from the last entry to the first: English,
// Russian, German, English.
TEST(LanguageChoice, NextLanguageCyclesThroughTheAvailableOnes) {
    DeviceGuard device;
    LocalizationWorld w(GameSettings({"English", "Russian", "German"}));
    ASSERT_TRUE(w.Start());
    const Language expected[] = {Language::Russian, Language::German, Language::English};
    for (Language next : expected) {
        EXPECT_EQ(Languages::GetNextLanguage(), next);
        // The switch is needed for the next round, because GetNextLanguage only reports and does
        // not move the current language.
        Languages::SetLanguage(next);
    }
}

TEST(LanguageChoice, BeforeStartUpTheLanguageIsDetectedAndSwitchesDoNothing) {
    DeviceGuard device;
    device->language = Locale("de_DE");
    // Start() is left out on purpose, so the framework is bootstrapped but the localization
    // storage does not exist yet.
    kelmo_test::KelmoWorld k(LocalizationWorld::Options(GameSettings({"English", "German"})));
    EXPECT_EQ(LocalizationManager::storage(), nullptr);
    EXPECT_EQ(Languages::GetLanguage(), Language::German);
    Languages::SetLanguage(Language::English);
    EXPECT_EQ(Languages::GetLanguage(), Language::German);
    // Neither the detection nor the ignored switch may store anything, or a later first start
    // would take it for the player's choice.
    EXPECT_EQ(StoredLanguage(), 0);
    // Counted from the detected German, the last in the list, so it wraps to English.
    EXPECT_EQ(Languages::GetNextLanguage(), Language::English);
    // A code without a name is written as its number.
    EXPECT_EQ(Languages::Name(static_cast<Language>(42)), "42");
}

TEST(LanguageChoice, TheFrameworkTextsFollowTheLanguage) {
    DeviceGuard device;
    LocalizationWorld w;
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(Kelmo::FrameworkLanguage(), "English");
    Languages::SetLanguage(Language::Russian);
    // Read straight after the switch with no frame stepped, so the framework's language must
    // follow at once.
    EXPECT_EQ(Kelmo::FrameworkLanguage(), "Russian");
}

}  // namespace
