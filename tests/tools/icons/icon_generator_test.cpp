// orvik-icons' generator on OpenGL in an offscreen window: each kind of model comes out framed
// on a clear background in its own colours, a second run draws nothing and changes no byte, a
// lost or changed icon alone is drawn again (the same bytes as before), and twin models differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl33_device.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_gl_window.h"
#include "game/game_registration.h"
#include "game/items/item_catalogue.h"
#include "support/test_world.h"
#include "tools/icons/icon_generator.h"
#include "tools/icons/icon_jobs.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

namespace fs = std::filesystem;

struct Generator {
    std::shared_ptr<engine::SdlGlWindow> window;
    std::unique_ptr<testing_support::TestWorld> world;
    std::unique_ptr<icons::IconGenerator> generator;
    std::string error;
    fs::path folder = fs::path(testing_support::TestWorld::SandboxDir()) / "icons";

    Generator() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions wo;
        wo.width = wo.height = icons::kIconSize * icons::kSupersample;
        wo.hidden = true;
        wo.vsync = false;
        wo.resizable = false;
        window = engine::SdlGlWindow::Open(wo, error);
        auto device = window ? engine::GL33Device::Create(window, error) : nullptr;
        if (!device) return;
        world = std::make_unique<testing_support::TestWorld>();
        engine::Engine& e = world->engine();
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        e.screen().SetSize(w, h);
        auto* render = e.AddSubsystem<engine::RenderSystem>(std::move(device));
        e.AddSubsystem<engine::PhysicsWorld>();
        game::RegisterGame(e);
        world->RegisterScene("IconStage", [](engine::Engine&, engine::Scene&) {});
        world->Start("IconStage");
        generator = std::make_unique<icons::IconGenerator>(e, *render, world->clock());
        fs::remove_all(folder);
    }
    ~Generator() {
        generator.reset();
        world.reset();  // the device first, while the window's context lives
        window.reset();
    }
    bool ok() const { return generator != nullptr; }
    icons::GeneratorReport Run(const std::vector<std::string>& only) {
        engine::Engine::Scope scope(world->engine());
        return generator->Run(icons::CatalogueIconJobs(world->engine(), only), folder.string());
    }
    engine::Image Icon(const std::string& file) {
        auto img = engine::LoadPng((folder / file).string());
        return img ? img.value() : engine::Image{};
    }
    std::string Bytes(const std::string& file) {
        std::ifstream in(folder / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// The mean colour of the opaque pixels, and how many there are.
struct Coverage {
    int opaque = 0;
    float r = 0, g = 0, b = 0;
};
Coverage Measure(const engine::Image& img) {
    Coverage c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto p = img.GetPixel(x, y);
            if (p.a < 250) continue;
            ++c.opaque;
            c.r += p.r, c.g += p.g, c.b += p.b;
        }
    if (c.opaque) c.r /= c.opaque, c.g /= c.opaque, c.b /= c.opaque;
    return c;
}

enum class Tint { Red, Grey, Any };

TEST(IconGenerator, DrawsEachKindOnAClearBackgroundAndKeepsWhatIsUnchanged) {
    Generator g;
    if (!g.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << g.error;
    struct Case {
        const char* name;
        const char* file;
        Tint tint;
    };
    const Case cases[] = {
        {"M_Red", "M_Red.png", Tint::Red},           // a block in its material
        {"Apple", "Apple.png", Tint::Red},           // the red sphere with stem and leaf
        {"Barrel", "Barrel.png", Tint::Any},         // an object template
        {"VehicleCar30", "VehicleCar30.png", Tint::Any},  // a vehicle template
        {"AK47", "AK47.png", Tint::Any},             // a weapon model from the weapon table
        {"MechanismDoor", "MechanismDoor.png", Tint::Any},
        {"Icons/Shapes/x4x2x", "Shapes/x4x2x.png", Tint::Grey},  // a shape button's picture
    };
    std::vector<std::string> only;
    for (const Case& c : cases) only.push_back(c.name);
    const icons::GeneratorReport first = g.Run(only);
    EXPECT_EQ(first.rendered, static_cast<int>(std::size(cases)));
    EXPECT_EQ(first.failed, 0) << (first.errors.empty() ? "" : first.errors.front());

    std::map<std::string, std::string> bytes;
    for (const Case& c : cases) {
        const engine::Image icon = g.Icon(c.file);
        ASSERT_EQ(icon.width, icons::kIconSize) << c.name;
        ASSERT_EQ(icon.height, icons::kIconSize) << c.name;
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}}) EXPECT_EQ(icon.GetPixel(x, y).a, 0) << c.name;
        const Coverage cov = Measure(icon);
        // Framed to fill the picture, not a speck in it.
        EXPECT_GT(cov.opaque, 128 * 128 / 10) << c.name;
        if (c.tint == Tint::Red) {
            EXPECT_GT(cov.r, cov.g + 40) << c.name;
            EXPECT_GT(cov.r, cov.b + 40) << c.name;
        }
        if (c.tint == Tint::Grey) {
            EXPECT_NEAR(cov.r, cov.g, 12) << c.name;
            EXPECT_NEAR(cov.g, cov.b, 12) << c.name;
        }
        bytes[c.file] = g.Bytes(c.file);
    }

    const icons::GeneratorReport again = g.Run(only);
    EXPECT_EQ(again.rendered, 0);
    EXPECT_EQ(again.cached, static_cast<int>(std::size(cases)));
    for (const Case& c : cases) EXPECT_EQ(g.Bytes(c.file), bytes[c.file]) << c.name;

    // A lost file is drawn again, byte for byte the same; the others are left alone.
    fs::remove(g.folder / "Apple.png");
    const icons::GeneratorReport lost = g.Run(only);
    EXPECT_EQ(lost.rendered, 1);
    EXPECT_EQ(g.Bytes("Apple.png"), bytes["Apple.png"]);

    // A model that changed since the manifest was written is drawn again.
    {
        std::ifstream in(g.folder / icons::kManifestName);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto at = text.find("\tAK47.png");
        ASSERT_NE(at, std::string::npos);
        const auto line = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        text[line] = text[line] == '0' ? '1' : '0';
        std::ofstream(g.folder / icons::kManifestName, std::ios::trunc) << text;
    }
    EXPECT_EQ(g.Run(only).rendered, 1);
}

// Two names whose models come out alike, with no catalogue label between them, still get
// icons of their own.
TEST(IconGenerator, TwinModelsGetTheirInitials) {
    Generator g;
    if (!g.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << g.error;
    const icons::GeneratorReport report = g.Run({"Cow", "Duck"});
    ASSERT_EQ(report.rendered, 2);
    EXPECT_NE(g.Icon("Cow.png").rgba, g.Icon("Duck.png").rgba);
}

// A model the game does not have yet (a name outside the catalogue has none) gets no job, so
// the game keeps drawing that icon itself.
TEST(IconGenerator, NamesWithoutAModelGetNoJob) {
    Generator g;
    if (!g.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << g.error;
    engine::Engine::Scope scope(g.world->engine());
    EXPECT_TRUE(icons::CatalogueIconJobs(g.world->engine(), {"CreativeMenu", "NoSuchItem"}).empty());
}

// Every catalogue entry but the menu opener has a model to draw, so no icon is left to the
// game's drawn stand-in: the vehicles and objects find their templates under the names the
// catalogue gives them.
TEST(IconGenerator, EveryEntryWithAModelKindHasAJob) {
    Generator g;
    if (!g.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << g.error;
    engine::Engine::Scope scope(g.world->engine());
    std::set<std::string> jobs;
    for (const icons::IconJob& job : icons::CatalogueIconJobs(g.world->engine(), {})) jobs.insert(job.path);
    int checked = 0;
    for (const game::CatalogueEntry& entry : game::BuiltInItemCatalogue().entries) {
        if (entry.type == game::Item::ItemType::Other) continue;
        ++checked;
        EXPECT_TRUE(jobs.count("Icons/" + entry.name)) << entry.name;
    }
    EXPECT_GT(checked, 300);
}

}  // namespace
