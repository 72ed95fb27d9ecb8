/*
 * Spawns particle bursts in a world with a null device and follows their pieces from emission to
 * the end of their life. Spawn() configures a burst on an inactive object and then activates it,
 * so the pieces exist as soon as it returns. Tests then either read the particles directly,
 * advance the world's clock, or ask for the instance data that would be drawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/particle_burst.h"
#include "render_fixture.h"

using engine::ParticleBurst;
using math::Vec3;

namespace {

struct ParticleTest : ::testing::Test {
    render_test::NullWorld w;
    ParticleBurst* Spawn(std::function<void(ParticleBurst&)> setup) {
        // Set up before it is enabled: a burst emits when enabled.
        engine::GameObject* go = w.e.CreateGameObject("Debris");
        // AddComponent() on an active object would enable the burst with its default values,
        // before setup has run.
        go->SetActive(false);
        go->transform().SetPosition({0, 10, 0});
        auto* burst = go->AddComponent<ParticleBurst>();
        setup(*burst);
        go->SetActive(true);
        return burst;
    }
};

TEST_F(ParticleTest, ABurstFliesInsideItsConeFallsAndIsGoneAfterItsLifetime) {
    render_test::AddCamera(w.e, {0, 10, -20}, {});
    ParticleBurst* burst = Spawn([](ParticleBurst& b) {
        b.count = 40;
        b.spreadAngle = 30;
        b.direction = {1, 0, 0};
        b.lifetime = 1;
        b.lifetimeJitter = 0.2f;
    });
    ASSERT_EQ(burst->particles().size(), 40u);
    for (const engine::Particle& p : burst->particles()) {
        // The limit is measured from the direction itself, so the cone may be up to 60 degrees
        // across; the extra 0.01 allows for rounding.
        EXPECT_LE(Vec3::Angle(p.velocity, {1, 0, 0}), 30.01f);
        EXPECT_GE(p.velocity.Length(), burst->minSpeed - 1e-4f);
        EXPECT_LE(p.velocity.Length(), burst->maxSpeed + 1e-4f);
        // No frame has run yet, so each piece is still at the object's position.
        EXPECT_EQ(p.position, Vec3(0, 10, 0));
    }
    EXPECT_EQ(w.Frame().draw_calls, 1) << "all pieces in one draw";
    w.world.Advance(0.5f);
    float lowest_fall = 0;
    // Takes the greatest drop below the starting height of 10, because pieces thrown upwards
    // within the cone need not have fallen as far.
    for (const engine::Particle& p : burst->particles()) lowest_fall = std::max(lowest_fall, 10 - p.position.y);
    EXPECT_GT(lowest_fall, 0.5f) << "gravity pulls them down";
    w.world.Advance(0.75f);  // past 1.2 s, the longest life
    EXPECT_FALSE(burst->IsAlive());
    EXPECT_EQ(w.Frame().draw_calls, 0);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameBurst) {
    // Both bursts live in the same world, so a random sequence shared between them would give the
    // second one other velocities.
    auto setup = [](ParticleBurst& b) { b.seed = 7; };
    ParticleBurst* a = Spawn(setup);
    ParticleBurst* b = Spawn(setup);
    ASSERT_EQ(a->particles().size(), b->particles().size());
    for (std::size_t i = 0; i < a->particles().size(); ++i) EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
}

TEST_F(ParticleTest, TheQualityPresetCapsLivePieces) {
    // The level has to be set before Spawn(), which already emits.
    w.render->quality().SetLevel(0);
    const int cap = engine::QualitySettings::Presets()[0].max_particles;
    ParticleBurst* burst = Spawn([&](ParticleBurst& b) { b.count = cap + 50; });
    EXPECT_EQ(static_cast<int>(burst->particles().size()), cap);
    // The cap counts live pieces, not pieces per call: the burst is full, so these 10 add nothing.
    burst->Emit(10);
    EXPECT_EQ(static_cast<int>(burst->particles().size()), cap);
}

TEST_F(ParticleTest, ABurstCanRemoveItsObjectWhenItsLastPieceIsGone) {
    ParticleBurst* burst = Spawn([](ParticleBurst& b) {
        b.destroyWhenDone = true;
        b.lifetime = 0.2f;
        b.lifetimeJitter = 0;
    });
    // The Ref can still be asked after the object is destroyed, when the burst pointer may no
    // longer be used.
    engine::Ref<engine::GameObject> object = &burst->gameObject();
    w.world.Advance(0.1f);
    EXPECT_TRUE(object);
    // 0.3 s in total is past the 0.2 s life, which is the same for each piece without jitter.
    w.world.Advance(0.2f);
    EXPECT_FALSE(object);
}

TEST_F(ParticleTest, QuadsTurnToTheCameraAndCubesKeepTheirSpin) {
    ParticleBurst* burst = Spawn([](ParticleBurst& b) {
        b.shape = engine::ParticleShape::Quad;
        b.count = 3;
        // Without shrinking, the expected scale is simply the burst's size.
        b.shrink = false;
    });
    const math::Quat camera = math::Quat::Euler(10, 40, 0);
    std::vector<engine::InstanceData> out;
    burst->BuildInstances(camera, out);
    ASSERT_EQ(out.size(), 3u);
    const math::Mat4 expected = math::Mat4::TRS(burst->particles()[0].position, camera, Vec3::One() * burst->size);
    EXPECT_EQ(out[0].model, expected);
    burst->shape = engine::ParticleShape::Cube;
    // Emptied so that out[0] can only come from the second call.
    out.clear();
    burst->BuildInstances(camera, out);
    EXPECT_EQ(out[0].model, math::Mat4::TRS(burst->particles()[0].position, burst->particles()[0].rotation, Vec3::One() * burst->size));
}

}  // namespace
