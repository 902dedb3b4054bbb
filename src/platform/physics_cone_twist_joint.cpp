/*
 * Passes the joint's lifecycle on to the physics world: creation adds it, enabling and disabling
 * switch its live state, and destruction removes it.
 */
#include "platform/physics_cone_twist_joint.h"

#include "platform/engine.h"
#include "platform/physics_world.h"

namespace legion {

void ConeTwistJoint::OnCreated() { GetEngine().Physics().AddJoint(*this); }

void ConeTwistJoint::OnEnabled() { GetEngine().Physics().SetJointLive(*this, true); }

void ConeTwistJoint::OnDisabled() { GetEngine().Physics().SetJointLive(*this, false); }

void ConeTwistJoint::OnDestroyed() { GetEngine().Physics().RemoveJoint(*this); }

}  // namespace legion
