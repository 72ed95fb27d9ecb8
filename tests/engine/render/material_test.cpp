/*
 * Exercises a material's typed property store, keyword set, texture tiling, shader names and
 * per-renderer copies, then the quality presets and their level. The material cases mostly work on
 * bare objects and read back what was set. The sharing case instead runs whole frames on the null
 * device, where the number of draw calls shows whether two renderers still count as having one
 * material. The quality cases compare neighbouring presets and follow one settings object through
 * a chain of level changes, so each of those steps depends on the level left by the one before.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "render_fixture.h"

using engine::Material;
using engine::MaterialShader;
using math::Color;

namespace {

TEST(Material, PropertiesKeepTheirTypesAndUnsetOnesGiveDefaults) {
    Material m(MaterialShader::SkyboxGradient, "Sky");
    // The main colour starts as opaque white, while a colour asked for by an unset name comes back
    // clear, so the two lookups have different defaults.
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_TopColor"), Color::Clear());
    EXPECT_EQ(m.GetFloat("_StarsExtinction"), 0);
    EXPECT_EQ(m.GetMatrix("sunMatrix"), math::Mat4::Identity());
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    // The getters above must not have created the property they failed to find.
    EXPECT_FALSE(m.HasProperty("_TopColor"));

    m.SetColor("_TopColor", Color::Blue());
    m.SetFloat("_StarsExtinction", 2);
    m.SetMatrix("sunMatrix", math::Mat4::Translate({1, 2, 3}));
    auto tex = std::make_shared<engine::Image>("T", 2, 2);
    m.SetTexture("_Clouds", tex);
    EXPECT_EQ(m.GetColor("_TopColor"), Color::Blue());
    EXPECT_EQ(m.GetFloat("_StarsExtinction"), 2);
    EXPECT_EQ(m.GetMatrix("sunMatrix").GetPosition(), math::Vec3(1, 2, 3));
    // Shared pointers compare by address, so this demands the very image that was set and not an
    // equal copy.
    EXPECT_EQ(m.GetTexture("_Clouds"), tex);
    // Asking for a property as another type gives that type's default, not a reinterpretation.
    EXPECT_EQ(m.GetFloat("_TopColor"), 0);
    EXPECT_EQ(m.GetColor("_StarsExtinction"), Color::Clear());
    // Overwriting may change the type.
    m.SetFloat("_TopColor", 5);
    EXPECT_EQ(m.GetFloat("_TopColor"), 5);
}

TEST(Material, KeywordsSwitchOnceEachAndCountAsChanges) {
    Material m;
    // The starting version is not assumed to be zero; only the difference from it is tested.
    const auto v0 = m.version();
    m.EnableKeyword("STARS_OFF");
    m.EnableKeyword("STARS_OFF");
    m.EnableKeyword("SUN_OFF");
    EXPECT_EQ(m.shaderKeywords().size(), 2u);
    EXPECT_TRUE(m.IsKeywordEnabled("STARS_OFF"));
    EXPECT_FALSE(m.IsKeywordEnabled("stars_off"));  // names are case-sensitive
    m.DisableKeyword("STARS_OFF");
    m.DisableKeyword("MOON_OFF");  // never on: nothing happens
    EXPECT_FALSE(m.IsKeywordEnabled("STARS_OFF"));
    // Five calls but three changes: STARS_OFF on, SUN_OFF on, STARS_OFF off. The repeated enable
    // and the disable of a keyword that was never on leave the version alone.
    EXPECT_EQ(m.version(), v0 + 3);
}

TEST(Material, TextureTilingAndOffsetShareOneProperty) {
    Material m;
    EXPECT_EQ(m.mainTextureScale(), math::Vec2(1, 1));
    // The offset is set before the scale on purpose of order: a scale setter that rewrote the
    // whole vector would lose it.
    m.SetMainTextureOffset({0.5f, 0.25f});
    m.SetMainTextureScale({4, 2});
    EXPECT_EQ(m.mainTextureScale(), math::Vec2(4, 2));
    EXPECT_EQ(m.mainTextureOffset(), math::Vec2(0.5f, 0.25f));
    // Scale sits in x and y, offset in z and w.
    EXPECT_EQ(m.GetVector("_MainTex_ST"), math::Vec4(4, 2, 0.5f, 0.25f));
}

TEST(Material, ShaderNamesReadBackAsTheyAreWritten) {
    for (MaterialShader s : {MaterialShader::Standard, MaterialShader::Unlit, MaterialShader::Transparent,
                             MaterialShader::SkyboxGradient}) {
        MaterialShader parsed = MaterialShader::Standard;
        ASSERT_TRUE(engine::ParseMaterialShader(engine::MaterialShaderName(s), parsed));
        EXPECT_EQ(parsed, s);
    }
    // Starts at something other than Standard, so a failed parse that wrote Standard into its
    // output would show.
    MaterialShader untouched = MaterialShader::Unlit;
    EXPECT_FALSE(engine::ParseMaterialShader("Skybox/Procedural", untouched));
    EXPECT_EQ(untouched, MaterialShader::Unlit);
}

TEST(Material, SharedMaterialDrawsItsRenderersTogetherUntilOneTakesItsOwn) {
    render_test::NullWorld w;
    render_test::AddCamera(w.e, {0, 0, -10}, {0, 0, 0});
    auto shared = render_test::Colored(Color::Green());
    auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Box());
    auto* a = render_test::AddMeshObject(w.e, mesh, shared, {0, 0, 0})->GetComponent<engine::MeshRenderer>();
    auto* b = render_test::AddMeshObject(w.e, mesh, shared, {1, 0, 0})->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(w.Frame().draw_calls, 1);  // one material, one batch

    // The first call to material() gives b a copy of its own; from then on the two renderers
    // differ in material and cannot share a batch.
    engine::Material& own = b->material();
    own.SetColor(Color::Red());
    EXPECT_EQ(own.name, "Material (Instance)");
    EXPECT_EQ(shared->color(), Color::Green());  // the shared one is untouched
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(&b->material(), &own);             // the copy is made once
    EXPECT_EQ(w.Frame().draw_calls, 2);

    // Assigning the shared material again replaces the copy, so the batch of two comes back.
    b->SetSharedMaterial(shared);
    EXPECT_EQ(w.Frame().draw_calls, 1);
}

TEST(QualitySettings, PresetsZeroTwoAndFiveExistWithNames) {
    EXPECT_EQ(engine::QualitySettings::kCount, 6);
    for (int level : {0, 2, 5}) EXPECT_FALSE(engine::QualitySettings::LevelName(level).empty()) << level;
    EXPECT_EQ(engine::QualitySettings::LevelName(6), "");
    EXPECT_EQ(engine::QualitySettings::LevelName(-1), "");
    // Higher presets never draw less.
    const auto& p = engine::QualitySettings::Presets();
    for (int i = 1; i < engine::QualitySettings::kCount; ++i) {
        EXPECT_GE(p[i].shadow_map_size, p[i - 1].shadow_map_size);
        EXPECT_GE(p[i].shadow_distance, p[i - 1].shadow_distance);
        // Preset 0 has no shadows, so this lets shadows switch on somewhere on the way up but not
        // off again.
        EXPECT_GE(p[i].shadows, p[i - 1].shadows);
    }
    EXPECT_FALSE(p[0].shadows);
}

TEST(QualitySettings, LevelsClampAndCostlyPartsCanWait) {
    engine::QualitySettings q(2);
    q.SetLevel(9);
    EXPECT_EQ(q.level(), 5);
    q.SetLevel(-3);
    EXPECT_EQ(q.level(), 0);
    q.DecreaseLevel();
    EXPECT_EQ(q.level(), 0);
    // With false, current() moves to preset 5 at once while expensive() stays at preset 0, the
    // level last applied in full, until ApplyExpensiveChanges() is called.
    q.SetLevel(5, false);
    EXPECT_EQ(q.current().name, engine::QualitySettings::LevelName(5));
    EXPECT_EQ(q.expensive().shadow_map_size, engine::QualitySettings::Presets()[0].shadow_map_size);
    q.ApplyExpensiveChanges();
    EXPECT_EQ(q.expensive().shadow_map_size, engine::QualitySettings::Presets()[5].shadow_map_size);
}

}  // namespace
