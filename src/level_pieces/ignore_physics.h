#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Collider;

// Makes every collider of its list ignore every other one, from its creation on; each keeps
// meeting everything else.
class IgnorePhysics : public Component {
public:
    std::vector<Ref<Collider>> collidersToIgnore;

protected:
    void OnCreated() override;

private:
    LEGION_REGISTRY_ACCESS(IgnorePhysics);
};

}  // namespace legion
