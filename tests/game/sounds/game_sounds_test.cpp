// The game's synthesised sounds: every clip the game names exists, sounds, stays below clipping,
// ends quietly or loops without a seam, differs from the others, comes out the same every time and
// from the cache; bad recipe tables are refused clearly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "kelmo/audio/audio_world.h"
#include "engine/audio/audio_clip.h"
#include "support/test_world.h"
#include "game/sounds/game_sounds.h"
#include "game/sounds/sound_recipe.h"

namespace {

namespace fs = std::filesystem;

// Every clip the game's code and templates ask for.
std::vector<std::string> NamedClips() {
    using namespace game::sounds;
    // Names come from the fixed constants and from the game's own weapon name functions, so a
    // changed naming scheme is followed here without edits. A new weapon still has to be added to
    // the lists below by hand.
    std::vector<std::string> names;
    for (std::string_view n : {kButtonClick, kChatMessage, kCountdownBeep, kCountdownGo, kWeaponDraw, kBlockPlace,
                               kBlockBreak, kDoorOpen, kDoorClose, kEat, kHurt, kDeath, kExplosion, kEngineOn,
                               kEngineOff, kAmbientWind})
        names.emplace_back(n);
    for (const char* weapon :
         {"Hands", "PickAxe", "Sword", "SCAR1", "AK47", "REVOLVER", "SNIPER", "RPG", "GRENADE", "GravityGun"}) {
        names.push_back(game::FireSoundName(weapon));
        // An empty reload name means the weapon has no reload clip. Skipping it keeps an empty
        // name from being looked up as a clip.
        if (auto reload = game::ReloadSoundName(weapon); !reload.empty()) names.push_back(reload);
    }
    for (const char* weapon : {"Hands", "PickAxe", "Sword"}) names.push_back(game::HitSoundName(weapon));
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Two weapons
    // that share a clip then have it tested once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Removes whatever an earlier run left but does not create the folder. Callers rely on both:
// registration starts with nothing cached, and the blocked-folder test can put a plain file at
// this path.
fs::path FreshCache(const std::string& name) {
    fs::path dir = fs::path(testing_support::TestWorld::SandboxDir()) / name;
    fs::remove_all(dir);
    return dir;
}

// Searches the recipe table by exact name. A name that is not in the table counts as a one-shot,
// so it gets the shorter length limit and the quiet-ending check.
bool IsLoop(const std::string& name) {
    for (const auto& r : game::GameSoundTable().recipes)
        if (r.name == name) return r.loop;
    return false;
}

TEST(GameSounds, EveryClipTheGameNamesIsThereAndSounds) {
    // The message after << is evaluated only when the assertion fails, so front() is not called on
    // an empty error list.
    ASSERT_TRUE(game::GameSoundTable().errors.empty()) << game::GameSoundTable().errors.front();
    testing_support::TestWorld world;
    const auto report = game::RegisterGameSounds(world.engine(), {FreshCache("sounds-all")});
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(report.registered, static_cast<int>(game::GameSoundTable().recipes.size()));
    for (const std::string& name : NamedClips()) {
        SCOPED_TRACE(name);
        // Clips are loaded through the engine's resources under a folder path, while the clip
        // itself must carry the bare name without the folder.
        auto clip = world.engine().resources().Load<engine::AudioClip>("Sounds/NonLanguage/" + name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), 0.03f);
        EXPECT_LE(clip->length(), IsLoop(name) ? 6.5f : 2.5f) << "short";
        float peak = 0;
        double energy = 0;
        for (float s : clip->data()) {
            peak = std::max(peak, std::fabs(s));
            // The sum is kept in double because a clip adds up thousands of tiny squares, which a
            // float total would round away.
            energy += static_cast<double>(s) * s;
        }
        EXPECT_GE(peak, 0.25f) << "audible";
        EXPECT_LE(peak, 0.95f) << "headroom below clipping";
        // This is the root mean square level. A single sample of 0.5 in 10000 otherwise silent
        // ones passes the peak check but gives 0.5 / 100 = 0.005 here, so it fails.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->data().size())), 0.02) << "not a lone click";
        const auto& d = clip->data();
        if (!IsLoop(name)) {
            EXPECT_LT(std::fabs(d.back()), 0.01f) << "ends quietly";
        } else {
            // The last sample runs on into the first no more abruptly than the clip moves anyway.
            float steepest = 0;
            for (std::size_t i = 1; i < d.size(); ++i) steepest = std::max(steepest, std::fabs(d[i] - d[i - 1]));
            // The jump across the seam is measured against the clip's own largest step. With a
            // steepest step of 0.1, going from -0.05 at the end to 0.02 at the start is a jump of
            // 0.07 and passes.
            EXPECT_LE(std::fabs(d.front() - d.back()), steepest);
        }
    }
}

TEST(GameSounds, EveryClipIsDistinct) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    // MakeGameSound needs no engine and no cache, so this test compares the synthesis itself.
    for (const auto& r : game::GameSoundTable().recipes) clips.push_back(game::MakeGameSound(r.name));
    for (std::size_t a = 0; a < clips.size(); ++a) {
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            const auto& x = clips[a]->data();
            const auto& y = clips[b]->data();
            // Clips differ in length, so a pair is compared over the shorter one, both starting at
            // sample 0.
            const std::size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < n; ++i) {
                xy += static_cast<double>(x[i]) * y[i];
                xx += static_cast<double>(x[i]) * x[i];
                yy += static_cast<double>(y[i]) * y[i];
            }
            // Dividing by both energies makes loudness irrelevant: if y is x at half volume, xy is
            // 0.5 xx and the root is 0.5 xx too, giving 1. The absolute value also catches an
            // inverted copy, and the guard avoids dividing by zero for a silent clip.
            const double similarity = xx > 0 && yy > 0 ? std::fabs(xy) / std::sqrt(xx * yy) : 0;
            EXPECT_LT(similarity, 0.8) << clips[a]->name() << " and " << clips[b]->name();
        }
    }
}

TEST(GameSounds, TheSameClipsComeOutEveryTimeAndFromTheCache) {
    const fs::path cache = FreshCache("sounds-cache");
    std::vector<std::shared_ptr<engine::AudioClip>> first;
    {
        testing_support::TestWorld world;
        const auto report = game::RegisterGameSounds(world.engine(), {cache});
        // The folder was removed just before, so nothing can be read back yet. This run fills the
        // cache that the second world reads.
        EXPECT_EQ(report.from_cache, 0);
        for (const auto& r : game::GameSoundTable().recipes)
            first.push_back(world.engine().resources().Load<engine::AudioClip>("Sounds/NonLanguage/" + r.name));
    }
    // A damaged cache file is made again; the rest are read back.
    fs::path damaged;
    // Cache file names begin with the clip name and a dash, which is enough to find the file of
    // one known clip whatever follows the dash.
    for (const auto& e : fs::directory_iterator(cache))
        if (e.path().filename().string().starts_with("Explosion-")) damaged = e.path();
    ASSERT_FALSE(damaged.empty());
    { std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "RIFF"; }

    testing_support::TestWorld world;
    const auto report = game::RegisterGameSounds(world.engine(), {cache});
    // The one file cut down to four bytes must not count as a cache hit, while the others must.
    EXPECT_EQ(report.from_cache, report.registered - 1);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The first run pushed its clips in table order, so index i names the same recipe in both
        // lists.
        const auto& name = game::GameSoundTable().recipes[i].name;
        auto again = world.engine().resources().Load<engine::AudioClip>("Sounds/NonLanguage/" + name);
        ASSERT_TRUE(again);
        // Samples are compared for exact equality, with no tolerance. Any rounding done when a
        // clip is stored must therefore show equally in a freshly made clip, or this check and the
        // next cannot both hold.
        EXPECT_EQ(again->data(), first[i]->data()) << name << " from the cache";
        EXPECT_EQ(game::MakeGameSound(name)->data(), first[i]->data()) << name << " made afresh";
    }
    EXPECT_GT(fs::file_size(damaged), 100u) << "the damaged file was replaced";
}

TEST(GameSounds, WithoutACacheTheClipsAreStillMade) {
    testing_support::TestWorld world;
    const auto report = game::RegisterGameSounds(world.engine(), {std::nullopt});
    EXPECT_EQ(report.from_cache, 0);
    EXPECT_GT(report.registered, 30);
    // An unwritable cache folder costs only the next start's time.
    const fs::path blocked = FreshCache("sounds-blocked");
    { std::ofstream(blocked) << "a file where the folder should be"; }
    testing_support::TestWorld other;
    // The parent of this path is a plain file, so the folder cannot be created. Registration must
    // still deliver as many clips as without a cache.
    const auto blocked_report = game::RegisterGameSounds(other.engine(), {blocked / "Sounds"});
    EXPECT_EQ(blocked_report.registered, report.registered);
    ASSERT_EQ(blocked_report.errors.size(), 1u) << "one word for the whole folder";
    int warnings = 0;
    // The comparison adds 1 for a matching log entry and 0 otherwise. Together with the single
    // error above, this holds the report to one message for the folder instead of one per clip.
    for (const engine::LogEntry& e : other.logs()) warnings += e.message.find("not cached") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(GameSounds, TheFrameworkFindsThemByName) {
    audio_test::AudioWorld w(audio_test::Prefs::Fresh,
                             [](engine::Engine& e) { game::RegisterGameSounds(e, {std::nullopt}); });
    // The spellings vary in case on purpose: the AK47 clip is played elsewhere as "Fire - AK47",
    // so the lookup has to ignore case.
    for (const char* name : {"Button - Click", "fire - ak47", "ENGINE - ON"}) {
        auto clip = Kelmo::Audio::AudioControllerBase::GetSound(name);
        ASSERT_TRUE(clip) << name;
    }
}

TEST(SoundRecipes, BadTablesAndRecipesAreRefusedClearly) {
    // A case gives the text to parse, how many recipes must survive it and what the first error
    // must contain. Both counts matter, since a table can yield errors and usable recipes
    // together.
    struct Case {
        std::string json;
        std::size_t recipes;
        std::string error;  // part of the first error; empty: none
    };
    const std::string ok = R"({"name": "ok", "length": 0.1, "layers": [{"wave": "sine"}]})";
    // A bad sound is dropped without losing its neighbours: a nameless entry followed by the valid
    // one leaves one recipe, and of two equal names one is kept. In messages sounds are counted
    // from 0 but layers from 1, so the second layer is "layer 2".
    const Case cases[] = {
        {"not json", 0, "not a JSON object"},
        {"[1, 2]", 0, "not a JSON object"},
        {R"({"sample_rate": 100, "sounds": []})", 0, "'sample_rate' must be a whole number"},
        {R"({"sounds": 3})", 0, "needs 'sounds'"},
        {R"({"sounds": [)" + ok + "]}", 1, ""},
        {R"({"sounds": [)" + ok + "," + ok + "]}", 1, "sound 'ok' is listed twice"},
        {R"({"sounds": [{"length": 0.1, "layers": [{"wave": "sine"}]}, )" + ok + "]}", 1, "sound 0 needs a 'name'"},
        {R"({"sounds": [{"name": "x", "length": 99, "layers": [{"wave": "sine"}]}]})", 0,
         "sound 'x' 'length' must be a number from 0.01 to 8"},
        {R"({"sounds": [{"name": "x", "length": 1, "layers": []}]})", 0, "sound 'x' needs 'layers'"},
        {R"({"sounds": [{"name": "x", "length": 1, "colour": 1, "layers": [{"wave": "sine"}]}]})", 0,
         "sound 'x' has an unknown field 'colour'"},
        {R"({"sounds": [{"name": "x", "length": 1, "layers": [{"wave": "buzz"}]}]})", 0,
         "sound 'x' layer 1 has an unknown wave 'buzz'"},
        {R"({"sounds": [{"name": "x", "length": 1, "layers": [{"wave": "sine"}, {"wave": "noise", "freq": -5}]}]})", 0,
         "sound 'x' layer 2 'freq' must be a number from 1 to 20000"},
        {R"({"sounds": [{"name": "x", "length": 1, "layers": [{"wave": "noise", "filter": {"type": "lowpass"}}]}]})",
         0, "sound 'x' layer 1 filter needs 'cutoff'"},
        {R"({"sounds": [{"name": "x", "length": 1, "layers": [{"wave": "noise", "at": 2}]}]})", 0,
         "sound 'x' layer 1 starts after the sound's end"},
        {R"({"sounds": [{"name": "x", "length": 1, "loop": true, "crossfade": 1, "layers": [{"wave": "sine"}]}]})", 0,
         "'crossfade' must be shorter than 'length'"},
    };
    for (const Case& c : cases) {
        const game::SoundTable table = game::ParseSoundTable(c.json);
        EXPECT_EQ(table.recipes.size(), c.recipes) << c.json;
        if (c.error.empty()) {
            EXPECT_TRUE(table.errors.empty()) << c.json;
        } else {
            ASSERT_FALSE(table.errors.empty()) << c.json;
            // Only a part of the first error is matched, so the wording around it may change, but
            // the order in which errors are reported may not put another one in front.
            EXPECT_NE(table.errors.front().find(c.error), std::string::npos) << table.errors.front();
        }
    }
}

}  // namespace
