/*
 * Drives particle effects through whole engine ticks and checks what they emit, how particles age
 * and move, and when an effect counts as playing, alive or done. Tests set an effect's public
 * fields after adding it and before the first tick, since that tick already emits. Frame lengths
 * are picked so that the moment of a burst, a death or a cycle's end can be worked out from the
 * sum of the ticks.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/render/particle_effect.h"
#include "platform/render/particle_simulation.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ParticleTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");

    // A confetti-like effect: a burst and a stream, spread, falling, with random speeds and colours.
    ParticleEffect& Confetti(int seed) {
        auto& fx = scene.CreateObject("fx").AddComponent<ParticleEffect>();
        fx.seed = seed;
        fx.rate = 30;
        fx.burstCount = 20;
        fx.spreadAngle = 60;
        fx.speedJitter = 0.5f;
        fx.lifetimeJitter = 0.3f;
        fx.emitRadius = 0.5f;
        fx.startColor = {1, 0, 0, 1};
        fx.startColorAlt = {0, 0, 1, 1};
        fx.gravity = {0, -9.81f, 0};
        return fx;
    }

    // The default 90 frames are 1.5 seconds. Particles are copied out before the object is
    // destroyed, so the result outlives the effect, and the last tick comes before another run
    // creates its own object.
    std::vector<Particle> Run(int seed, int frames = 90) {
        ParticleEffect& fx = Confetti(seed);
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
        std::vector<Particle> result = fx.Particles();
        Destroy(fx.GetSceneObject());
        engine.Tick(kFrame);
        return result;
    }
};

// Compares exactly and in order, without tolerance, because a repeated seed must reproduce
// identical floats. Size is not compared.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].color != b[i].color ||
            a[i].age != b[i].age) {
            return false;
        }
    }
    return true;
}

TEST_F(ParticleTest, OneSeedGivesTheSameRunEveryTime) {
    const auto first = Run(7);
    const auto second = Run(7);
    // Two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Same(first, second));
    EXPECT_FALSE(Same(first, Run(8)));
}

TEST_F(ParticleTest, EffectsWithoutASeedDrawFromTheEngineSequence) {
    // A seed of 0 means the effect takes its seed from the engine, starting at this base. The
    // second run gets a different one; setting the base again starts the sequence over.
    engine.Particles().SetSeedBase(100);
    const auto a = Run(0);
    const auto b = Run(0);
    EXPECT_FALSE(Same(a, b)) << "two effects of one run look different";
    engine.Particles().SetSeedBase(100);
    EXPECT_TRUE(Same(a, Run(0))) << "a new run with the same base repeats them";
}

TEST_F(ParticleTest, OneShotBurstsOnceThenDiesOut) {
    auto& fx = scene.CreateObject("boom").AddComponent<ParticleEffect>();
    fx.looping = false;
    fx.duration = 0.2f;
    fx.rate = 0;
    fx.burstCount = 12;
    fx.startLifetime = 0.5f;
    engine.Tick(kFrame);
    EXPECT_EQ(fx.Particles().size(), 12u);
    EXPECT_TRUE(fx.IsPlaying());
    // With the first tick this makes 13 frames, about 0.217 s: past the 0.2 s duration but short
    // of the 0.5 s lifetime, so emission has ended while all 12 particles remain.
    for (int i = 0; i < 12; ++i) engine.Tick(kFrame);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.IsAlive()) << "particles still in flight";
    EXPECT_EQ(fx.Particles().size(), 12u);
    // Now 43 frames, about 0.72 s, so the particles have outlived their 0.5 s.
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_FALSE(fx.IsAlive());
}

TEST_F(ParticleTest, LoopingRepeatsTheBurstEveryCycle) {
    auto& fx = scene.CreateObject("fire").AddComponent<ParticleEffect>();
    // Bursts fall at 0.25 s and 0.75 s. The ticks end at 0.3, 0.6 and 0.8 s, which gives 5, 5 and
    // 10 particles; the lifetime of 10 s keeps the first ones in the count.
    fx.duration = 0.5f;
    fx.rate = 0;
    fx.burstCount = 5;
    fx.burstTime = 0.25f;
    fx.startLifetime = 10;
    // A long frame crossing a cycle's end still gets both bursts it spans.
    engine.Tick(0.3f);
    EXPECT_EQ(fx.Particles().size(), 5u);
    engine.Tick(0.3f);
    EXPECT_EQ(fx.Particles().size(), 5u);
    engine.Tick(0.2f);
    EXPECT_EQ(fx.Particles().size(), 10u);
    EXPECT_TRUE(fx.IsPlaying());
}

TEST_F(ParticleTest, RateEmitsEvenlyAndTheCapHolds) {
    auto& fx = scene.CreateObject("smoke").AddComponent<ParticleEffect>();
    fx.rate = 60;
    fx.startLifetime = 100;
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    // Half a second at 60 per second is 30; one either way is allowed for rounding in the summed
    // frame times.
    EXPECT_NEAR(static_cast<int>(fx.Particles().size()), 30, 1);
    fx.maxParticles = 40;
    // Another second would bring the total near 90, and none die within their 100 s, so the cap
    // alone holds it at 40.
    for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
    EXPECT_EQ(fx.Particles().size(), 40u);
}

TEST_F(ParticleTest, ParticlesFlyInsideTheConeAndFall) {
    auto& fx = scene.CreateObject("spray").AddComponent<ParticleEffect>();
    fx.GetTransform().SetEulerAngles({0, 90, 0});  // object +y stays up; direction is +z, now world +x
    fx.direction = {0, 0, 1};
    fx.spreadAngle = 20;
    fx.rate = 0;
    fx.burstCount = 50;
    fx.startSpeed = 4;
    fx.gravity = {0, -10, 0};
    engine.Tick(kFrame);
    for (const Particle& p : fx.Particles()) {
        // The dot product of unit vectors is the cosine of the angle between them, so a value of
        // at least cos 20 puts the particle within 20 degrees of the axis. The spread is thus
        // measured from the axis, not across the whole cone.
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(1, 0, 0)), std::cos(glm::radians(20.0f)) - 1e-4f);
        // The speed is still exactly 4 after the tick of birth, so gravity has not yet acted on
        // new particles.
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
    }
    const float vy = fx.Particles()[0].velocity.y;
    engine.Tick(0.1f);
    // Gravity of -10 over 0.1 s takes 1.0 off the vertical speed.
    EXPECT_NEAR(fx.Particles()[0].velocity.y, vy - 1.0f, 1e-4f);
}

TEST_F(ParticleTest, ColourAndSizeChangeOverLife) {
    auto& fx = scene.CreateObject("spark").AddComponent<ParticleEffect>();
    fx.rate = 0;
    fx.burstCount = 1;
    fx.startLifetime = 1;
    fx.startSize = 2;
    // Equal start colours remove the random choice between them, so the first colour can be
    // compared exactly.
    fx.startColor = fx.startColorAlt = {1, 0.5f, 0, 1};
    fx.colorOverLifeEnd = {1, 1, 1, 0};
    fx.sizeOverLifeEnd = 0;
    engine.Tick(kFrame);
    ASSERT_EQ(fx.Particles().size(), 1u);
    EXPECT_EQ(fx.Particles()[0].color, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(fx.Particles()[0].size, 2.0f);
    // Particles show their start values on the tick that creates them, so these two ticks bring
    // the age to 0.5 of a lifetime of 1: alpha goes from 1 halfway to 0, and size from 2 halfway
    // to 0.
    engine.Tick(0.25f);
    engine.Tick(0.25f);
    EXPECT_NEAR(fx.Particles()[0].color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(fx.Particles()[0].size, 1.0f, 1e-5f);
}

TEST_F(ParticleTest, StopKeepsParticlesInFlightUnlessCleared) {
    auto& fx = scene.CreateObject("fx").AddComponent<ParticleEffect>();
    fx.rate = 60;
    engine.Tick(0.1f);
    const size_t count = fx.Particles().size();
    ASSERT_GT(count, 0u);
    fx.Stop();
    engine.Tick(kFrame);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_EQ(fx.Particles().size(), count);
    fx.Stop(true);
    EXPECT_FALSE(fx.IsAlive());
}

TEST_F(ParticleTest, EffectThatWaitsForPlayStaysAliveUntilPlayed) {
    auto& fx = scene.CreateObject("confetti").AddComponent<ParticleEffect>();
    // An effect that has not been played has no particles and is not playing, just like a finished
    // one. The ten idle frames, longer than its 0.1 s duration, check that destroyWhenDone tells
    // the two apart.
    fx.playOnEnable = false;
    fx.destroyWhenDone = true;
    fx.looping = false;
    fx.duration = 0.1f;
    fx.burstCount = 3;
    fx.startLifetime = 0.1f;
    // Turns false once the object is destroyed. After that fx refers to a dead component, so the
    // last check asks this reference instead.
    const Ref<SceneObject> object(&fx.GetSceneObject());
    for (int i = 0; i < 10; ++i) engine.Tick(kFrame);
    ASSERT_TRUE(object);
    EXPECT_TRUE(fx.Particles().empty());
    fx.Play();
    engine.Tick(kFrame);
    // The burst of 3 plus the whole particles the default rate yields in one frame; the cast drops
    // the fraction.
    EXPECT_EQ(fx.Particles().size(), 3u + static_cast<size_t>(fx.rate * kFrame));
    // 20 frames are 0.33 s, more than the 0.1 s of emission plus the 0.1 s lifetime.
    for (int i = 0; i < 20; ++i) engine.Tick(kFrame);
    EXPECT_FALSE(object) << "destroyed once played out";
}

TEST_F(ParticleTest, InactiveObjectsDoNotSimulate) {
    auto& fx = scene.CreateObject("fx").AddComponent<ParticleEffect>();
    fx.rate = 60;
    engine.Tick(0.1f);
    const auto before = fx.Particles();
    fx.GetSceneObject().SetActive(false);
    engine.Tick(0.1f);
    // Ages are compared too, so the particles must be frozen as well as kept.
    EXPECT_TRUE(Same(before, fx.Particles()));
}

}  // namespace
}  // namespace legion
