#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/animation/bone_pose.h"

namespace legion {

// What an animator's clips need of its skeleton besides the bones themselves: the same for every
// copy of a template, so animators that bind alike share one (BoneBindings). A battle's thousands
// of soldiers then read one copy a frame instead of a copy each, all apart on the heap.
struct BoneBinding {
    std::vector<BonePose> bindPose;  // per bone: its placement when bound, nothing keyed
    std::vector<size_t> firstTrack;  // per state of every layer in order: its first slot in trackBones
    std::vector<size_t> firstState;  // per layer: its first state in firstTrack
    std::vector<int> trackBones;     // per clip track: the bone it moves, or -1

    bool operator==(const BoneBinding&) const = default;
};

// The bindings in use, one of each: an animator hands over the one it made and keeps the equal one
// already held, if any. A binding nobody uses any more is let go at the next hand-over.
class BoneBindings {
public:
    std::shared_ptr<const BoneBinding> Share(BoneBinding&& made);
    size_t Count() const { return held.size(); }

private:
    std::vector<std::shared_ptr<const BoneBinding>> held;
};

}  // namespace legion
