/*
 * Feeds malformed scene files to an engine's scene director and checks the exact error texts, in
 * order, and that nothing of the scene is left behind. A table row gives the files to write into a
 * temporary asset folder and the lines to expect; one parameterized test writes them, sets the
 * folder as asset root, loads the scene "bad" and compares. Many rows hold several mistakes, so
 * they also show that reading goes on past the first. Small helpers wrap a JSON fragment into a
 * whole scene, which fixes the object positions that the expected texts name.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/scene_director.h"
#include "support/log_capture.h"
#include "support/scene_test_types.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

using Lines = std::vector<std::string>;

struct BadFiles {
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits or underscores. The rows pass string literals, which outlive the tests.
    const char* name;
    // Each pair is a path below the asset root and the text to write there. An empty list is a
    // case of its own: MissingFile writes nothing, so the load finds no scene file.
    std::vector<std::pair<std::string, std::string>> files;  // every case loads scenes/bad.scene.json
    // Whole lines in the order the loader reports them, which is not always the order in the file.
    // In the References row "target" is written first, yet its line comes after those for "anchor"
    // and "data": wrong kinds of value are reported while reading, and ids that name nothing
    // afterwards, as an id may belong to a later object.
    Lines errors;
};

// gtest finds this through the argument's namespace, so it must stay beside BadFiles. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const BadFiles& c, std::ostream* out) { *out << c.name; }

// The argument is the inside of the array and not an object: Scene("3") gives {"objects": [3]}.
// Nothing here checks that it is valid JSON, which lets rows pass wrong content.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// Puts the given fields on a Probe at objects[0].components[0] and adds two more objects to refer
// to. Id "a" is the object with the Probe, "plain" an object without components, and "h" a Hooked
// component on an object that has no id. The reference and wired call rows depend on those
// differences.
std::string WithProbe(const std::string& fields) {
    // The text after the fields closes, in turn, the fields object, the component, the component
    // list and the object, so the argument must be balanced and have no trailing comma.
    return Scene(R"({"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {)" + fields + "}}]}," +
                 R"({"id": "plain", "name": "Plain"},)" + R"({"name": "H", "components": [{"type": "Hooked", "id": "h"}]})");
}

// Has to match the name "bad" that the test loads, which the director turns into this path under
// the asset root.
const std::string kBad = "scenes/bad.scene.json";
// Ends in a dot so that a row can append the field name, as in kProbe + "count: ...". It is right
// only while WithProbe keeps the Probe first in the first object.
const std::string kProbe = "scenes/bad.scene.json: objects[0].components[0].";

// Template for the Overrides row, with an object id "root", a component id "p" and a child id
// "child". An override's own "target" uses these bare ids. A reference in a field goes through the
// instance's id instead, so "copy/child" and "copy/p" are accepted, while the bare "child" names
// nothing and gives the last expected line.
const std::string kTemplate = R"({"root": {"id": "root", "name": "T", "components": [{"type": "Probe", "id": "p"}],
    "children": [{"id": "child", "name": "C"}]}})";

// gtest builds a new fixture for each row. That matters here, since two rows write different text
// to prefabs/t.prefab.json.
class BadSceneFileTest : public ::testing::TestWithParam<BadFiles> {
protected:
    // The temporary folder on disk, not the asset library, which is reached through the engine.
    // Declared before the engine, it is destroyed after it.
    test::TempAssets assets;
    Engine engine;
};

TEST_P(BadSceneFileTest, IsRefusedWithEveryProblemNamedAndNothingBuilt) {
    for (const auto& [path, text] : GetParam().files) assets.Write(path, text);
    // Error texts give paths relative to this root, which keeps the temporary folder's name out of
    // the expected lines.
    engine.Director().Assets().SetRoot(assets.Root());
    // The journal is reached through a free function and outlives a single test, so lines from an
    // earlier test would spoil the last check.
    test::Journal().clear();
    AssetErrors errors;
    {
        // Lives only for the load, and its count must be read before the block ends.
        LogCapture log;
        EXPECT_EQ(engine.Director().LoadNow("bad", &errors), nullptr);
        // The list handed to the caller and the log must agree. For NoObjects the list has 2
        // entries, so 3 error lines are logged.
        EXPECT_EQ(log.Count(LogLevel::Error), errors.size() + 1);  // and "scene "bad" was not loaded"
    }
    Lines lines;
    for (const AssetError& e : errors) lines.push_back(e.ToString());
    // Vectors are equal only with the same length, order and text, so a needless follow-on error
    // fails a row just as a missing one does.
    EXPECT_EQ(lines, GetParam().errors);
    EXPECT_TRUE(engine.Scenes().empty());
    // TheFifthObjectsLife aims at this check: its first object has a valid Hooked component and
    // the only mistake is in the fifth. A loader that built objects while reading would have made
    // the Hooked before it met the mistake.
    EXPECT_EQ(engine.LiveComponentCount(), 0u);
    // Catches what the count above cannot: a component made and destroyed again during the load
    // leaves the count at zero, but lines it wrote to the journal stay.
    EXPECT_TRUE(test::Journal().empty());
}

// Several rows are chosen for values that a careless check would let through. In
// IntegersOutOfRange, 3000000000 would wrap to -1294967296 in 32 bits, -2147483649 is one below
// the smallest int, and 18446744073709551615 is the largest unsigned 64-bit number, which turns
// into -1 if it is made signed before the range is tested. The aim value 1e300 fits a double but
// not a float, whose limit is about 3.4e38. NestedTooDeeply has 100000 open brackets and must be
// stopped by the limit of 128, before its missing end is noticed.
std::vector<BadFiles> Cases() {
    // TemplateCycle shows how errors climb. The scene asks for a, a asks for b, and b asks for a
    // again, which is still being loaded, so the cycle is reported in b. Then a reports that b
    // failed, and the scene that a failed. The second object asks for b directly and adds a single
    // line, as the reasons for a failed template are given once. In the row of bad paths, JSON
    // turns the doubled backslash into one, and the message doubles it again when it quotes the
    // path.
    return {
        BadFiles{"MissingFile", {}, {"scenes/bad.scene.json: file not found"}},
        BadFiles{"NotJson",
                 {{kBad, R"({"objects": [)"}},
                 {"scenes/bad.scene.json: invalid JSON: parse error at line 1, column 14: syntax error while parsing "
                  "value - unexpected end of input; expected '[', '{', or a literal"}},
        BadFiles{"NestedTooDeeply",
                 {{kBad, std::string(100000, '[')}},
                 {"scenes/bad.scene.json: nesting deeper than 128 levels"}},
        BadFiles{"NotAnObject",
                 {{kBad, "[1]"}},
                 {R"(scenes/bad.scene.json: expected an object with "objects", found an array)"}},
        BadFiles{"NoObjects",
                 {{kBad, R"({"object": []})"}},
                 {R"(scenes/bad.scene.json: unknown key "object"; expected one of objects)",
                  R"(scenes/bad.scene.json: missing "objects")"}},
        BadFiles{
            "ObjectKeys",
            {{kBad, Scene(R"({"colour": 1}, 3)")}},
            {R"(scenes/bad.scene.json: objects[0]: unknown key "colour"; expected one of id, name, tag, layer, active, transform, components, children)",
             R"(scenes/bad.scene.json: objects[0]: missing "name")",
             "scenes/bad.scene.json: objects[1]: expected an object, found a number"}},
        BadFiles{
            "HeaderValues",
            {{kBad, Scene(R"({"name": 1, "tag": "Enemy", "layer": "Lava", "active": "yes",
                                  "transform": {"position": [1, 2], "pos": 1, "rotation": [0, "x", 0]}})")}},
            {"scenes/bad.scene.json: objects[0].name: expected a string, found a number",
             R"(scenes/bad.scene.json: objects[0].tag: expected a tag listed in project_settings.json, found "Enemy")",
             R"(scenes/bad.scene.json: objects[0].layer: expected a layer named in project_settings.json, found "Lava")",
             R"(scenes/bad.scene.json: objects[0].active: expected true or false, found the string "yes")",
             R"(scenes/bad.scene.json: objects[0].transform: unknown key "pos"; expected one of position, rotation, scale)",
             "scenes/bad.scene.json: objects[0].transform.position: expected an array of 3 numbers, found an array of 2",
             R"(scenes/bad.scene.json: objects[0].transform.rotation[1]: expected a number, found the string "x")"}},
        BadFiles{
            "ComponentTypes",
            {{kBad, Scene(R"({"name": "A", "components": [{"type": "Mover"}, {"type": "Abstract"}, {"fields": {}},
                                  {"type": "Probe", "fields": {"lfe": 1}, "enabled": 0}, 7]})")}},
            {R"(scenes/bad.scene.json: objects[0].components[0].type: unknown component type "Mover")",
             "scenes/bad.scene.json: objects[0].components[1].type: component type Abstract is abstract; expected a "
             "type that can be made",
             R"(scenes/bad.scene.json: objects[0].components[2]: missing "type")",
             "scenes/bad.scene.json: objects[0].components[3].enabled: expected true or false, found a number",
             R"(scenes/bad.scene.json: objects[0].components[3]: Probe has no field "lfe")",
             R"(scenes/bad.scene.json: objects[0].components[4]: expected an object with "type" and "fields", found a number)"}},
        BadFiles{"TheFifthObjectsLife",
                 {{kBad, Scene(R"({"name": "A", "components": [{"type": "Hooked"}]}, {"name": "B"}, {"name": "C"},
                                  {"name": "D"}, {"name": "E", "components": [{"type": "Soldier", "fields": {"life": "full"}}]})")}},
                 {R"(scenes/bad.scene.json: objects[4].components[0].life: expected an integer, found the string "full")"}},
        BadFiles{"ValuesOfTheWrongKind",
                 {{kBad,
                   WithProbe(R"("flag": 1, "count": 2.5, "speed": "fast", "label": 5, "offset": [1], "tint": [1, 0, "x", 1],
                                     "turn": {}, "gait": "Trot", "weights": 1, "switches": [true, 0],
                                     "stats": {"life": "x", "bogus": 1}, "history": [3], "aim": [1e300, 0, 0])")}},
                 {kProbe + "flag: expected true or false, found a number",
                  kProbe + "count: expected an integer, found a number with a fraction",
                  kProbe + R"(speed: expected a number, found the string "fast")",
                  kProbe + "label: expected a string, found a number",
                  kProbe + "offset: expected an array of 2 numbers, found an array of 1",
                  kProbe + R"(tint[2]: expected a number, found the string "x")",
                  kProbe + "turn: expected an array of 3 numbers (Euler angles in degrees), found an object",
                  kProbe + R"(gait: expected one of "Walk", "Run", "Charge" (Gait), found "Trot")",
                  kProbe + "weights: expected an array, found a number",
                  kProbe + "switches[1]: expected true or false, found a number",
                  kProbe + R"(stats.life: expected an integer, found the string "x")",
                  "scenes/bad.scene.json: objects[0].components[0].stats: Stats has no field \"bogus\"",
                  kProbe + "history[0]: expected an object of Stats fields, found a number",
                  kProbe + "aim[0]: expected a number within the range of a float"}},
        BadFiles{"IntegersOutOfRange",
                 {{kBad, WithProbe(R"("count": 3000000000, "stats": {"life": -2147483649, "marks": [18446744073709551615]})")}},
                 {kProbe + "count: expected an integer from -2147483648 to 2147483647, found 3000000000",
                  kProbe + "stats.life: expected an integer from -2147483648 to 2147483647, found -2147483649",
                  kProbe + "stats.marks[0]: expected an integer from -2147483648 to 2147483647, found 18446744073709551615"}},
        BadFiles{"References",
                 {{kBad, WithProbe(R"("target": {"ref": "ghost"}, "anchor": "a", "buddy": {"ref": "h"},
                                     "waypoints": [{"ref": "h"}, {"ref": "plain/x"}], "anyComponent": {"ref": "plain"},
                                     "data": {"ref": "a"})")}},
                 {kProbe + R"(anchor: expected {"ref": "<id>"} or null, found a string)",
                  kProbe + "data: expected an asset path or null, found an object",
                  kProbe + R"(target: id "ghost" names nothing in this file)",
                  kProbe + R"(buddy: id "h" names a Hooked; expected a Probe)",
                  kProbe + R"(waypoints[0]: id "h" names a Hooked component; expected an object)",
                  kProbe + R"(waypoints[1]: id "plain" is not a template instance, so "x" cannot be looked up inside it)",
                  kProbe + R"(anyComponent: id "plain" names an object that has no component)"}},
        BadFiles{"Ids",
                 {{kBad, Scene(R"({"id": "a", "name": "A"}, {"id": "a", "name": "B"}, {"id": "x/y", "name": "C"},
                                  {"id": "", "name": "D"}, {"id": 4, "name": "E"})")}},
                 {R"(scenes/bad.scene.json: objects[1].id: id "a" is already used at objects[0].id)",
                  R"(scenes/bad.scene.json: objects[2].id: expected a non-empty id without "/", found "x/y")",
                  R"(scenes/bad.scene.json: objects[3].id: expected a non-empty id without "/", found "")",
                  "scenes/bad.scene.json: objects[4].id: expected a string, found a number"}},
        BadFiles{"MissingTemplate",
                 {{kBad, Scene(R"({"template": "prefabs/none.prefab.json"})")}},
                 {"prefabs/none.prefab.json: file not found",
                  R"(scenes/bad.scene.json: objects[0].template: could not load the template "prefabs/none.prefab.json")"}},
        BadFiles{"ABrokenTemplate",
                 {{"prefabs/t.prefab.json", R"({"root": {"name": "T", "components": [{"type": "Probe", "fields": {"x": 1}}]},
                                               "extra": 1})"},
                  {kBad, Scene(R"({"template": "prefabs/t.prefab.json"})")}},
                 {R"(prefabs/t.prefab.json: unknown key "extra"; expected one of root)",
                  R"(prefabs/t.prefab.json: root.components[0]: Probe has no field "x")",
                  R"(scenes/bad.scene.json: objects[0].template: could not load the template "prefabs/t.prefab.json")"}},
        BadFiles{"TemplateCycle",
                 {{"prefabs/a.prefab.json", R"({"root": {"name": "A", "children": [{"template": "prefabs/b.prefab.json"}]}})"},
                  {"prefabs/b.prefab.json", R"({"root": {"name": "B", "children": [{"template": "prefabs/a.prefab.json"}]}})"},
                  {kBad, Scene(R"({"template": "prefabs/a.prefab.json"}, {"template": "prefabs/b.prefab.json"})")}},
                 {"prefabs/b.prefab.json: root.children[0].template: template cycle: prefabs/a.prefab.json -> "
                  "prefabs/b.prefab.json -> prefabs/a.prefab.json",
                  R"(prefabs/a.prefab.json: root.children[0].template: could not load the template "prefabs/b.prefab.json")",
                  R"(scenes/bad.scene.json: objects[0].template: could not load the template "prefabs/a.prefab.json")",
                  R"(scenes/bad.scene.json: objects[1].template: could not load the template "prefabs/b.prefab.json")"}},
        BadFiles{
            "TemplateOfItself",
            {{"prefabs/self.prefab.json", R"({"root": {"template": "prefabs/self.prefab.json"}})"},
             {kBad, Scene(R"({"template": "prefabs/self.prefab.json"})")}},
            {"prefabs/self.prefab.json: root.template: template cycle: prefabs/self.prefab.json -> prefabs/self.prefab.json",
             R"(scenes/bad.scene.json: objects[0].template: could not load the template "prefabs/self.prefab.json")"}},
        BadFiles{
            "PathsThatWouldLeaveTheAssetFolder",
            {{kBad, Scene(R"({"template": "../outside.prefab.json"}, {"template": "/etc/passwd"},
                                  {"template": "prefabs\\t.prefab.json"}, {"template": "prefabs/./t.prefab.json"},
                                  {"template": "prefabs//t.prefab.json"}, {"template": "prefabs/t\u0000.prefab.json"},
                                  {"template": ""}, {"template": 5})")}},
            {R"(scenes/bad.scene.json: objects[0].template: asset path "../outside.prefab.json" goes up with ".."; expected a path inside the asset folder)",
             R"(scenes/bad.scene.json: objects[1].template: asset path "/etc/passwd" is absolute; expected a path relative to the asset folder)",
             R"(scenes/bad.scene.json: objects[2].template: asset path "prefabs\\t.prefab.json" contains "\"; expected "/" between names)",
             R"(scenes/bad.scene.json: objects[3].template: asset path "prefabs/./t.prefab.json" contains "."; expected a path without "." or ".." parts)",
             R"(scenes/bad.scene.json: objects[4].template: asset path "prefabs//t.prefab.json" has an empty name; expected names separated by single "/")",
             R"(scenes/bad.scene.json: objects[5].template: asset path "prefabs/t\x00.prefab.json" contains NUL; expected a plain path)",
             R"(scenes/bad.scene.json: objects[6].template: asset path "" is empty; expected a path under the asset folder)",
             "scenes/bad.scene.json: objects[7].template: expected a string, found a number"}},
        BadFiles{"AssetFields",
                 {{"levels/l.asset.json", R"({"type": "LevelData", "fields": {"sceneName": "x"}})"},
                  {kBad, WithProbe(R"("spawn": 3, "data": "levels/l.asset.json", "stats": {"title": null})")}},
                 {kProbe + "spawn: expected an asset path or null, found a number",
                  R"(levels/l.asset.json: type: expected a TestData asset, found "LevelData")",
                  kProbe + R"(data: could not load the TestData "levels/l.asset.json")",
                  kProbe + "stats.title: expected a string, found null"}},
        BadFiles{"WiredCalls",
                 {{kBad, WithProbe(R"("onHit": [
                     {"target": {"ref": "a"}, "component": "Probe", "method": "Fly"},
                     {"target": {"ref": "a"}, "component": "Probe", "method": "SetSpeed", "argument": "fast"},
                     {"target": {"ref": "a"}, "component": "Probe", "method": "SetSpeed"},
                     {"target": {"ref": "a"}, "component": "Probe", "method": "Ping", "argument": 1},
                     {"target": {"ref": "plain"}, "component": "Probe", "method": "Ping"},
                     {"target": {"ref": "a"}, "component": "Probe"},
                     {"target": {"ref": "a"}, "component": "Door", "method": "Open"},
                     {"target": null, "component": "Probe", "method": "Ping", "when": 1},
                     {"target": {"ref": "a"}, "component": "Probe", "method": "Aim", "argument": {"ref": "nobody"}}])")}},
                 {kProbe + R"(onHit[0].method: Probe has no method "Fly" that content can call)",
                  kProbe + R"(onHit[1].argument: expected a number, found the string "fast")",
                  kProbe + R"(onHit[2]: Probe.SetSpeed takes a number; missing "argument")",
                  kProbe + "onHit[3].argument: Probe.Ping takes no argument", kProbe + R"(onHit[5]: missing "method")",
                  kProbe + R"(onHit[6].component: unknown component type "Door")",
                  kProbe + R"(onHit[7]: unknown key "when"; expected one of target, component, method, argument)",
                  kProbe + R"(onHit[7].target: expected {"ref": "<id>"}, found null)",
                  kProbe + R"(onHit[4].target: id "plain" names an object that has no Probe)",
                  kProbe + R"(onHit[8].argument: id "nobody" names nothing in this file)"}},
        BadFiles{
            "Overrides",
            {{"prefabs/t.prefab.json", kTemplate},
             {kBad, Scene(R"({"id": "copy", "template": "prefabs/t.prefab.json", "children": [], "overrides": [
                       {"target": "nope", "fields": {}},
                       {"target": "child", "fields": {}},
                       {"target": "root", "component": "Hooked", "fields": {}},
                       {"target": "p", "fields": {"x": 1, "count": "many"}},
                       {"target": "p", "component": "Hooked"},
                       {"component": "Probe", "fields": {"target": {"ref": "copy/child"}, "buddy": {"ref": "copy/p"}}},
                       {"target": "p", "fields": {"target": {"ref": "child"}}}]})")}},
            {R"(scenes/bad.scene.json: objects[0]: unknown key "children"; expected one of id, template, name, tag, layer, active, transform, overrides)",
             R"(scenes/bad.scene.json: objects[0].overrides[0].target: id "nope" names nothing in prefabs/t.prefab.json)",
             "scenes/bad.scene.json: objects[0].overrides[1]: missing \"component\": the target is an object, so the "
             "override names which of its components it changes",
             R"(scenes/bad.scene.json: objects[0].overrides[2].component: the target object has no "Hooked" component)",
             R"(scenes/bad.scene.json: objects[0].overrides[3]: Probe has no field "x")",
             R"(scenes/bad.scene.json: objects[0].overrides[3].count: expected an integer, found the string "many")",
             R"(scenes/bad.scene.json: objects[0].overrides[4].component: the target is a Probe, not a "Hooked")",
             R"(scenes/bad.scene.json: objects[0].overrides[6].target: id "child" names nothing in this file)"}}};
}

// The lambda returns the row's name, giving test names that end in /MissingFile instead of /0.
// ValuesIn copies the rows, so the temporary vector from Cases() may go away.
INSTANTIATE_TEST_SUITE_P(Table, BadSceneFileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadFiles>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace legion
