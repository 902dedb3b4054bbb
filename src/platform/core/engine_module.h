#pragma once

namespace legion {

// An engine service that takes part in the frame: input devices, scene loading, physics, the
// pointer dispatch of the overlay, animation, cameras and visibility each fill the phases they
// own. Every phase is optional. Drawing is no phase: the window's renderer draws after the frame.
class EngineModule {
public:
    virtual ~EngineModule() = default;

    virtual void ReadInput() {}
    virtual void CompleteSceneRequests() {}
    virtual void BeforePhysicsStep(float /*dt*/) {}  // push moved transforms to the simulation
    virtual void PhysicsStep(float /*dt*/) {}        // step, report triggers and contacts, pull back
    virtual void DispatchPointer() {}
    virtual void Animate(float /*dt*/) {}
    virtual void LateFrame() {}  // after the components' late hooks: camera rig, constraints
    virtual void UpdateVisibility() {}
    virtual void EndFrame() {}
};

}  // namespace legion
