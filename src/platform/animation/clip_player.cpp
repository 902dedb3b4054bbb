/*
 * Plays one clip on an object and the descendants its tracks name. Enabling the component
 * registers it with the animation system; each Evaluate then binds the tracks to transforms if the
 * clip has changed, advances the play time, queues the events passed and writes the pose. Play and
 * Stop only change the playing flag and the time, so nothing moves before the next Evaluate.
 */
#include "platform/animation/clip_player.h"

#include <algorithm>

#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/animation/pose_writer.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/animation/transform_path.h"

namespace legion {

LEGION_REGISTER_COMPONENT(ClipPlayer) {
    type.Field("clip", &ClipPlayer::clip);
    type.Field("playOnEnable", &ClipPlayer::playOnEnable);
    type.Field("speed", &ClipPlayer::speed);
    type.Method("Play", &ClipPlayer::Play);
    type.Method("Stop", &ClipPlayer::Stop);
}

void ClipPlayer::Play() {
    playing = true;
    time = 0.0;
}

void ClipPlayer::Stop() { playing = false; }

void ClipPlayer::OnEnabled() {
    GetEngine().Animation().Add(*this);
    if (playOnEnable) Play();
}

void ClipPlayer::OnDisabled() { GetEngine().Animation().Remove(*this); }

// Paths are looked up once per clip, not per frame, so children added or renamed later are not
// noticed until the clip changes. A path that leads nowhere is logged and the other tracks still
// play.
void ClipPlayer::Bind() {
    bound = clip;
    targets.clear();
    if (!bound) return;
    for (size_t i = 0; i < bound->tracks.size(); ++i) {
        const std::string& path = bound->tracks[i].path;
        if (Transform* t = FindDescendant(GetTransform(), path)) {
            targets.push_back({Ref<Transform>(t), i});
        } else {
            Log::Warning("ClipPlayer on \"" + GetSceneObject().Name() + "\": no child \"" + path + "\" for clip \"" +
                         bound->name + "\"");
        }
    }
}

void ClipPlayer::Evaluate(float dt, std::vector<AnimationEventCall>& fired) {
    if (!playing) return;
    // Swapping the clip while playing rebinds but keeps the time, so the new clip carries on from
    // there.
    if (bound != clip) Bind();
    if (!bound) return;
    const double from = time;
    // The step never goes below zero, so a negative speed holds the clip still instead of running
    // it backwards. Time also runs on past the end, which lets a held clip's event at exactly its
    // length fire once the time has passed it.
    time += static_cast<double>(std::max(0.0f, dt * speed));
    bound->ForEachEventBetween(from, time, [&](size_t i) { fired.push_back({Ref<Component>(this), bound, i}); });
    Pose();
}

void ClipPlayer::Pose() const {
    const float local = bound->LocalTime(time);
    for (const Target& target : targets) {
        Transform* t = target.transform.Get();
        if (!t) continue;
        const MotionClip::Track& track = bound->tracks[target.track];
        // An empty channel must be skipped: sampling it would give zero or identity and overwrite
        // the object's own placement.
        if (!track.positions.empty()) PoseWriter::Position(*t, MotionClip::Sample(track.positions, local));
        if (!track.rotations.empty()) PoseWriter::Rotation(*t, MotionClip::Sample(track.rotations, local));
        if (!track.scales.empty()) PoseWriter::Scale(*t, MotionClip::Sample(track.scales, local));
    }
}

}  // namespace legion
