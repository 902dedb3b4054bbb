// The executable as a user runs it: usage errors, help, version, runs that load nothing, the
// log threshold and the data folder that tool runs keep away from the player's.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace legion::test {
namespace {

struct Outcome {
    // Stays -1 if the run did not end by a normal exit, a value that no test expects.
    int code = -1;
    std::string out;
    std::string err;
    // Empty output gives no lines, and a final line break adds none: "a\n" is one line. A blank
    // line in between does count, so the tests for a single line notice it.
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, which is written by closing the string, adding an escaped quote and opening it again:
// it's becomes 'it'\''s'.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// caller's comparison and not here.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game from a folder of its own, without the deployment's keys, with XDG_DATA_HOME
// pointing at `home` so that the player's data folder can be looked at afterwards.
Outcome RunLegion(const std::vector<std::string>& args, const std::filesystem::path& home) {
    // Must live until both output files have been read, as they are written inside it.
    TempFolder work;
    std::string command = "cd ";
    command.append(Quoted(work.Path().string()));
    command.append(" && env -u LEGION_ANALYTICS_API_KEY -u LEGION_ATTRIBUTION_DEV_KEY -u LEGION_ANALYTICS_ENDPOINT");
    command.append(" XDG_DATA_HOME=").append(Quoted(home.string()));
    command.append(" ").append(Quoted(LEGION_EXECUTABLE));
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    // The redirections belong to the command after the cd, so the relative names land in the work
    // folder, and parallel runs do not share them.
    command += " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    // The result of system is a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS gets the 2 back.
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(work.Path() / "out.txt");
    outcome.err = ReadAll(work.Path() / "err.txt");
    return outcome;
}

// For tests that do not look at the player's folder: the home is a temporary one that disappears
// after the run.
Outcome RunLegion(const std::vector<std::string>& args) {
    TempFolder home;
    return RunLegion(args, home.Path());
}

struct UsageCase {
    std::vector<std::string> args;
    std::string named;  // what the one line must name
};

TEST(CommandLine, AUsageErrorExitsTwoWithOneLineNamingTheOptionAndWhatItWants) {
    const std::vector<UsageCase> cases = {
        {{"--nope"}, "'--nope'"},
        {{"stray"}, "'stray'"},
        {{"--frames", "abc"}, "--frames: expected N"},
        {{"--frames", "-3"}, "--frames: expected N"},
        {{"--frames"}, "--frames needs a value, N"},
        {{"--levels", "0"}, "--levels: expected N, a whole number of 1 or more"},
        {{"--seed", "x"}, "--seed: expected N"},
        {{"--time-limit", "0"}, "--time-limit: expected S"},
        {{"--bot", "clever"}, "--bot: expected smart, hold, idle or random, not 'clever'"},
        {{"--size", "3"}, "--size: expected WxH"},
        {{"--report", "xml"}, "--report: expected text or json"},
        {{"--log-level", "loud"}, "--log-level: expected error, warning, info or debug"},
        {{"--bot", "smart", "--replay", "run.replay"}, "--bot and --replay"},
        {{"--shot-moment", "march"}, "--shot-moment needs --screenshot FILE"},
    };
    for (const UsageCase& c : cases) {
        // Names the failing case by its option and, if there is one, its value, since all cases
        // share the same checks.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Outcome run = RunLegion(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> lines = run.errLines();
        // Has to stop the test on failure, because the checks below read the first line.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("legion: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    }
}

TEST(CommandLine, HelpNamesItsPlaceholdersTheEnvironmentTheExitCodesAndTheDataFolder) {
    const Outcome run = RunLegion({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    for (const char* wanted :
         {"Usage: legion", "--replay FILE", "--assets DIR", "--data-dir DIR", "--scene SCENE", "--snap SCENE", "--frames N",
          "--levels N", "--log-level LEVEL", "XDG_DATA_HOME", "LEGION_ANALYTICS_API_KEY", "LEGION_ATTRIBUTION_DEV_KEY",
          "LEGION_ANALYTICS_ENDPOINT", "Exit status", "~/.local/share/legion", "throw-away"}) {
        EXPECT_NE(run.out.find(wanted), std::string::npos) << "missing: " << wanted;
    }
    // Nothing of the machine it was built on.
    const std::string source = std::filesystem::path(LEGION_ASSET_DIR).parent_path().string();
    // The asset folder's parent is the source tree; finding its path in the help would mean a
    // build path had leaked into the text.
    EXPECT_EQ(run.out.find(source), std::string::npos) << source;
}

TEST(CommandLine, VersionGivesTheVersionAndTheCommit) {
    const Outcome run = RunLegion({"--version"});
    EXPECT_EQ(run.code, 0);
    // "legion V (commit C)" where C is twelve hex digits, perhaps "-modified", or "unknown".
    const std::string head = "legion " LEGION_VERSION " (commit ";
    ASSERT_EQ(run.out.rfind(head, 0), 0u) << run.out;
    // Guards the arithmetic below: sizes are unsigned, so for output shorter than the head plus
    // two characters the subtraction would wrap round to a huge length.
    ASSERT_GE(run.out.size(), head.size() + 2) << run.out;
    ASSERT_EQ(run.out.substr(run.out.size() - 2), ")\n") << run.out;
    // Cuts out what stands between the head and the closing bracket with its line break, so
    // "0123456789ab)\n" after the head leaves "0123456789ab".
    std::string commit = run.out.substr(head.size(), run.out.size() - head.size() - 2);
    if (commit == "unknown") return;
    const std::string modified = "-modified";
    // The suffix is 9 characters long, so a modified commit of 21 characters is cut to the 12
    // checked below. The size test comes first to keep the start position from wrapping.
    if (commit.size() > modified.size() && commit.compare(commit.size() - modified.size(), modified.size(), modified) == 0) {
        commit.resize(commit.size() - modified.size());
    }
    EXPECT_EQ(commit.size(), 12u) << run.out;
    EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << run.out;
}

// Each run asks for an asset folder or scene that does not exist. It must say so and exit with 2,
// not finish its frames and report success.
TEST(CommandLine, ARunThatLoadsNothingFails) {
    TempFolder empty;
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--frames", "5", "--assets", (empty.Path() / "none").string()},
        {"--headless", "--frames", "5", "--scene", "NoSuch"},
        {"--headless", "--bot", "idle", "--scene", "NoSuch"},
    };
    for (const auto& args : runs) {
        // Every argument list keeps the option at fault at index 3 and its value last; a new case
        // has to do the same to be labelled properly.
        SCOPED_TRACE(args[3] + " " + args.back());
        const Outcome run = RunLegion(args);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_NE(run.err.find("nothing to play"), std::string::npos) << run.err;
    }
}

// The README's example must not cost a player the progress stored in their data folder.
TEST(CommandLine, ToolRunsLeaveThePlayersDataFolderAlone) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--headless", "--bot", "smart", "--levels", "1"},
             {"--headless", "--frames", "30"},
         }) {
        SCOPED_TRACE(args[1]);
        TempFolder home;
        // The home is passed in, so it outlives the run and can be searched afterwards.
        const Outcome run = RunLegion(args, home.Path());
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_FALSE(std::filesystem::exists(home.Path() / "legion")) << "a tool wrote into the player's folder";
    }
    TempFolder home, data;
    const Outcome run =
        RunLegion({"--headless", "--bot", "smart", "--levels", "1", "--data-dir", data.Path().string()}, home.Path());
    EXPECT_EQ(run.code, 0) << run.err;
    // The stored level doubles as proof that the game really was played and saved; without it, an
    // untouched home could just mean that nothing was ever written.
    EXPECT_NE(ReadAll(data.Path() / "settings.json").find("\"Level\": 2"), std::string::npos)
        << "--data-dir is where it plays, and the smart bot wins the first level";
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "legion"));
}

TEST(CommandLine, LogLevelsAndOneLineForTheServicesThatAreOff) {
    const Outcome tool = RunLegion({"--headless", "--frames", "5"});
    EXPECT_EQ(tool.code, 0);
    // The whole text is compared, so any log line straying into standard output fails here.
    EXPECT_EQ(tool.out, "legion: headless run of 5 frames finished\n") << "reports go to standard output";
    ASSERT_EQ(tool.errLines().size(), 1u) << tool.err;
    EXPECT_NE(tool.err.find("analytics and attribution are off"), std::string::npos) << tool.err;

    // The notice about the services ranks below a warning, so this threshold leaves the error
    // stream empty.
    EXPECT_EQ(RunLegion({"--headless", "--frames", "5", "--log-level", "warning"}).err, "");
    const Outcome debug = RunLegion({"--headless", "--frames", "5", "--log-level", "debug"});
    // Debug must add to the single line of the default level, and the next check looks for one of
    // the added lines by its prefix.
    EXPECT_GT(debug.errLines().size(), 1u);
    EXPECT_NE(debug.err.find("legion: debug: attribution client: "), std::string::npos) << debug.err;
}

}  // namespace
}  // namespace legion::test
