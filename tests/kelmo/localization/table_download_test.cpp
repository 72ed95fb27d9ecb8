// Downloaded text tables against a real HTTP server on 127.0.0.1: the download runs while frames
// go on, its table is cached and read offline on the next start of the same version, a broken
// cache is replaced, and every failed download falls back to the shipped main-language table
// without writing the cache.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "kelmo/localization/loadable_lang_text.h"
#include "kelmo/localization/text_download.h"
#include "local_http_server.h"
#include "localization_world.h"

namespace {

using namespace l10n_test;
using Kelmo::Localization::LoadableLangText;
using Kelmo::Localization::LocalizationManager;
using Kelmo::Localization::TextDownload;
using Kelmo::SceneManagement::SceneLoaderBase;

// The tables here come from a server on this machine, over plain http.
class LoopbackHttp final : public ::testing::Environment {
public:
    // The permission is static state of TextDownload, so it reaches every test in the program.
    // gtest calls SetUp once before the first test and TearDown once after the last, not around
    // each test.
    void SetUp() override { TextDownload::AllowLoopbackHttp(true); }
    void TearDown() override { TextDownload::AllowLoopbackHttp(false); }
};
// Registration happens while globals are initialised, before the tests run. gtest takes ownership
// of the object and deletes it, so it must come from new and must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kLoopbackHttp = ::testing::AddGlobalTestEnvironment(new LoopbackHttp);

// Has to equal the path the loader asks for: the prefix from DownloadSettings, then "russian",
// then ".json". The server counts requests per path, so a mismatch would leave the counts below at
// 0.
const std::string kTablePath = "/orvik/LanguageText/Textrussian.json";
// The words in brackets mean "from the network", so a test that reads this string back knows it
// came from the server's table.
const std::string kRussian = R"json({"data": [{"key": "play_btn", "text": "Играть (из сети)"}]})json";

// Only an address goes into the settings, so the server must stay alive for as long as a world
// built from them may download.
Kelmo::KelmoSettingsData DownloadSettings(const LocalHttpServer& server) {
    Kelmo::KelmoSettingsData s = GameSettings();
    s.localized_text_path.prefix = server.Url("/orvik/LanguageText/Text");
    return s;
}

// Asks the installed device for the folder, so a DeviceGuard must exist. With the default version
// the name is "Textrussian1.4.t"; the default matches the version DeviceGuard sets.
std::filesystem::path CacheFile(const std::string& version = "1.4") {
    return engine::Device::Current().CachePath() / "CachedText" / ("Textrussian" + version + ".t");
}

// A file that does not exist gives an empty string, so this can be polled before the file is
// written. Binary mode keeps the bytes exactly as stored.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Frames of the manual clock, with a little real time between them so that the loopback
// transfer can make progress; gives up after `max_frames`.
bool StepUntil(LocalizationWorld& w, const std::function<bool()>& done, int max_frames = 3000) {
    // The condition is tested before each frame, so one that already holds costs no frame, and one
    // that never holds runs exactly `max_frames` frames. The default of 3000 allows at least 6
    // seconds of real time.
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        w.k.world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last frame of the loop may have met the condition, so it is tested once more.
    return done();
}

// Same sequence as LocalizationWorld::Start, but it waits with the StepUntil above, whose pauses
// let a real transfer finish.
bool StartToMenu(LocalizationWorld& w) {
    if (!w.k.world.Start(std::string(SceneLoaderBase::zero_scene))) return false;
    w.k.world.Step();
    // Both parts are needed: "not loading" can also hold while "InitScene" is still active, before
    // the transition has begun.
    return StepUntil(w, [&] { return !SceneLoaderBase::IsLoadingLevel() && w.k.ActiveScene() == "Menu"; });
}

struct DownloadTest : ::testing::Test {
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body.
        ASSERT_TRUE(server.running());
        // A table cached by an earlier test would be read instead of requested, and the request
        // counts would be wrong.
        std::filesystem::remove_all(engine::Device::Current().CachePath() / "CachedText");
        device->language = Locale("ru_RU.UTF-8");
    }
    // Members are built in this order and destroyed in reverse, so the device is in place before
    // SetUp uses it and outlives the worlds, which are locals of the test bodies.
    DeviceGuard device;
    LocalHttpServer server;
};

TEST_F(DownloadTest, ATableIsDownloadedWhileFramesRunCachedAndReadOfflineNextTime) {
    server.Set(kTablePath, {200, kRussian});
    // Set before the world starts, so the answer cannot slip in before the checks on the waiting
    // state. A held request is still counted.
    server.Hold(true);
    {
        LocalizationWorld w(DownloadSettings(server));
        // StartToMenu would not do here: "Menu" cannot open until the answer is released.
        ASSERT_TRUE(w.k.world.Start(std::string(SceneLoaderBase::zero_scene)));
        ASSERT_TRUE(StepUntil(w, [&] { return server.Requests(kTablePath) == 1; }));
        const auto frame = w.k.engine().time().FrameCount();
        // The condition is never true, so this runs exactly 30 frames, and its result is of no
        // interest.
        StepUntil(w, [] { return false; }, 30);
        EXPECT_EQ(w.k.engine().time().FrameCount(), frame + 30) << "frames go on while the answer is held back";
        EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel()) << "the first transition waits for the table";
        EXPECT_EQ(w.k.ActiveScene(), "InitScene");

        server.Hold(false);
        ASSERT_TRUE(StepUntil(w, [&] { return !SceneLoaderBase::IsLoadingLevel() && w.k.ActiveScene() == "Menu"; }));
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть (из сети)");
        // The cache file may appear a few frames after the table is in use, hence the wait of up
        // to 10 frames.
        ASSERT_TRUE(StepUntil(w, [] { return std::filesystem::exists(CacheFile()); }, 10));
        EXPECT_EQ(ReadFile(CacheFile()), kRussian);
        EXPECT_EQ(w.Problems(), 0);
    }
    {
        // If the server were asked now it would answer 500 and the text would fall back to "Play".
        // The downloaded string can therefore only come from the file written in the first block.
        server.Set(kTablePath, {500, "down"});
        LocalizationWorld offline(DownloadSettings(server));
        ASSERT_TRUE(StartToMenu(offline));
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть (из сети)");
        EXPECT_EQ(server.Requests(kTablePath), 1) << "the cached copy is read, nothing is asked";
    }
    {
        // The version is part of the file name, so the lookup moves from "Textrussian1.4.t" to
        // "Textrussian1.5.t", which does not exist yet.
        device->version = "1.5";
        server.Set(kTablePath, {200, R"({"data": [{"key": "play_btn", "text": "Играть 1.5"}]})"});
        LocalizationWorld upgraded(DownloadSettings(server));
        ASSERT_TRUE(StartToMenu(upgraded));
        EXPECT_EQ(server.Requests(kTablePath), 2) << "a new version does not read the old copy";
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть 1.5");
    }
}

TEST_F(DownloadTest, ATruncatedCacheIsDeletedAndTheTableDownloadedAgain) {
    server.Set(kTablePath, {200, kRussian});
    // SetUp removed the folder, and an ofstream does not create missing folders.
    std::filesystem::create_directories(CacheFile().parent_path());
    // The temporary stream is closed at the end of the statement, so the half table is on disk
    // before the world starts.
    std::ofstream(CacheFile()) << kRussian.substr(0, kRussian.size() / 2);

    LocalizationWorld w(DownloadSettings(server));
    ASSERT_TRUE(StartToMenu(w));
    EXPECT_EQ(server.Requests(kTablePath), 1);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть (из сети)");
    // Waits for the content, not for the file to exist, because the cut file was already there
    // under the same name.
    ASSERT_TRUE(StepUntil(w, [] { return ReadFile(CacheFile()) == kRussian; }, 10));
    EXPECT_EQ(w.Problems(), 0);
}

TEST_F(DownloadTest, AFailedDownloadFallsBackToTheShippedMainTableAndCachesNothing) {
    struct Case {
        const char* what;
        LocalHttpServer::Reply reply;
    };
    // Three of the five answer with status 200 and a complete transfer, so the body must be parsed
    // before the download counts as good. The half table is the first 20 bytes, which end inside
    // the first key's name.
    const Case cases[] = {
        {"not found", {404, "<html>Not Found</html>", "text/html"}},
        {"an error page with status 200", {200, "<html><body>Service unavailable</body></html>", "text/html"}},
        {"an empty answer", {200, ""}},
        {"a dropped connection", {200, kRussian, "application/json", true}},
        {"half a table", {200, kRussian.substr(0, 20)}},
    };
    // Every case starts with no cache file, because the previous one checked that none was
    // written; otherwise the file would be read and the server not asked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Set(kTablePath, c.reply);
        LocalizationWorld w(DownloadSettings(server));
        ASSERT_TRUE(StartToMenu(w));
        // The chosen language and the language of the loaded text are separate: the player's
        // choice stays Russian while the strings are English.
        EXPECT_EQ(Languages::GetLanguage(), Language::Russian);
        EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
        EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
        EXPECT_EQ(w.Count(engine::LogLevel::Warning, "Kelmo Localization ► Text file for Russian not found !"), 1);
        EXPECT_EQ(w.Problems(), 1) << "that warning is the only one";
        // A cache write can come after "Menu" has opened, so a few more frames pass before the
        // file's absence is checked.
        StepUntil(w, [] { return false; }, 5);
        EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    }
}

TEST_F(DownloadTest, ATableThatArrivesAfterTheNextSwitchIsDropped) {
    // Replaces the fixture's Russian, so the Russian table is first asked for by the switch below
    // and not by start-up.
    device->language = Locale("en_US.UTF-8");
    server.Set(kTablePath, {200, kRussian});
    LocalizationWorld w(DownloadSettings(server));
    ASSERT_TRUE(StartToMenu(w));
    server.Hold(true);
    Languages::SetLanguage(Language::Russian);
    // The request must have reached the server before the language changes back, or there would be
    // no late answer to drop.
    ASSERT_TRUE(StepUntil(w, [&] { return server.Requests(kTablePath) == 1; }));
    Languages::SetLanguage(Language::English);  // shipped: installed at once
    server.Hold(false);
    // 200 frames give the released answer at least 0.4 seconds to arrive. Had it been installed,
    // the two checks below would see Russian.
    StepUntil(w, [] { return false; }, 200);
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
}

TEST_F(DownloadTest, AServerThatIsGoneFallsBackToo) {
    // DownloadSettings is not used, since it would point at the fixture's server, which is
    // running.
    Kelmo::KelmoSettingsData s = GameSettings();
    {
        LocalHttpServer closed;  // its port is free again once it is gone
        s.localized_text_path.prefix = closed.Url("/orvik/LanguageText/Text");
    }
    LocalizationWorld w(s);
    ASSERT_TRUE(StartToMenu(w));
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Play");
    EXPECT_EQ(w.Problems(), 1);
}

TEST_F(DownloadTest, ATransferThatNeverAnswersTimesOut) {
    // The last flag makes the server leave the request unanswered, so only the client's timeout
    // can end it.
    server.Set(kTablePath, {200, kRussian, "application/json", false, true});
    TextDownload::Options options;
    options.timeout_seconds = 1;
    TextDownload download(server.Url(kTablePath), options);
    // No world runs here, so the loop itself drives the transfer through Poll. It allows at least
    // 10 seconds, well above the 1 second timeout, and cannot hang.
    for (int i = 0; i < 1000 && !download.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(download.done());
    EXPECT_FALSE(download.ok());
    // Leaves out the first letter so that "Timeout" and "timeout" both match.
    EXPECT_NE(download.error().find("imeout"), std::string::npos) << download.error();
    EXPECT_TRUE(download.body().empty());
}

TEST(TextDownloadAddresses, OnlyHttpsLeavesTheMachine) {
    struct Case {
        const char* url;
        bool loopback_http;
    };
    // The whole host must match: "127.0.0.1.example.org" merely begins like the loopback address.
    // The https row is false because the question is about plain http, and the short form "127.1"
    // is not accepted either.
    const Case cases[] = {{"http://127.0.0.1:8080/t", true}, {"http://localhost/t", true},
                          {"http://[::1]:9/t", true},        {"http://127.0.0.1.example.org/t", false},
                          {"http://example.org/t", false},   {"https://127.0.0.1/t", false},
                          {"http://127.1/t", false}};
    for (const Case& c : cases) EXPECT_EQ(TextDownload::IsLoopbackHttp(c.url), c.loopback_http) << c.url;
    TextDownload refused("http://example.org/Textrussian.json");
    // A refused address is finished at the first Poll, with the reason in error().
    EXPECT_TRUE(refused.Poll());
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(TextDownload::MayFetch("https://example.org/t"));

    // The shipped game speaks no plain http at all, not even to this machine.
    TextDownload::AllowLoopbackHttp(false);
    EXPECT_FALSE(TextDownload::MayFetch("http://127.0.0.1:8080/t"));
    TextDownload local("http://127.0.0.1:9/Textrussian.json");
    EXPECT_TRUE(local.Poll());
    EXPECT_NE(local.error().find("only https addresses are fetched"), std::string::npos) << local.error();
    // The switch is shared by the whole program, and the other download tests need it on. The
    // checks above are EXPECTs, so a failing one still lets this line run.
    TextDownload::AllowLoopbackHttp(true);
    EXPECT_TRUE(TextDownload::MayFetch("http://127.0.0.1:8080/t"));
}

}  // namespace
