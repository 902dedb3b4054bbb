/*
 * Checks how project settings are read from JSON text and what they hold when there is no text at
 * all. Each row of the table pairs a faulty text with the exact error lines it must give. Parsing
 * does not throw on these: it adds to the caller's error list and still returns settings, whose
 * basic defaults must be intact. A last test reads those defaults from an object that was never
 * parsed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/project_settings.h"

namespace legion {
namespace {

using Lines = std::vector<std::string>;

// Builds a JSON array of layer names: the given first one, then Actor, then empty strings for
// unused layers. With a count of 3, Ground gives ["Ground", "Actor", ""]. The default of 32 is the
// length the parser demands.
std::string Layers(const std::string& first, int count = 32) {
    std::string out = "[\"" + first + "\"";
    for (int i = 1; i < count; ++i) out += i == 1 ? ", \"Actor\"" : ", \"\"";
    return out + "]";
}

struct BadSettings {
    std::string text;
    Lines errors;
};

class ProjectSettingsTest : public ::testing::TestWithParam<BadSettings> {};

TEST_P(ProjectSettingsTest, ProblemsAreNamedAndTheRestKeepsDefaults) {
    AssetErrors errors;
    const ProjectSettings settings = ProjectSettings::Parse(GetParam().text, "project_settings.json", errors);
    Lines lines;
    for (const AssetError& e : errors) lines.push_back(e.ToString());
    // The whole list is compared, so the wording, number and order of the errors all matter.
    EXPECT_EQ(lines, GetParam().errors);
    EXPECT_EQ(settings.LayerName(0), "Default");
    EXPECT_TRUE(settings.HasTag("Untagged"));
}

// One text may hold several faults, and each is reported at its own index instead of stopping at
// the first. The row with only tags reports layers alone as missing, so ignoredCollisions may be
// left out.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectSettingsTest,
    ::testing::Values(
        BadSettings{"{",
                    {"project_settings.json: invalid JSON: parse error at line 1, column 2: syntax error while "
                     "parsing object key - unexpected end of input; expected string literal"}},
        BadSettings{"[]",
                    {"project_settings.json: expected an object with tags, layers and ignoredCollisions, found an array"}},
        BadSettings{R"({"tags": []})", {R"(project_settings.json: missing "layers")"}},
        BadSettings{
            R"({"layers": ["Default"]})",
            {"project_settings.json: layers: expected an array of 32 strings (\"\" for unused layers), found an array of 1"}},
        BadSettings{R"({"layers": )" + Layers("Ground") + "}",
                    {"project_settings.json: layers[0]: expected \"Default\": layer 0 is the layer of everything not placed on "
                     "another"}},
        BadSettings{R"({"tags": ["Legion", "Legion", 3, ""], "layers": )" + Layers("Default") + R"(, "sorting": 1})",
                    {R"(project_settings.json: unknown key "sorting"; expected one of tags, layers, ignoredCollisions)",
                     R"(project_settings.json: tags[1]: tag "Legion" is listed twice)",
                     "project_settings.json: tags[2]: expected a non-empty string, found a number",
                     "project_settings.json: tags[3]: expected a non-empty string, found an empty one"}},
        BadSettings{
            R"({"layers": )" + Layers("Default") + R"(, "ignoredCollisions": [["Actor", "Lava"], ["Actor"], 1]})",
            {R"(project_settings.json: ignoredCollisions[0]: expected names of layers listed in "layers", found "Lava")",
             R"(project_settings.json: ignoredCollisions[1]: expected a pair of layer names like ["Ragdoll", "Actor"], found an array)",
             R"(project_settings.json: ignoredCollisions[2]: expected a pair of layer names like ["Ragdoll", "Actor"], found a number)"}}));

TEST(ProjectSettingsDefaultsTest, WithoutAFileEverythingCollidesOnDefault) {
    const ProjectSettings settings;
    EXPECT_EQ(settings.LayerIndex("Default"), 0);
    // Unused layers have empty names, so an empty name must not find one of them.
    EXPECT_EQ(settings.LayerIndex(""), -1);
    EXPECT_TRUE(settings.LayersCollide(0, 31));
    // Layers run from 0 to 31; 32 is the first number out of range and collides with nothing.
    EXPECT_FALSE(settings.LayersCollide(0, 32));
    // One bit for each of the 32 layers, all set.
    EXPECT_EQ(settings.CollisionMask(3), 0xffffffffu);
    EXPECT_EQ(settings.Tags(), Lines{"Untagged"});
}

}  // namespace
}  // namespace legion
