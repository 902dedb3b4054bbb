/*
 * Registers the test types by text name, so that code can reach their fields and methods without
 * knowing the classes, and holds the journal their hooks and methods write to. Inside a
 * registration body, type stands for the entry being filled.
 */
#include "support/scene_test_types.h"

#include "platform/reflect/registration.h"

namespace legion::test {

std::vector<std::string>& Journal() {
    // Made on the first call and shared by the whole process, so lines stay from one test to the
    // next until somebody clears them.
    static std::vector<std::string> lines;
    return lines;
}

void Hooked::OnCreated() {
    // Get gives null when the reference leads to no object, and the line then ends in "none". An
    // object "Lamp" with the peer "Door" writes "Lamp:created peer=Door".
    SceneObject* p = peer.Get();
    Note("created peer=" + (p ? p->Name() : std::string("none")));
}

LEGION_REGISTER_ENUM(Gait) {
    type.Value("Walk", Gait::Walk);
    type.Value("Run", Gait::Run);
    type.Value("Charge", Gait::Charge);
}

LEGION_REGISTER_RECORD(Stats) {
    type.Field("life", &Stats::life);
    type.Field("armour", &Stats::armour);
    type.Field("title", &Stats::title);
    type.Field("marks", &Stats::marks);
}

LEGION_REGISTER_DATA_ASSET(TestData) {
    type.Field("reward", &TestData::reward);
    type.Field("label", &TestData::label);
    type.Field("spawn", &TestData::spawn);
    type.Field("owner", &TestData::owner);
}

LEGION_REGISTER_COMPONENT(Probe) {
    type.Field("flag", &Probe::flag);
    type.Field("count", &Probe::count);
    type.Field("speed", &Probe::speed);
    // The buttons name their methods by text; both names are registered further down in this body.
    type.Field("label", &Probe::label).MethodButtons({"Ping", "Hidden"});
    type.Field("offset", &Probe::offset);
    type.Field("aim", &Probe::aim);
    type.Field("tint", &Probe::tint);
    type.Field("turn", &Probe::turn);
    type.Field("gait", &Probe::gait);
    type.Field("target", &Probe::target);
    type.Field("anchor", &Probe::anchor);
    type.Field("buddy", &Probe::buddy);
    type.Field("anyComponent", &Probe::anyComponent);
    type.Field("waypoints", &Probe::waypoints);
    type.Field("weights", &Probe::weights);
    type.Field("switches", &Probe::switches);
    type.Field("gaits", &Probe::gaits);
    type.Field("stats", &Probe::stats);
    type.Field("history", &Probe::history);
    type.Field("spawn", &Probe::spawn);
    type.Field("data", &Probe::data);
    type.Field("onHit", &Probe::onHit);
    type.Method("Ping", &Probe::Ping);
    type.Method("SetSpeed", &Probe::SetSpeed);
    type.Method("SetCount", &Probe::SetCount);
    type.Method("SetLabel", &Probe::SetLabel);
    type.Method("SetFlag", &Probe::SetFlag);
    type.Method("Aim", &Probe::Aim);
    type.Method("Hidden", &Probe::Hidden);
}

LEGION_REGISTER_COMPONENT(Hooked) { type.Field("peer", &Hooked::peer); }

LEGION_REGISTER_COMPONENT(Soldier) {
    type.Field("life", &Soldier::life);
    type.Method("Hit", &Soldier::Hit);
}

LEGION_REGISTER_COMPONENT(Archer) {
    // Brings in life and Hit from Soldier's own registration, so they are not listed again here.
    type.Base<Soldier>();
    type.Field("range", &Archer::range);
}

LEGION_REGISTER_COMPONENT(Abstract) {}

// The field is private; naming it here relies on LEGION_REGISTRY_ACCESS inside the class.
LEGION_REGISTER_COMPONENT(Secretive) { type.Field("code", &Secretive::code); }

}  // namespace legion::test
