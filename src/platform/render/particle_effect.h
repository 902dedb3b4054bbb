#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/assets/material.h"

namespace legion {

// One particle as the renderer draws it: a camera-facing square of the given size.
struct Particle {
    glm::vec3 position{0.0f};  // world space, or the object's space when the effect is local
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    glm::vec4 color{1.0f};
    float size = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

// A particle effect simulated by the engine in game time: confetti, clash bursts, fire,
// smoke. It emits continuously at `rate` per second and `burstCount` at once `burstTime`
// seconds into each cycle of `duration` seconds; one-shot effects stop emitting after one
// cycle. Particles leave along `direction` (object space) spread over a cone, fall with
// `gravity` and change colour and size over their lives. Its own seeded generator makes
// every run of the same seed come out the same.
class ParticleEffect : public Component {
public:
    // What one effect may hold and make, whatever its fields say: a field past these is held to
    // them where particles are made, and the asset check reports it.
    static constexpr int particleLimit = 10000;
    static constexpr float rateLimit = 10000.0f;  // particles per second
    bool playOnEnable = true;                     // starts at the first step after being enabled
    bool looping = true;
    float duration = 5.0f;
    float rate = 10.0f;
    int burstCount = 0;
    float burstTime = 0.0f;
    int maxParticles = 1000;

    float startLifetime = 1.0f;
    float lifetimeJitter = 0.0f;  // share of the lifetime, either way
    float startSpeed = 5.0f;
    float speedJitter = 0.0f;  // share of the speed, either way
    float startSize = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 startColorAlt{1.0f};  // each particle starts somewhere between the two
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadAngle = 25.0f;  // half angle of the cone, degrees
    float emitRadius = 0.0f;    // particles start anywhere inside this ball
    glm::vec3 gravity{0.0f};    // acceleration, world units per second squared

    glm::vec4 colorOverLifeStart{1.0f};  // multiplies the start colour, at birth and at death
    glm::vec4 colorOverLifeEnd{1.0f};
    float sizeOverLifeStart = 1.0f;  // multiplies the start size
    float sizeOverLifeEnd = 1.0f;

    bool worldSpace = true;        // particles stay where they were born when the object moves
    int seed = 0;                  // 0: the engine hands out the next seed of its own sequence
    bool destroyWhenDone = false;  // destroys the object once played and no particle is left
    std::shared_ptr<Material> material;

    // Starts a cycle (and reseeds) unless already emitting.
    void Play();
    // Stops emitting; particles in flight live out their lives unless cleared.
    void Stop(bool clear = false);
    void Clear();
    // Emits count particles now, whether playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing; }
    // Playing, or particles still in flight.
    bool IsAlive() const { return playing || !particles.empty(); }
    bool HasPlayed() const { return hasPlayed; }
    float CycleTime() const { return cycleTime; }
    const std::vector<Particle>& Particles() const { return particles; }

    // Advances the effect by dt seconds; the particle simulation calls it every frame.
    void Simulate(float dt);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // A tiny xorshift generator of our own: std distributions differ between libraries.
    class Dice {
    public:
        void Seed(uint32_t value);
        float Next();  // [0, 1)
    private:
        uint32_t state = 1;
    };

    void Spawn();
    void Age(Particle& p, float dt) const;
    void Reseed();

    bool playing = false;
    bool playPending = false;
    bool hasPlayed = false;
    bool burstDone = false;
    float cycleTime = 0.0f;
    float emitCarry = 0.0f;
    Dice dice;
    std::vector<Particle> particles;
};

}  // namespace legion
