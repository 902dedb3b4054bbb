/*
 * Emits, moves and ages a pool of particles, with Simulate as the driver. Enabling the component
 * only enters it in the engine's particle simulation and marks a play as pending; the next
 * Simulate decides whether to start. Each Simulate first moves the particles in flight, then emits
 * new ones by rate and burst through Emit and Spawn. Random rolls all come from one generator,
 * which Play reseeds, so with a fixed seed the order of the rolls shapes the result.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/engine/engine.h"
#include "platform/render/particle_simulation.h"
#include "platform/reflect/registration.h"
#include "platform/core/transform.h"

namespace legion {

LEGION_REGISTER_COMPONENT(ParticleEffect) {
    type.Field("playOnEnable", &ParticleEffect::playOnEnable);
    type.Field("looping", &ParticleEffect::looping);
    type.Field("duration", &ParticleEffect::duration);
    type.Field("rate", &ParticleEffect::rate).Limits(0, ParticleEffect::rateLimit);
    type.Field("burstCount", &ParticleEffect::burstCount).Limits(0, ParticleEffect::particleLimit);
    type.Field("burstTime", &ParticleEffect::burstTime);
    type.Field("maxParticles", &ParticleEffect::maxParticles).Limits(0, ParticleEffect::particleLimit);
    type.Field("startLifetime", &ParticleEffect::startLifetime);
    type.Field("lifetimeJitter", &ParticleEffect::lifetimeJitter);
    type.Field("startSpeed", &ParticleEffect::startSpeed);
    type.Field("speedJitter", &ParticleEffect::speedJitter);
    type.Field("startSize", &ParticleEffect::startSize);
    type.Field("startColor", &ParticleEffect::startColor);
    type.Field("startColorAlt", &ParticleEffect::startColorAlt);
    type.Field("direction", &ParticleEffect::direction);
    type.Field("spreadAngle", &ParticleEffect::spreadAngle);
    type.Field("emitRadius", &ParticleEffect::emitRadius);
    type.Field("gravity", &ParticleEffect::gravity);
    type.Field("colorOverLifeStart", &ParticleEffect::colorOverLifeStart);
    type.Field("colorOverLifeEnd", &ParticleEffect::colorOverLifeEnd);
    type.Field("sizeOverLifeStart", &ParticleEffect::sizeOverLifeStart);
    type.Field("sizeOverLifeEnd", &ParticleEffect::sizeOverLifeEnd);
    type.Field("worldSpace", &ParticleEffect::worldSpace);
    type.Field("seed", &ParticleEffect::seed);
    type.Field("destroyWhenDone", &ParticleEffect::destroyWhenDone);
    type.Field("material", &ParticleEffect::material);
    type.Method("Play", &ParticleEffect::Play);
    type.Method("Stop", &ParticleEffect::Stop);  // true also clears the particles in flight
    type.Method("Clear", &ParticleEffect::Clear);
    type.Method("Emit", &ParticleEffect::Emit);
}

namespace {
constexpr float kPi = 3.14159265358979f;
// Keeps the cycle loop in Simulate moving: with a zero-length cycle each step would be zero and a
// looping effect would never use up its frame.
constexpr float kShortestCycle = 0.01f;

float Jittered(float value, float jitter, float roll) { return value * (1.0f + jitter * (2.0f * roll - 1.0f)); }

// How many particles an effect may hold, its field held to the limit.
size_t Capacity(int maxParticles) { return static_cast<size_t>(std::clamp(maxParticles, 0, ParticleEffect::particleLimit)); }
}  // namespace

void ParticleEffect::Dice::Seed(uint32_t value) {
    // Spread small neighbouring seeds apart; xorshift must never hold zero.
    state = (value ^ 0x9E3779B9u) * 2654435761u;
    if (state == 0) state = 1;
}

float ParticleEffect::Dice::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::Reseed() {
    // A seed of 0 asks the engine for a new one, so only nonzero seeds repeat the same sequence.
    const uint32_t value = seed != 0 ? static_cast<uint32_t>(seed) : GetEngine().Particles().NextSeed();
    dice.Seed(value);
}

void ParticleEffect::Play() {
    playPending = false;
    // Playing again while already playing must not restart the cycle or the random sequence.
    if (playing) return;
    Reseed();
    playing = true;
    hasPlayed = true;
    burstDone = false;
    cycleTime = 0.0f;
    emitCarry = 0.0f;
}

// Also cancels a play still pending from OnEnabled. Without clear, the particles in flight live
// out their time, since Simulate moves them before it looks at playing.
void ParticleEffect::Stop(bool clear) {
    playPending = false;
    playing = false;
    if (clear) Clear();
}

void ParticleEffect::Clear() { particles.clear(); }

void ParticleEffect::Emit(int count) {
    // Only what fits is made, so a huge count costs no more than a full pool.
    const size_t capacity = Capacity(maxParticles);
    // Lowering maxParticles can leave more particles than the capacity, and the unsigned
    // subtraction would then wrap to a huge number.
    const size_t room = capacity > particles.size() ? capacity - particles.size() : 0;
    const size_t made = std::min(static_cast<size_t>(std::max(count, 0)), room);
    for (size_t i = 0; i < made; ++i) Spawn();
}

void ParticleEffect::Spawn() {
    if (particles.size() >= Capacity(maxParticles)) return;

    // Inside the ball: a direction, then a radius weighted so the ball fills evenly.
    const float z = 2.0f * dice.Next() - 1.0f;
    const float around = 2.0f * kPi * dice.Next();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // Volume grows with the cube of the radius, hence the cube root: a roll of 0.5 lands at 0.79
    // of emitRadius, with half the volume inside it.
    const glm::vec3 offset =
        glm::vec3(ring * std::cos(around), z, ring * std::sin(around)) * (emitRadius * std::cbrt(dice.Next()));

    const glm::vec3 axis = glm::length2(direction) > 1e-12f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    const float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    // Rolling the cosine rather than the angle spreads headings evenly over the cone. The spread
    // is measured from the axis: 60 degrees gives cosines from 1 down to 0.5, and 180 covers every
    // direction.
    const float cosTheta = 1.0f - dice.Next() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * kPi * dice.Next();
    // Near the vertical the cross product with the y axis would shrink towards zero and could not
    // be normalized, so the x axis takes over.
    const glm::vec3 side = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const glm::vec3 other = glm::cross(axis, side);
    const glm::vec3 heading = side * (sinTheta * std::cos(phi)) + other * (sinTheta * std::sin(phi)) + axis * cosTheta;

    Particle p;
    p.velocity = heading * Jittered(startSpeed, speedJitter, dice.Next());
    // Age divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(Jittered(startLifetime, lifetimeJitter, dice.Next()), 0.001f);
    // One roll serves all the channels, so the colour lies on the line between the two start
    // colours.
    const float mix = dice.Next();
    p.startColor = startColor + (startColorAlt - startColor) * mix;
    p.position = offset;
    // World-space particles are placed and turned once, at birth, and do not follow the object
    // afterwards. The others stay in the object's own frame.
    if (worldSpace) {
        const Transform& t = GetTransform();
        const glm::quat rotation = t.Rotation();
        p.position = t.Position() + rotation * offset;
        p.velocity = rotation * p.velocity;
    }
    // A step of zero sets the first colour and size without ageing the particle.
    Age(p, 0.0f);
    particles.push_back(p);
}

void ParticleEffect::Age(Particle& p, float dt) const {
    p.age += dt;
    const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    p.color = p.startColor * (colorOverLifeStart + (colorOverLifeEnd - colorOverLifeStart) * life);
    p.size = startSize * (sizeOverLifeStart + (sizeOverLifeEnd - sizeOverLifeStart) * life);
}

void ParticleEffect::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    if (playPending) {
        playPending = false;
        if (playOnEnable) Play();
    }
    // Particles kept in the object's frame need gravity turned into that frame, or it would tilt
    // with the object.
    const glm::vec3 pull = worldSpace ? gravity : GetTransform().InverseTransformDirection(gravity);
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        // The last particle fills the gap, so the order is not kept; i stays put because the one
        // moved in has not been stepped yet.
        if (p.age + dt >= p.lifetime) {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        Age(p, dt);
        ++i;
    }
    if (!playing) return;

    // Walk the frame cycle by cycle, so a frame that crosses the end of a cycle still bursts on time.
    const float cycle = std::max(duration, kShortestCycle);
    float remaining = dt;
    // The body runs once even for a zero step, so a burst due at time 0 does not wait for time to
    // pass.
    do {
        const float step = std::min(remaining, cycle - cycleTime);
        // The fraction carries over between steps: a rate of 25 over 0.1 s gives 2.5, so 2 are
        // emitted and 0.5 is kept.
        emitCarry += std::clamp(rate, 0.0f, rateLimit) * step;
        // More than the pool holds would be dropped anyway; capping keeps the count a sane int.
        const int due = static_cast<int>(std::min(emitCarry, static_cast<float>(Capacity(maxParticles))));
        // Whatever a full pool could not take is dropped here instead of piling up for later
        // frames.
        emitCarry = std::min(emitCarry - static_cast<float>(due), 1.0f);
        Emit(due);
        cycleTime += step;
        remaining -= step;
        if (!burstDone && burstCount > 0 && cycleTime >= burstTime) {
            burstDone = true;
            Emit(burstCount);
        }
        if (cycleTime >= cycle) {
            if (!looping) {
                playing = false;
                return;
            }
            // The step was cut at the cycle's end and the rest of the frame is still in remaining,
            // so starting from zero loses no time.
            cycleTime = 0.0f;
            burstDone = false;
        }
    } while (remaining > 0.0f);
}

void ParticleEffect::OnEnabled() {
    particles.reserve(Capacity(maxParticles));
    GetEngine().Particles().AddEffect(*this);
    // Decided at the next step, so fields set right after the component is added still count.
    playPending = true;
}

// The particles and the playing state are kept, so an effect disabled while playing carries on
// when it is enabled again.
void ParticleEffect::OnDisabled() { GetEngine().Particles().RemoveEffect(*this); }

}  // namespace legion
