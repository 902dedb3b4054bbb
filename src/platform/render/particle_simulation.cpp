/*
 * Steps the registered particle effects, keeps their list free of duplicates and deals out seeds.
 */
#include "platform/render/particle_simulation.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/render/particle_effect.h"
#include "platform/core/scene_object.h"

namespace legion {

void ParticleSimulation::AddEffect(ParticleEffect& effect) {
    const Ref<ParticleEffect> ref(&effect);
    if (std::find(effects.begin(), effects.end(), ref) == effects.end()) effects.push_back(ref);
}

void ParticleSimulation::RemoveEffect(ParticleEffect& effect) {
    const Ref<ParticleEffect> ref(&effect);
    effects.erase(std::remove(effects.begin(), effects.end(), ref), effects.end());
}

uint32_t ParticleSimulation::NextSeed() {
    // The counter wraps to 0 after 4294967295 and goes on from 1, since a seed of 0 in an effect
    // means that it names none.
    const uint32_t seed = nextSeed++;
    if (nextSeed == 0) nextSeed = 1;
    return seed;
}

void ParticleSimulation::Animate(float dt) {
    for (const Ref<ParticleEffect>& ref : effects) {
        ParticleEffect* effect = ref.Get();
        if (!effect) continue;
        effect->Simulate(dt);
        // An effect that has not played yet also has no particles, so HasPlayed keeps its object
        // from being destroyed early.
        if (effect->destroyWhenDone && effect->HasPlayed() && !effect->IsAlive()) {
            Destroy(effect->GetSceneObject());
        }
    }
}

}  // namespace legion
