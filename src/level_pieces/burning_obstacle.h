#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;
class Collider_Assistant;

// A burning log or barrel that lies still until the legion comes near, then rolls along the
// level, killing every soldier and hostage it touches, until it rolls out of sight. The
// component is enabled exactly while the obstacle rolls.
class BurningObstacle : public Component {
public:
    float moveSpeed = 0.0f;    // along world z, per second; negative rolls towards -z
    float rotateSpeed = 0.0f;  // degrees per second about the obstacle's own x axis
    Ref<Collider_Assistant> detectZone;

    static constexpr int kContactDamage = 100;
    static constexpr float logShake = 0.18f;      // world units
    static constexpr float logShakeTime = 0.25f;  // real seconds

    // Spent: it has rolled out of sight; it never wakes again.
    bool IsSpent() const { return spent; }

    void DetectZone_OnTrigEnter(Collider& coll, Component* owner);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEntered(Collider& other) override;
    void OnBecameInvisible() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(BurningObstacle);
    void Spend();
    bool spent = false;
    bool struck = false;  // it has knocked into somebody: heard and felt once
};

}  // namespace legion
