#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace legion {

class ParticleEffect;

// Steps every enabled particle effect on an active object in the animation phase, in game
// time, and hands out seeds to effects that name none, in a fixed sequence.
class ParticleSimulation : public EngineModule {
public:
    void Animate(float dt) override;

    // Called by effects as they are switched on and off.
    void AddEffect(ParticleEffect& effect);
    void RemoveEffect(ParticleEffect& effect);
    const std::vector<Ref<ParticleEffect>>& Effects() const { return effects; }

    uint32_t NextSeed();
    // Restarts the seed sequence; headless runs call it with their own seed.
    void SetSeedBase(uint32_t base) { nextSeed = base; }

private:
    std::vector<Ref<ParticleEffect>> effects;
    uint32_t nextSeed = 1;
};

}  // namespace legion
