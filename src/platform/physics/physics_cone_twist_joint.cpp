/*
 * Registers the joint's settings by name and passes the component's life on to the physics system.
 * Creation claims a joint slot there, enabling and disabling switch that slot, and destruction
 * marks it dead. None of these hooks touches the simulation itself; the physics system notes the
 * change for a later sync.
 */
#include "platform/physics/physics_cone_twist_joint.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(ConeTwistJoint) {
    type.Field("connectedBody", &ConeTwistJoint::connectedBody);
    type.Field("anchor", &ConeTwistJoint::anchor);
    type.Field("twistAxis", &ConeTwistJoint::twistAxis);
    type.Field("swingAxis", &ConeTwistJoint::swingAxis);
    type.Field("swingLimit", &ConeTwistJoint::swingLimit);
    type.Field("swingLimit2", &ConeTwistJoint::swingLimit2);
    type.Field("twistLimit", &ConeTwistJoint::twistLimit);
    type.Field("collideConnected", &ConeTwistJoint::collideConnected);
}

void ConeTwistJoint::OnCreated() { GetEngine().Physics().AddJoint(*this); }

void ConeTwistJoint::OnEnabled() { GetEngine().Physics().SetJointLive(*this, true); }

void ConeTwistJoint::OnDisabled() { GetEngine().Physics().SetJointLive(*this, false); }

void ConeTwistJoint::OnDestroyed() { GetEngine().Physics().RemoveJoint(*this); }

}  // namespace legion
