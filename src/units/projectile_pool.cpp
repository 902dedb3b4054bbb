/*
 * Reuses projectiles, with one Kind per template holding those out and those spare. Take finds or
 * makes the holder object, then tries a spare one, then a stopped one once enough are out, and
 * copies the template last; whichever it gets is rearmed before it is handed over. A projectile
 * that is done comes back through GiveBack if Keeps accepts it, and is otherwise struck off by
 * Forget. The lists hold Refs, so an entry may be empty when its projectile has been destroyed
 * elsewhere.
 */
#include "units/projectile_pool.h"

#include <algorithm>
#include <string>

#include "platform/animation/bezier_path.h"
#include "platform/assets/object_template.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "units/projectile.h"
#include "units/spawned_objects.h"

namespace legion {

LEGION_REGISTER_COMPONENT(ProjectilePool) {}

namespace {

const std::string kHolderName = "Projectile Pool";

}  // namespace

// The holder is looked up by name on every call, under the spawned objects' parent or else among
// the scene's roots, so no pointer to a pool outlives its scene here.
ProjectilePool* ProjectilePool::Find(Engine& engine) {
    SceneObject* spawned = SpawnedObjectsParent();
    Transform* under = spawned ? spawned->GetTransform().Find(kHolderName) : nullptr;
    SceneObject* holder = spawned ? (under ? &under->GetSceneObject() : nullptr) : engine.ActiveScene().FindRoot(kHolderName);
    return holder ? holder->GetComponent<ProjectilePool>() : nullptr;
}

Projectile* ProjectilePool::Take(Engine& engine, const std::shared_ptr<const ObjectTemplate>& source) {
    if (!source) return nullptr;
    ProjectilePool* pool = Find(engine);
    if (!pool) {
        SceneObject* spawned = SpawnedObjectsParent();
        SceneObject& holder = spawned ? spawned->CreateChild(kHolderName) : engine.ActiveScene().CreateObject(kHolderName);
        pool = &holder.AddComponent<ProjectilePool>();
    }
    return pool->TakeFrom(pool->KindOf(*source), source);
}

Projectile* ProjectilePool::TakeFrom(Kind& kind, const std::shared_ptr<const ObjectTemplate>& source) {
    Projectile* taken = nullptr;
    // Takes the spare returned last, dropping entries whose projectile has gone.
    while (!taken && !kind.spare.empty()) {
        taken = kind.spare.back().Get();
        kind.spare.pop_back();
    }
    if (taken) {
        taken->GetSceneObject().SetActive(true);
    } else if (kind.out.size() >= kInPlay) {
        // Gives null if all those out are still flying; a fresh copy is then made, so the limit
        // does not refuse a throw.
        taken = ReclaimStopped(kind);
    }
    if (!taken) {
        SceneObject& copy = source->CreateCopy(nullptr);
        taken = copy.GetComponent<Projectile>();
        if (!taken) {
            // The copy is already in the scene, so it has to be removed when it turns out to have
            // no Projectile.
            GetEngine().Destroy(copy);
            return nullptr;
        }
        taken->pool = source.get();
    }
    taken->keeper = this;
    taken->Rearm();
    // Added at the back, which keeps the list in order of launch; ReclaimStopped relies on that to
    // find the oldest first.
    kind.out.emplace_back(*taken);
    return taken;
}

// The oldest thrown that has stopped; the ones that are gone (with a soldier removed) drop out.
Projectile* ProjectilePool::ReclaimStopped(Kind& kind) {
    // Has to run before the loop, which uses each pointer without testing it.
    std::erase_if(kind.out, [](const Ref<Projectile>& p) { return !p; });
    for (auto it = kind.out.begin(); it != kind.out.end(); ++it) {
        Projectile* p = it->Get();
        if (p->IsFlying()) continue;
        // Taken off the list here because TakeFrom adds the reused one again at the back.
        kind.out.erase(it);
        // One whose path went before the limit was met cannot fly an arc again: a fresh copy
        // takes its place, so that in a long fight every one out keeps its path.
        if (p->hadPath && !p->ownPath) {
            GetEngine().Destroy(p->GetSceneObject());
            return nullptr;
        }
        return p;
    }
    return nullptr;
}

bool ProjectilePool::AtLimit(const ObjectTemplate& source) const {
    const Kind* kind = FindKind(source);
    // Counts entries, spare and out together. A template with no Kind yet is below the limit.
    return kind && kind->out.size() + kind->spare.size() >= kInPlay;
}

bool ProjectilePool::Keeps(const Projectile& projectile) const {
    // One whose path went with its flight could not fly an arc again.
    return projectile.pool && AtLimit(*projectile.pool) && (!projectile.hadPath || projectile.ownPath);
}

void ProjectilePool::Forget(Projectile& projectile) {
    if (!projectile.pool) return;
    Kind& kind = KindOf(*projectile.pool);
    const auto found =
        std::find_if(kind.out.begin(), kind.out.end(), [&](const Ref<Projectile>& p) { return p.Get() == &projectile; });
    if (found != kind.out.end()) kind.out.erase(found);
}

void ProjectilePool::GiveBack(Projectile& projectile) {
    // Comes first, so that the projectile is not listed as out and spare at once.
    Forget(projectile);
    // Brings the path home while the object is still active; the whole is then parked under the
    // holder and switched off.
    projectile.Rearm();
    SceneObject& object = projectile.GetSceneObject();
    object.SetParent(&GetSceneObject(), true);
    object.SetActive(false);
    KindOf(*projectile.pool).spare.emplace_back(projectile);
}

ProjectilePool::Kind& ProjectilePool::KindOf(const ObjectTemplate& source) {
    for (Kind& kind : kinds) {
        // Templates are told apart by address, so two with the same content have separate lists.
        if (kind.source == &source) return kind;
    }
    Kind& kind = kinds.emplace_back();
    kind.source = &source;
    // Room for all that may be out, so that a steady throw never grows a list.
    kind.out.reserve(kInPlay + 1);
    kind.spare.reserve(kInPlay + 1);
    // The spare ones wait here as children.
    GetSceneObject().ReserveChildren(kinds.size() * (kInPlay + 1));
    return kind;
}

const ProjectilePool::Kind* ProjectilePool::FindKind(const ObjectTemplate& source) const {
    for (const Kind& kind : kinds) {
        if (kind.source == &source) return &kind;
    }
    return nullptr;
}

// Leaves out entries whose projectile has gone, so it can be lower than the size AtLimit works
// with.
size_t ProjectilePool::OutCount(const ObjectTemplate& source) const {
    const Kind* kind = FindKind(source);
    return kind ? static_cast<size_t>(
                      std::count_if(kind->out.begin(), kind->out.end(), [](const Ref<Projectile>& p) { return bool(p); }))
                : 0;
}

size_t ProjectilePool::SpareCount(const ObjectTemplate& source) const {
    const Kind* kind = FindKind(source);
    // The plain size, which may include entries that TakeFrom would drop as empty.
    return kind ? kind->spare.size() : 0;
}

}  // namespace legion
