#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class ObjectTemplate;
class Projectile;

// Projectiles kept for the next throw instead of made anew, so that a long fight's volleys
// allocate nothing. Throws make fresh copies, and spent ones (a stray at the end of its flight,
// one removed on its hit) are removed, until kInPlay of one template are about at once; from then
// on a spent one waits here, hidden, for the next throw, and when none waits the one thrown
// longest ago that has stopped (stuck in the ground, a wall or a soldier) is taken back from
// where it sticks; only when every one is still in flight is another made. The pool lives among
// the spawned objects, so a level's end clears it with everything else it spawned; each
// projectile it hands out knows it.
class ProjectilePool : public Component {
public:
    // More than a catalogue level throws of one kind (94 pila at most, 30 arrows), so that every
    // stuck one stays put there.
    static constexpr size_t kInPlay = 128;

    // A projectile of the template, lying still and ready for SetUpCurve: a spent or stopped one,
    // or a fresh copy. Null when the template's root has no Projectile (the copy is removed).
    static Projectile* Take(Engine& engine, const std::shared_ptr<const ObjectTemplate>& source);
    // The pool among the spawned objects (or, with nobody to own them, among the active scene's
    // roots), or null before the first throw.
    static ProjectilePool* Find(Engine& engine);

    // Whether a spent projectile waits here for the next throw rather than going.
    bool Keeps(const Projectile& projectile) const;
    // Spent and kept: hidden here until the next throw.
    void GiveBack(Projectile& projectile);
    // Spent and going: no longer counted among those out.
    void Forget(Projectile& projectile);
    // Whether a flown path is kept for the next throw rather than removed.
    bool AtLimit(const ObjectTemplate& source) const;

    size_t OutCount(const ObjectTemplate& source) const;
    size_t SpareCount(const ObjectTemplate& source) const;

private:
    LEGION_REGISTRY_ACCESS(ProjectilePool);

    struct Kind {
        const ObjectTemplate* source = nullptr;
        std::vector<Ref<Projectile>> out;    // in the order they were thrown
        std::vector<Ref<Projectile>> spare;  // hidden, ready
    };

    Kind& KindOf(const ObjectTemplate& source);
    const Kind* FindKind(const ObjectTemplate& source) const;
    Projectile* TakeFrom(Kind& kind, const std::shared_ptr<const ObjectTemplate>& source);
    Projectile* ReclaimStopped(Kind& kind);

    std::vector<Kind> kinds;
};

}  // namespace legion
