// Writes the footman's content: its meshes (low-poly parts bound to the bones the footman clips
// animate), its material and the three templates that share one build: the legion's footman,
// the hostage and the enemy army's footman; and the archer's template, whose ragdoll follows the
// same recipe. Edit the recipes here and run it again rather than editing the files.
//
//   legion_footman_generator ASSET_FOLDER
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

struct Color {
    double r, g, b;
};

struct Vec {
    double x, y, z;
};

// An exact comparison is enough, since the vectors are written as literals. It decides which
// transform fields are left out of the files.
bool IsZero(const Vec& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

Json Array(const Vec& v) { return Json::array({v.x, v.y, v.z}); }
// Color has no alpha, so mesh colours are written as opaque. The blob shadows need one and write
// their own four numbers instead.
Json Array(const Color& c) { return Json::array({c.r, c.g, c.b, 1.0}); }
// Points at an object or component by its id within the same template. Nothing here checks that
// the id exists, so a renamed id has to be changed in each Ref that uses it.
Json Ref(const std::string& id) { return {{"ref", id}}; }

// ------------------------------------------------------------------------------------- writing

bool IsFlat(const Json& value) {
    // An array is flat when it holds no array or object, and an empty one counts as flat. An
    // object never is, which leaves the decision about it to FitsOnALine.
    if (value.is_array()) {
        for (const Json& e : value) {
            if (e.is_structured()) return false;
        }
        return true;
    }
    return !value.is_structured();
}

// Short objects and arrays of plain values stay on one line, so a file reads like hand-written content.
bool FitsOnALine(const Json& value) {
    // Flat arrays pass whatever their length. An array with structures in it fails, and so does an
    // object that contains one, so the breaks spread outwards to every level above it.
    if (IsFlat(value)) return true;
    if (!value.is_object()) return false;
    for (const auto& [key, v] : value.items()) {
        if (!IsFlat(v) && !(v.is_object() && FitsOnALine(v))) return false;
    }
    // The 110 characters are measured on the compact dump, without the spaces Inline adds and
    // without the indentation, so a written line can be somewhat longer.
    return value.dump().size() <= 110;
}

std::string Inline(const Json& value) {
    if (value.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Inline(value[i]);
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{ ";
        bool first = true;
        for (const auto& [key, v] : value.items()) {
            // Going through Json gives the key its quotes and escapes.
            out += (first ? "" : ", ") + Json(key).dump() + ": " + Inline(v);
            first = false;
        }
        return out + " }";
    }
    // Whole numbers as integers, as content writes them (a float field reads 6 as 6.0).
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The round trip through an integer returns the same number only when there is no
        // fraction: 6.0 is written as 6, while 0.35 goes on to dump. The value has to fit into a
        // long long for the cast to be valid.
        if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    }
    return value.dump();
}

// The depth is that of the value itself, and the text begins without indentation because the
// caller has already written the key or the indent before it. At depth 1 the members are indented
// by 4 spaces and the closing bracket by 2.
std::string Pretty(const Json& value, int depth) {
    if (FitsOnALine(value)) return Inline(value);
    const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string outer(static_cast<size_t>(depth) * 2, ' ');
    std::string out;
    if (value.is_array()) {
        out = "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += inner + Pretty(value[i], depth + 1) + (i + 1 < value.size() ? ",\n" : "\n");
        }
        return out + outer + "]";
    }
    out = "{\n";
    size_t i = 0;
    for (const auto& [key, v] : value.items()) {
        // The counter goes up before it is compared, so the last of three members tests 3 < 3 and
        // gets no comma.
        out += inner + Json(key).dump() + ": " + Pretty(v, depth + 1) + (++i < value.size() ? ",\n" : "\n");
    }
    return out + outer + "}";
}

bool Write(const std::filesystem::path& folder, const std::string& path, const Json& content) {
    const std::filesystem::path file = folder / path;
    // Missing folders are made on the way. If that fails, this overload throws instead of letting
    // Write return false.
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as a single newline on Windows too, so the same recipe gives the
    // same bytes on each platform.
    std::ofstream out(file, std::ios::binary);
    out << Pretty(content, 0) << "\n";
    // One check after the writing also catches a file that could not be opened, because the stream
    // stays in its failed state.
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------- meshes

Json Part(const char* shape, const Vec& offset, const Vec& size, const Color& color, int bone = 0,
          const Vec& rotation = {0, 0, 0}) {
    // Rotation and bone are written only when they differ from zero, so a part on slot 0 carries
    // no bone field. In a body mesh slot 0 is the hips; in a head mesh it is the head, the only
    // bone its renderer lists.
    Json part{{"shape", shape}, {"offset", Array(offset)}};
    if (!IsZero(rotation)) part["rotation"] = Array(rotation);
    part["size"] = Array(size);
    part["color"] = Array(color);
    if (bone != 0) part["bone"] = bone;
    return part;
}

Json Mesh(const std::string& name, Json parts) { return {{"name", name}, {"parts", std::move(parts)}}; }

// How one kind of soldier is dressed.
struct Dress {
    std::string name;
    Color tunic;
    Color trim;  // belt, and the armour's edges
    Color armour;
    Color helmet;
    Color crest;
    bool armoured;  // breastplate, shoulder guards and helmet; a hostage has none
};

const Color kSkin{0.93, 0.72, 0.56};
const Color kHair{0.32, 0.24, 0.16};
const Color kEyes{0.12, 0.08, 0.06};
const Color kSandal{0.4, 0.26, 0.13};
const Color kWood{0.55, 0.38, 0.2};
const Color kIron{0.6, 0.62, 0.66};
const Color kLeather{0.35, 0.2, 0.1};

// The body's bone slots, in the order the templates list the bones.
enum Bone { kHips, kSpine, kArmL, kHandL, kArmR, kHandR, kLegL, kLegR };

Json Body(const Dress& d) {
    Json parts = Json::array();
    parts.push_back(Part("Box", {0, -0.08, 0}, {0.42, 0.28, 0.26}, d.tunic, kHips));
    // The belt is 0.02 wider and deeper than the tunic, so it stands out instead of sharing its
    // surface. The armour and its trim are layered over the tunic in the same way, each a little
    // larger than what it covers.
    parts.push_back(Part("Box", {0, 0.05, 0}, {0.44, 0.07, 0.28}, d.trim, kHips));
    parts.push_back(Part("Box", {0, 0.25, 0}, {0.42, 0.46, 0.25}, d.tunic, kSpine));
    if (d.armoured) {
        parts.push_back(Part("Box", {0, 0.3, 0}, {0.45, 0.3, 0.28}, d.armour, kSpine));
        parts.push_back(Part("Box", {0, 0.16, 0}, {0.46, 0.04, 0.29}, d.trim, kSpine));
        parts.push_back(Part("Box", {-0.25, 0.43, 0}, {0.16, 0.09, 0.22}, d.armour, kSpine));
        parts.push_back(Part("Box", {0.25, 0.43, 0}, {0.16, 0.09, 0.22}, d.armour, kSpine));
    }
    // Both arms get identical parts without mirroring, because the offsets run down the middle of
    // the bone and the bone itself supplies the side.
    for (const auto& [arm, hand] : {std::pair{kArmL, kHandL}, std::pair{kArmR, kHandR}}) {
        parts.push_back(Part("Capsule", {0, -0.22, 0}, {0.12, 0.46, 0.12}, kSkin, arm));
        parts.push_back(Part("Cylinder", {0, -0.07, 0}, {0.145, 0.16, 0.145}, d.tunic, arm));
        parts.push_back(Part("Sphere", {0, -0.02, 0}, {0.11, 0.11, 0.11}, kSkin, hand));
    }
    for (Bone leg : {kLegL, kLegR}) {
        parts.push_back(Part("Capsule", {0, -0.42, 0}, {0.14, 0.8, 0.14}, kSkin, leg));
        parts.push_back(Part("Box", {0, -0.87, 0.04}, {0.14, 0.07, 0.25}, kSandal, leg));
    }
    return Mesh(d.name + " Body", std::move(parts));
}

Json Head(const Dress& d) {
    Json parts = Json::array();
    parts.push_back(Part("Cylinder", {0, 0.04, 0}, {0.12, 0.1, 0.12}, kSkin));
    parts.push_back(Part("Sphere", {0, 0.17, 0}, {0.26, 0.28, 0.26}, kSkin));
    // The eyes' centres lie almost on the surface of the head, 0.12 in front of the middle of a
    // sphere with radius 0.13, so about half of each eye shows. This also makes +z the side the
    // face is on.
    parts.push_back(Part("Sphere", {-0.05, 0.19, 0.12}, {0.035, 0.035, 0.035}, kEyes));
    parts.push_back(Part("Sphere", {0.05, 0.19, 0.12}, {0.035, 0.035, 0.035}, kEyes));
    // The helmet or the hair is a larger sphere laid over the skull, set slightly back so that the
    // face stays free.
    if (d.armoured) {
        parts.push_back(Part("Sphere", {0, 0.25, -0.01}, {0.29, 0.22, 0.29}, d.helmet));
        parts.push_back(Part("Cylinder", {0, 0.19, -0.03}, {0.31, 0.03, 0.31}, d.helmet));
        parts.push_back(Part("Box", {-0.13, 0.12, 0.04}, {0.03, 0.12, 0.1}, d.helmet));
        parts.push_back(Part("Box", {0.13, 0.12, 0.04}, {0.03, 0.12, 0.1}, d.helmet));
        parts.push_back(Part("Box", {0, 0.39, -0.01}, {0.05, 0.12, 0.3}, d.crest));
    } else {
        parts.push_back(Part("Sphere", {0, 0.22, -0.02}, {0.27, 0.24, 0.27}, kHair));
    }
    return Mesh(d.name + " Head", std::move(parts));
}

// The board is 0.06 thick, so its front lies at z = 0.03. The crossed bars reach from 0.027 to
// 0.037, sunk into the board and standing 0.007 proud of it. The edges are 0.08 deep and so show
// on both faces.
Json Shield(const std::string& name, const Color& face, const Color& rim, const Color& boss) {
    return Mesh(name, Json::array({
                          Part("Box", {0, 0, 0}, {0.62, 0.92, 0.06}, face),
                          Part("Box", {0, 0, 0.032}, {0.58, 0.05, 0.01}, rim),
                          Part("Box", {0, 0, 0.032}, {0.05, 0.86, 0.01}, rim),
                          Part("Box", {0, 0.45, 0}, {0.64, 0.04, 0.08}, rim),
                          Part("Box", {0, -0.45, 0}, {0.64, 0.04, 0.08}, rim),
                          Part("Box", {-0.31, 0, 0}, {0.04, 0.92, 0.08}, rim),
                          Part("Box", {0.31, 0, 0}, {0.04, 0.92, 0.08}, rim),
                          Part("Sphere", {0, 0, 0.04}, {0.16, 0.16, 0.1}, boss),
                      }));
}

// The pieces overlap slightly along y so that no gap opens: the shaft ends at 0.75, the iron runs
// from 0.74 to 1.1 and the tip begins at 1.09. A change to one length means moving the pieces
// above it.
Json Pilum() {
    return Mesh("Pilum", Json::array({
                             Part("Cylinder", {0, 0, 0}, {0.04, 1.5, 0.04}, kWood),
                             Part("Cylinder", {0, 0.92, 0}, {0.02, 0.36, 0.02}, kIron),
                             Part("Cone", {0, 1.15, 0}, {0.05, 0.12, 0.05}, kIron),
                             Part("Sphere", {0, -0.75, 0}, {0.05, 0.05, 0.05}, kIron),
                         }));
}

// The blade points along z, whereas the cone and the cylinder stand along y by themselves, hence
// their quarter turn about x. The blade ends at 0.72 and the tip starts at 0.71, which closes the
// joint between them.
Json Sword() {
    const Color brass{0.8, 0.62, 0.25};
    return Mesh("Sword", Json::array({
                             Part("Box", {0, 0, 0.42}, {0.06, 0.015, 0.6}, kIron),
                             Part("Cone", {0, 0, 0.76}, {0.06, 0.1, 0.015}, kIron, 0, {90, 0, 0}),
                             Part("Box", {0, 0, 0.1}, {0.2, 0.03, 0.04}, brass),
                             Part("Cylinder", {0, 0, 0.01}, {0.035, 0.14, 0.035}, kLeather, 0, {90, 0, 0}),
                             Part("Sphere", {0, 0, -0.08}, {0.06, 0.06, 0.06}, brass),
                         }));
}

// ------------------------------------------------------------------------------------- templates

Json Transform(const Vec& position, const Vec& rotation = {0, 0, 0}) {
    // The position is written even when it is zero; Object leaves out the whole transform when
    // neither value is needed.
    Json t{{"position", Array(position)}};
    if (!IsZero(rotation)) t["rotation"] = Array(rotation);
    return t;
}

// An id is only needed when a Ref points at the component itself. The keys come out in the order
// they are added here, because ordered_json keeps insertion order.
Json Component(const std::string& type, Json fields, const std::string& id = "") {
    Json c{{"type", type}};
    if (!id.empty()) c["id"] = id;
    c["fields"] = std::move(fields);
    return c;
}

// Empty layers, component lists and child lists, and a transform of zeros, are left out of the
// file. Components and children are taken by value and moved in, so a template is built from its
// innermost objects outwards.
Json Object(const std::string& id, const std::string& name, const Vec& position, Json components, Json children = Json::array(),
            const Vec& rotation = {0, 0, 0}, const std::string& layer = "") {
    Json o{{"id", id}, {"name", name}};
    if (!layer.empty()) o["layer"] = layer;
    if (!IsZero(position) || !IsZero(rotation)) o["transform"] = Transform(position, rotation);
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

Json Renderer(const std::string& mesh) {
    // The inner braces around the path make an array with one material, not a plain string.
    return Component("MeshRenderer", {{"mesh", mesh}, {"materials", {"materials/footman.material.json"}}});
}

Json Equipment(const std::string& id, const std::string& name, const Vec& position, const Vec& rotation,
               const std::string& mesh, bool shown) {
    // Hidden equipment is written as well, with active set to false, since UnitFootman's fields
    // refer to each piece by id and need it to exist.
    Json o{{"id", id}, {"name", name}, {"active", shown}, {"transform", Transform(position, rotation)}};
    o["components"] = Json::array({Renderer(mesh)});
    return o;
}

// A ragdoll bone: kinematic while the soldier lives, on the layer that meets only the ground. The
// damping lets a body thrown by its last hit come to rest within a few metres. A fallen soldier
// only has to look right for its three seconds: four solver passes keep its joints within about
// a centimetre on average (ten, the world's own, within six millimetres) for 40 % of the cost,
// and once all its bones have lain still for half a second it sleeps (the world waits two).
Json Bone(const std::string& name, const Vec& position, Json collider, double mass, Json joint, Json children) {
    // The name serves as the id too, which is how joints, skins and the unit find a bone. After
    // this declaration the plain name Bone means the function and hides the enum, so code further
    // down would have to write enum Bone to get the slots.
    Json components = Json::array({std::move(collider), Component("PhysicsBody", {{"kinematic", true},
                                                                                  {"mass", mass},
                                                                                  {"linearDamping", 0.6},
                                                                                  {"angularDamping", 0.6},
                                                                                  {"solverIterations", 4},
                                                                                  {"restBeforeSleep", 0.5}})});
    // A null joint marks the root of the ragdoll: the hips hang from nothing, and the other bones
    // are connected to them directly or through the spine.
    if (!joint.is_null()) components.push_back(std::move(joint));
    return Object(name, name, position, std::move(components), std::move(children), {0, 0, 0}, "Ragdoll");
}

Json Joint(const std::string& to, const Vec& twist, double swing, double swing2, double twistLimit) {
    // The connected body is the bone nearer the hips, given by the id that Bone assigned to it.
    // The swing axis is fixed at z, so the twist axis has to point another way; the recipes below
    // use straight up or straight down.
    return Component("ConeTwistJoint", {{"connectedBody", Ref(to)},
                                        {"twistAxis", Array(twist)},
                                        {"swingAxis", Array(Vec{0, 0, 1})},
                                        {"swingLimit", swing},
                                        {"swingLimit2", swing2},
                                        {"twistLimit", twistLimit}});
}

Json Box(const Vec& center, const Vec& size) {
    return Component("CollisionBox", {{"center", Array(center)}, {"size", Array(size)}});
}

Json Capsule(const Vec& center, double radius, double height) {
    return Component("CollisionCapsule", {{"center", Array(center)}, {"radius", radius}, {"height", height}});
}

// Which equipment a kind of soldier shows when it is placed.
struct Kit {
    // One mesh serves both the lowered and the raised shield, so the two cannot get different
    // faces.
    std::string shieldMesh;
    bool shield;
    bool pilum;
    bool sword;
};

// Positions are relative to the parent bone: the head ends up at 0.95 + 0.12 + 0.5 = 1.57 above
// the ground. The hands are built first because the arms take them in as children, and the arms in
// turn go into the spine.
Json Skeleton(const Kit& kit) {
    const Vec down{0, -1, 0};
    const Vec up{0, 1, 0};
    // A hand is a plain object without body or joint, so it follows the arm in life and in the
    // fall. It sits 0.5 down the arm, just where the arm's capsule ends. The raised shield starts
    // hidden whatever the kit says.
    Json handL =
        Object("hand_l", "hand_l", {0, -0.5, 0}, Json::array(),
               Json::array({Equipment("shield", "Shield", {0.2, -0.03, 0.06}, {35, 0, 0}, kit.shieldMesh, kit.shield),
                            Equipment("shieldUp", "Shield Up", {0.24, 0.84, 0.36}, {-55, 0, 0}, kit.shieldMesh, false)}));
    Json handR =
        Object("hand_r", "hand_r", {0, -0.5, 0}, Json::array(),
               Json::array(
                   {Equipment("pilum", "Pilum", {0, 0.36, 0.17}, {20, 0, 0}, "meshes/footman/pilum.mesh.json", kit.pilum),
                    Equipment("sword", "Sword", {0, -0.02, 0.02}, {0, 0, 0}, "meshes/footman/sword.mesh.json", kit.sword)}));
    Json head = Bone("head", {0, 0.5, 0}, Component("CollisionSphere", {{"center", Array(Vec{0, 0.17, 0})}, {"radius", 0.15}}),
                     2, Joint("spine", up, 40, 40, 30), Json::array());
    Json armL = Bone("arm_l", {-0.24, 0.45, 0}, Capsule({0, -0.25, 0}, 0.07, 0.5), 1.5, Joint("spine", down, 80, 80, 40),
                     Json::array({handL}));
    Json armR = Bone("arm_r", {0.24, 0.45, 0}, Capsule({0, -0.25, 0}, 0.07, 0.5), 1.5, Joint("spine", down, 80, 80, 40),
                     Json::array({handR}));
    Json spine = Bone("spine", {0, 0.12, 0}, Box({0, 0.25, 0}, {0.44, 0.5, 0.26}), 5, Joint("hips", up, 30, 30, 15),
                      Json::array({head, armL, armR}));
    // The legs stop short of the ground, so that a standing soldier's bones touch nothing.
    Json legL =
        Bone("leg_l", {-0.11, -0.05, 0}, Capsule({0, -0.4, 0}, 0.08, 0.8), 2, Joint("hips", down, 60, 30, 10), Json::array());
    // The leg hangs from 0.95 - 0.05 = 0.9, and its capsule reaches 0.4 + 0.4 further down, which
    // leaves 0.1 above the ground. Lower hips or a longer capsule use up that gap.
    Json legR =
        Bone("leg_r", {0.11, -0.05, 0}, Capsule({0, -0.4, 0}, 0.08, 0.8), 2, Joint("hips", down, 60, 30, 10), Json::array());
    // The returned bone contains the entire skeleton, and its id is what the unit's rBodyHips
    // field refers to.
    return Bone("hips", {0, 0.95, 0}, Box({0, 0, 0}, {0.42, 0.3, 0.26}), 6, Json(), Json::array({spine, legL, legR}));
}

Json Zone(const std::string& id, const std::string& name, const Vec& center, double radius) {
    // A trigger reports what overlaps it without pushing it away. The assistant beside it refers
    // to the component with the id unit, so a template that uses Zone has to give its unit that
    // id.
    return Object(id, name, {0, 0, 0},
                  Json::array({Component("CollisionSphere", {{"trigger", true}, {"center", Array(center)}, {"radius", radius}}),
                               Component("Collider_Assistant", {{"mono", Ref("unit")}})}),
                  Json::array(), {0, 0, 0}, "UnitZone");
}

struct Variant {
    std::string file;
    std::string name;
    std::string groupID;
    std::string tag;
    std::string layer;
    bool isHostage;
    // Must equal the dress's name in lower case, since main builds the mesh file names from that:
    // the name Legion gives legion_body.mesh.json. A mismatch would leave the template naming a
    // mesh that is never written.
    std::string meshes;  // the dress's mesh file prefix
    Kit kit;
};

Json Template(const Variant& v) {
    const std::string bodyMesh = "meshes/footman/" + v.meshes + "_body.mesh.json";
    const std::string headMesh = "meshes/footman/" + v.meshes + "_head.mesh.json";
    // The ids referred to here are handed out further down in this function and in Skeleton. The
    // skins and zones are named by their objects, whereas the archer's template names the
    // components themselves.
    Json unit = Component("UnitFootman",
                          {{"groupID", v.groupID},
                           {"life", 1},
                           {"moveSpeed", 3.5},
                           {"lookAtSpeed", 6},
                           {"shield", Ref("shield")},
                           {"shield_up", Ref("shieldUp")},
                           {"pilum", Ref("pilum")},
                           {"sword", Ref("sword")},
                           {"hitZone", Ref("hitZone")},
                           {"detectZone", Ref("detectZone")},
                           {"rBodyHips", Ref("hips")},
                           {"skinBody", Ref("bodyMesh")},
                           {"skinHead", Ref("headMesh")},
                           {"fxShadow", Ref("shadow")},
                           {"AIMode", false},
                           {"isHostage", v.isHostage},
                           {"attackRate", 1},
                           {"attackRange", 2.5},
                           // Every footman may end up in the legion (hostages do), and the legion throws.
                           {"pilumProjectile", "prefabs/pilum.prefab.json"}},
                          "unit");
    // The order has to match the enum Bone, because the mesh parts store only the slot number:
    // slot 2 is kArmL and must be arm_l here. A bone inserted in one list but not in the other
    // would bind the following parts to the wrong bones.
    Json bodyBones = Json::array();
    for (const char* bone : {"hips", "spine", "arm_l", "hand_l", "arm_r", "hand_r", "leg_l", "leg_r"})
        bodyBones.push_back(Ref(bone));
    // The hit event is bound by text: the root's id, the component's type and the method's name.
    // Renaming any of the three in the code or in this template means changing it here too.
    Json model = Object(
        "model", "Model", {0, 0, 0},
        Json::array({Component("Animator", {{"controller", "animation/footman.controller.json"}}),
                     Component("MeleeHitEvent", {{"OnAttackHitEvent", Json::array({{{"target", Ref("footman")},
                                                                                    {"component", "UnitFootman"},
                                                                                    {"method", "OnAttackHitEvent"}}})}})}),
        Json::array({Skeleton(v.kit),
                     Object("bodyMesh", "Body", {0, 0, 0},
                            Json::array({Component("SkinnedMeshRenderer", {{"mesh", bodyMesh},
                                                                           {"materials", {"materials/footman.material.json"}},
                                                                           {"bones", bodyBones}})})),
                     Object("headMesh", "Head", {0, 0, 0},
                            Json::array({Component("SkinnedMeshRenderer", {{"mesh", headMesh},
                                                                           {"materials", {"materials/footman.material.json"}},
                                                                           {"bones", Json::array({Ref("head")})}})}))}));
    // Lifted by 0.02 so that the sprite does not lie in the same plane as the ground at height 0.
    Json shadow = Object("shadow", "Shadow", {0, 0.02, 0},
                         Json::array({Component("SpriteRenderer", {{"sprite", "sprites/blob_shadow.sprite.json"},
                                                                   {"color", Json::array({0, 0, 0, 0.45})},
                                                                   {"size", Json::array({1.1, 1.1})},
                                                                   {"facing", "Ground"}})}));
    Json root{{"id", "footman"}, {"name", v.name}, {"tag", v.tag}, {"layer", v.layer}};
    // The capsule is centred at 0.9 with a height of 1.8, so it stands from the ground to just
    // above the head. Being kinematic, the body is moved by code and not by forces.
    root["components"] = Json::array(
        {unit, Component("CollisionCapsule", {{"center", Array(Vec{0, 0.9, 0})}, {"radius", 0.35}, {"height", 1.8}}),
         Component("PhysicsBody", {{"kinematic", true}})});
    // The hit zone reaches from the soldier's middle to 1 unit in front of it, at a height between
    // 0.5 and 1.5 around its centre. The detection zone surrounds the feet with a radius of 10.
    root["children"] = Json::array(
        {model, shadow, Zone("hitZone", "HitZone", {0, 1, 0.5}, 0.5), Zone("detectZone", "DetectZone", {0, 0, 0}, 10)});
    return {{"root", root}};
}

// ------------------------------------------------------------------------------------- archer

Json ProjectileRenderer(const std::string& mesh) {
    return Component("MeshRenderer", {{"mesh", mesh}, {"materials", {"materials/projectile.material.json"}}});
}

// The archer shares the footman's ragdoll recipe on its own, lighter build: the same joints and
// limits, so both fall alike.
Json ArcherSkeleton() {
    // The bones have the same names as the footman's, so the joints connect in the same way. The
    // hands hang at 0.55 instead of 0.5, and the arm capsules are lengthened to match, with their
    // centres at half of that, 0.275.
    const Vec down{0, -1, 0};
    const Vec up{0, 1, 0};
    Json bow =
        Object("bow", "Bow", {0, 0, 0}, Json::array({ProjectileRenderer("meshes/bow.mesh.json")}), Json::array(), {0, 0, 90});
    Json handL = Object("hand_l", "hand_l", {0, -0.55, 0}, Json::array(), Json::array({bow}));
    Json handR = Object("hand_r", "hand_r", {0, -0.55, 0}, Json::array());
    // The quiver is a plain child of the spine, without a body of its own, so it falls along with
    // the back.
    Json quiver = Object("quiver", "Quiver", {0.1, 0.25, -0.2}, Json::array({ProjectileRenderer("meshes/quiver.mesh.json")}),
                         Json::array(), {15, 0, 0});
    Json head = Bone("head", {0, 0.55, 0}, Component("CollisionSphere", {{"center", Array(Vec{0, 0.17, 0})}, {"radius", 0.15}}),
                     2, Joint("spine", up, 40, 40, 30), Json::array());
    Json armL = Bone("arm_l", {-0.25, 0.4, 0}, Capsule({0, -0.275, 0}, 0.07, 0.55), 1.5, Joint("spine", down, 80, 80, 40),
                     Json::array({handL}));
    Json armR = Bone("arm_r", {0.25, 0.4, 0}, Capsule({0, -0.275, 0}, 0.07, 0.55), 1.5, Joint("spine", down, 80, 80, 40),
                     Json::array({handR}));
    // This box is centred on the bone itself, whereas the footman's lies 0.25 above it.
    Json spine = Bone("spine", {0, 0.2, 0}, Box({0, 0, 0}, {0.45, 0.5, 0.25}), 6, Joint("hips", up, 30, 30, 15),
                      Json::array({head, quiver, armL, armR}));
    // The legs stop short of the ground, as the footman's do.
    Json legL =
        Bone("leg_l", {-0.12, -0.05, 0}, Capsule({0, -0.4, 0}, 0.08, 0.8), 2, Joint("hips", down, 60, 30, 10), Json::array());
    Json legR =
        Bone("leg_r", {0.12, -0.05, 0}, Capsule({0, -0.4, 0}, 0.08, 0.8), 2, Joint("hips", down, 60, 30, 10), Json::array());
    return Bone("hips", {0, 0.95, 0}, Box({0, 0, 0}, {0.4, 0.3, 0.25}), 8, Json(), Json::array({spine, legL, legR}));
}

// `modelScale` enlarges only what is drawn (the model, its ragdoll and the shadow): the unit's
// capsule, its detection zone and the point its arrows leave from stay those of every archer.
Json ArcherTemplate(double modelScale) {
    // Detection zone, shadow and skins are referred to by component ids here, so those components
    // are created below with an id of their own.
    Json unit = Component("UnitArcher",
                          {{"groupID", "Archers"},
                           {"life", 1},
                           {"lookAtSpeed", 6},
                           {"shootInterval", 1},
                           {"arrow", "prefabs/arrow.prefab.json"},
                           {"detectZone", Ref("detectRelay")},
                           {"rBodyHips", Ref("hips")},
                           {"fxShadow", Ref("shadowSprite")},
                           {"skinBody", Ref("bodySkin")},
                           {"skinHead", Ref("headSkin")}},
                          "unit");
    Json bodyBones = Json::array();
    // Six bones, without the hands, so the legs take slots 4 and 5 here but 6 and 7 in the
    // footman's list. The archer's meshes are only named in this template and not written by main,
    // so their slots have to agree with this order.
    for (const char* bone : {"hips", "spine", "arm_l", "arm_r", "leg_l", "leg_r"}) bodyBones.push_back(Ref(bone));
    // One word picks both files: the part body gives meshes/archer_body.mesh.json and
    // materials/archer_body.material.json.
    const auto skin = [](const std::string& id, const std::string& part, Json bones) {
        return Component("SkinnedMeshRenderer",
                         {{"mesh", "meshes/archer_" + part + ".mesh.json"},
                          {"materials", {"materials/archer_" + part + ".material.json"}},
                          {"bones", std::move(bones)}},
                         id);
    };
    Json model =
        Object("model", "Model", {0, 0, 0},
               Json::array({Component("Animator", {{"controller", "animation/archer.controller.json"}}, "animator")}),
               Json::array({ArcherSkeleton(),
                            Object("bodyObject", "Body", {0, 0, 0}, Json::array({skin("bodySkin", "body", bodyBones)})),
                            Object("headMesh", "Head", {0, 0, 0},
                                   Json::array({skin("headSkin", "head", Json::array({Ref("head")}))}))}));
    // Object has left the transform out because the model sits at zero, so it is created here
    // before the scale goes in. At 1.7 the hips are drawn at 0.95 * 1.7 = 1.615 above the ground.
    if (modelScale != 1) {
        model["transform"] = Transform({0, 0, 0});
        model["transform"]["scale"] = Json::array({modelScale, modelScale, modelScale});
    }
    // A sphere of radius 14 centred 1 above the ground. The relay has its own id because the
    // unit's detectZone field points at that component, not at this object.
    Json detect =
        Object("detect", "DetectZone", {0, 0, 0},
               Json::array({Component("CollisionSphere", {{"trigger", true}, {"radius", 14}, {"center", Array(Vec{0, 1, 0})}}),
                            Component("Collider_Assistant", {{"mono", Ref("unit")}}, "detectRelay")}),
               Json::array(), {0, 0, 0}, "Trigger");
    // Whole numbers for the plain archer, so its file stays as it was.
    const Json shadowSize = modelScale == 1 ? Json::array({1, 1}) : Json::array({modelScale, modelScale});
    // The shadow is a sibling of the model and so does not inherit its scale, which is why its
    // size is multiplied separately.
    Json shadow = Object("shadow", "Shadow", {0, 0.02, 0},
                         Json::array({Component("SpriteRenderer",
                                                {{"color", Json::array({0, 0, 0, 0.4})},
                                                 {"size", shadowSize},
                                                 {"facing", "Ground"},
                                                 {"sprite", "sprites/blob_shadow.sprite.json"}},
                                                "shadowSprite")}));
    Json root{{"id", "archer"}, {"name", "Archer"}, {"layer", "Actor"}};
    root["components"] = Json::array(
        {unit, Component("CollisionCapsule", {{"center", Array(Vec{0, 0.9, 0})}, {"radius", 0.35}, {"height", 1.8}}, "capsule"),
         Component("PhysicsBody", {{"kinematic", true}}, "body")});
    root["children"] = Json::array({model, detect, shadow});
    return {{"root", root}};
}

}  // namespace

int main(int argc, char** argv) {
    // The exit code is 2 for a wrong call and 1 when a file could not be written, so a script can
    // tell the two apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSET_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const Dress legion{"Legion", {0.72, 0.1, 0.08}, {0.9, 0.72, 0.25}, {0.84, 0.64, 0.22}, {0.88, 0.7, 0.26}, {0.78, 0.1, 0.08},
                       true};
    // The three empty colours are for armour, helmet and crest, which Body and Head read only for
    // an armoured dress. The trim still counts, because the belt is drawn for everyone.
    const Dress hostage{"Hostage", {0.55, 0.49, 0.4}, {0.42, 0.35, 0.27}, {}, {}, {}, false};
    const Dress enemy{"Enemy", {0.1, 0.14, 0.34}, {0.07, 0.07, 0.08}, {0.16, 0.17, 0.2}, {0.14, 0.15, 0.18}, {0.08, 0.12, 0.38},
                      true};
    const std::string legionShield = "meshes/footman/shield_legion.mesh.json";
    const std::string enemyShield = "meshes/footman/shield_enemy.mesh.json";
    // The templates hold mesh paths as plain text, so they can be put together before the meshes
    // are written. The last braces are the kit: shield mesh, then whether shield, pilum and sword
    // are shown.
    const std::vector<Variant> variants{
        {"prefabs/unit_footman.prefab.json",
         "Unit Footman",
         "Legion",
         "Untagged",
         "Actor",
         false,
         "legion",
         {legionShield, true, true, false}},
        // A hostage carries nothing it shows; joining the legion brings out a legion shield and pilum.
        {"prefabs/unit_footman_hostage.prefab.json",
         "Unit Footman Hostage",
         "Hostage",
         "Hostage",
         "Default",
         true,
         "hostage",
         {legionShield, false, false, false}},
        {"prefabs/unit_footman_enemy.prefab.json",
         "Unit Footman Enemy",
         "Enemy",
         "Untagged",
         "Actor",
         false,
         "enemy",
         {enemyShield, true, false, true}},
    };

    bool ok = true;
    for (const Dress* d : {&legion, &hostage, &enemy}) {
        std::string prefix = d->name;
        // The cast to unsigned char is required because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The call stands to the right of &=, so it runs even after an earlier failure. The
        // remaining files are still written, and the failure is remembered for the exit code.
        ok &= Write(folder, "meshes/footman/" + prefix + "_body.mesh.json", Body(*d));
        ok &= Write(folder, "meshes/footman/" + prefix + "_head.mesh.json", Head(*d));
    }
    // Face and rim come from the soldiers' own colours, so a change to the legion's dress carries
    // over to its shield.
    ok &= Write(folder, legionShield, Shield("Legion Shield", legion.tunic, legion.trim, legion.trim));
    ok &= Write(folder, enemyShield, Shield("Enemy Shield", {0.08, 0.12, 0.3}, enemy.trim, {0.45, 0.47, 0.5}));
    ok &= Write(folder, "meshes/footman/pilum.mesh.json", Pilum());
    ok &= Write(folder, "meshes/footman/sword.mesh.json", Sword());
    ok &= Write(folder, "materials/footman.material.json",
                Json{{"name", "Footman"}, {"colors", {{"_Color", Json::array({1, 1, 1, 1})}}}});
    for (const Variant& v : variants) ok &= Write(folder, v.file, Template(v));
    ok &= Write(folder, "prefabs/archer.prefab.json", ArcherTemplate(1));
    // Flank archers stand outside the walls, far from the middle of a portrait screen: drawn
    // larger so that a player sees them coming. Those across the road keep the size of the
    // footmen they face.
    ok &= Write(folder, "prefabs/archer_flank.prefab.json", ArcherTemplate(1.7));
    return ok ? 0 : 1;
}
