/*
 * Turns the command line into Options, or into an exit code when the run should end at once. Small
 * validator factories, nearly all built on Wants, give each option a check that runs while CLI11
 * parses. ParseOptions binds the options to the caller's struct, parses, turns CLI11's exceptions
 * into one-line usage errors, and then applies the rules that span several options. IsToolRun
 * reads the finished struct, so it belongs after ParseOptions, which may itself switch headless
 * on.
 */
#include "app/options.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/verify/option_checks.h"
#include "platform/core/worker_pool.h"
#include "legion_revision.h"

namespace legion::app {

namespace {

// Usage errors are one line, as the shell's own tools give them.
int UsageError(const std::string& message) {
    // Goes to standard error, which keeps standard output free for reports; the 2 is the usage
    // status that kFooter promises.
    std::fprintf(stderr, "legion: %s (legion --help lists every option)\n", message.c_str());
    return 2;
}

std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// True only if the number fills the whole text: "12x" stops at the x, so at differs from end.
// from_chars also skips no leading spaces, accepts no plus sign and reports a value too large for
// T as an error, and an empty text fails too.
template <typename T>
bool ReadWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

// A check whose message says what the option wants; CLI11 puts the option's name in front.
CLI::Validator Wants(const std::string& wanted, const std::function<bool(const std::string&)>& accepts) {
    // An empty result accepts the value, anything else is the error text. The captures are copies
    // because the validator outlives this call, and the empty description adds nothing to the
    // option's help.
    return CLI::Validator(
        [wanted, accepts](std::string& value) -> std::string {
            if (accepts(value)) return {};
            return "expected " + wanted + ", not " + Quoted(value);
        },
        "");
}

CLI::Validator WholeNumber(long long least) {
    const std::string wanted =
        least == 0 ? "N, a whole number of 0 or more" : "N, a whole number of " + std::to_string(least) + " or more";
    // Read as long long so that 3000000000 parses and is then refused by the range: 2147483647 is
    // the largest 32-bit int. Still larger numbers already fail in ReadWhole.
    return Wants(wanted, [least](const std::string& text) {
        long long n = 0;
        return ReadWhole(text, n) && n >= least && n <= 2147483647LL;
    });
}

CLI::Validator WorkerCount() {
    // A constant expression, so the lambda below can use it without capturing it, and the message
    // and the test share one limit.
    constexpr long long most = WorkerPool::kMostWorkers;
    return Wants("N, a whole number from 0 to " + std::to_string(most), [](const std::string& text) {
        long long n = 0;
        return ReadWhole(text, n) && n >= 0 && n <= most;
    });
}

// The seed and the time limit follow the rules a replay's header is read by.
CLI::Validator Seed() {
    return Wants("N, a whole number of 0 or more", [](const std::string& text) {
        // The parsed number is dropped here; the check only accepts or refuses, and CLI11 converts
        // the text into the option's member itself.
        uint64_t n = 0;
        return OptionChecks::WholeNumberProblem(text, UINT64_MAX, n).empty();
    });
}

CLI::Validator Seconds() {
    return Wants("S, a number of seconds above 0 and at most 86400", [](const std::string& text) {
        double s = 0;
        return OptionChecks::NumberProblem(text, 0, OptionChecks::maxTimeLimit, s).empty();
    });
}

// An empty name would fall back to the player's own data folder.
CLI::Validator FolderName() {
    return Wants("DIR, a folder's name", [](const std::string& text) { return !text.empty(); });
}

// Takes the accepted words once and builds both the test and the message from them, so the two
// cannot disagree. The comparison is exact, including case.
CLI::Validator OneOf(std::vector<std::string> words) {
    std::string wanted;
    for (size_t i = 0; i < words.size(); ++i) {
        // The last word gets " or ", those between get a comma: text and json read "text or json",
        // while four words read "smart, hold, idle or random".
        if (i > 0) wanted += i + 1 == words.size() ? " or " : ", ";
        wanted += words[i];
    }
    return Wants(wanted, [words](const std::string& text) {
        for (const std::string& word : words) {
            if (text == word) return true;
        }
        return false;
    });
}

CLI::Validator WindowSize() {
    return Wants("WxH, each from 64 to 16384, such as 540x960", [](const std::string& value) {
        int w = 0, h = 0;
        char x = 0;
        // %c takes whatever stands between the numbers, so "540*960" also yields three fields and
        // is refused by the test on x. "540x960" gives 540, 'x' and 960, and passes.
        return std::sscanf(value.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 && h >= 64 &&
               w <= 16384 && h <= 16384;
    });
}

// Shown below the option list by --help. The exit statuses here are a promise to scripts, so a
// changed return code needs a change here too.
constexpr const char* kFooter = R"(Environment:
  XDG_DATA_HOME               the data folder is $XDG_DATA_HOME/legion (~/.local/share/legion without it)
  LEGION_ANALYTICS_API_KEY    the analytics service's key; analytics is off without it
  LEGION_ATTRIBUTION_DEV_KEY  the attribution service's key; attribution is off without it
  LEGION_ANALYTICS_ENDPOINT   where analytics events are delivered; they stay in the data folder without it
  SDL_VIDEODRIVER             SDL's video driver, e.g. offscreen to take a screenshot without a display

Data folder: stored progress and settings live in --data-dir DIR, else in $XDG_DATA_HOME/legion,
else in ~/.local/share/legion. Headless runs, bots, replays, screenshots and the asset commands
use a throw-away folder unless --data-dir is given, so they never change a player's progress.

Exit status:
  0  the run or the check finished
  1  a check failed: an asset problem, a broken invariant, a replay that ended in another state,
     a screenshot that could not be taken, no window
  2  a usage error, or nothing could be played: no asset folder, a start scene that does not
     load, an unreadable replay)";

}  // namespace

// Returns nothing when the run should go on, else the exit code to leave with. Members whose
// option is absent keep the value they had on entry, so the defaults come from Options. After a
// code is returned, out may be partly filled and should not be used.
std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{
        "Legion: lead a block of footmen along the corridor. Finger down marches and steers, "
        "finger up halts the block under its shields.",
        "legion"};
    cli.set_version_flag("--version", std::string("legion ") + LEGION_VERSION + " (commit " + LEGION_REVISION + ")",
                         "Print the version and the commit it was built from, then exit");
    cli.footer(kFooter);
    cli.add_flag("--headless", out.headless, "Run without a window at a fixed 1/60 s frame");
    cli.add_option("--frames", out.frames, "Stop after N frames")->check(WholeNumber(0))->option_text("N");
    cli.add_option("--seed", out.seed, "Seed of the random generator (default 1)")->check(Seed())->option_text("N");
    cli.add_option("--data-dir", out.dataDir, "Folder of the stored progress and settings (see Data folder below)")
        ->check(FolderName())
        ->option_text("DIR");
    cli.add_flag("--fullscreen", out.fullscreen, "Fill the screen");
    // Held as text during the parse, since one option fills two members; it is split into width
    // and height once its check has passed.
    std::string size;
    cli.add_option("--size", size, "Window size in pixels (default 540x960)")->check(WindowSize())->option_text("WxH");
    cli.add_option("--screenshot", out.screenshot, "Render N --frames (default 60), save the last as a PNG in FILE, exit")
        ->option_text("FILE");
    cli.add_option(
           "--shot-moment", out.shotMoment,
           "With --screenshot: save at this moment of play (start, march, volley, battle or end); --frames is the limit")
        ->check(OneOf({"start", "march", "volley", "battle", "end"}))
        ->option_text("MOMENT");
    cli.add_option("--deploy-config", out.deployConfig,
                   "JSON file with the deployment's service settings; the environment wins over it")
        ->option_text("FILE");
    cli.add_option("--snap", out.snapScene,
                   "Drop the objects of scene SCENE that carry a Snap onto the ground, write the file back, exit")
        ->option_text("SCENE");
    cli.add_option("--scene", out.scene, "Scene SCENE to start with (default: Main, the game)")->option_text("SCENE");
    cli.add_flag("--check-assets", out.checkAssets,
                 "Load and check every file of every asset kind, print each problem, exit 1 if there is one");
    cli.add_flag("--write-textures", out.writeTextures,
                 "Write the generated pictures into the asset folder's textures/, then exit");
    cli.add_option("--bot", out.bot, "Headless: let a bot play (smart, hold, idle or random)")
        ->check(OneOf({"smart", "hold", "idle", "random"}))
        ->option_text("BOT");
    cli.add_option("--levels", out.levels,
                   "Headless bot: N levels to play (default: the catalogue once); a replay brings its own")
        ->check(WholeNumber(1))
        ->option_text("N");
    cli.add_option("--time-limit", out.timeLimit, "Game seconds S a level may last before it ends as \"timeout\" (default 240)")
        ->check(Seconds())
        ->option_text("S");
    cli.add_option("--record", out.record, "Headless bot: write every frame's pointer into FILE")->option_text("FILE");
    cli.add_option("--replay", out.replay, "Headless: play FILE, written by --record, back")->option_text("FILE");
    cli.add_option("--report", out.report, "Per-level report on standard output: text (default) or json")
        ->check(OneOf({"text", "json"}))
        ->option_text("FORM");
    // Two names for one flag; either sets the same member.
    cli.add_flag("--soak,--check-invariants", out.checkInvariants,
                 "Headless bot or replay: check the game's invariants every frame, stop at the first broken one");
    cli.add_option("--assets", out.assetDir,
                   "The asset folder DIR (default: share/legion/assets beside the program's folder, else the source tree's)")
        ->option_text("DIR");
    cli.add_option("--log-level", out.logLevel,
                   "Log lines from LEVEL up on standard error: error, warning, info or debug (default: warning for play "
                   "in a window, info for every other run)")
        ->check(OneOf({"error", "warning", "info", "debug"}))
        ->option_text("LEVEL");
    cli.add_option("--workers", out.workers,
                   "N threads beside the frame's own that share out animation (default: the machine's cores less "
                   "one, at most " +
                       std::to_string(WorkerPool::kMostWorkers) + "; 0: all on the frame's thread)")
        ->check(WorkerCount())
        ->option_text("N");
    // An empty group hides the option from the help while it still parses.
    cli.add_flag("--probe-display", out.probeDisplay, "Exit 0 if a window can be opened here")->group("");
    // The specific handlers must stand before ParseError: it is the base class of the others, so
    // placed first it would catch them all, and a request for help would end as a usage error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // exit() prints the help text and gives status 0, since asking for help is no failure.
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ExtrasError&) {
        // Holds the arguments CLI11 could not place; only the first is reported, to keep the
        // message to one line. A leading dash decides whether it is called an unknown option or a
        // stray value.
        const std::vector<std::string> extra = cli.remaining();
        const std::string first = extra.empty() ? std::string() : extra.front();
        if (first.starts_with("-")) return UsageError("unknown option " + Quoted(first));
        return UsageError("unexpected argument " + Quoted(first) + ": every value follows its option");
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 says "--frames: 1 required INT missing"; say what the option wants instead.
        const std::string message = e.what();
        // Cuts "--frames: 1 required INT missing" down to "--frames". Without a colon, find gives
        // npos and the whole message is kept, which then most likely names no option.
        const std::string name = message.substr(0, message.find(':'));
        // The lookup gives null rather than throwing for a name that is no option; the message's
        // first line is then used as it is.
        if (const CLI::Option* option = cli.get_option_no_throw(name)) {
            // The option text is the placeholder set above, so this reads "--frames needs a value,
            // N".
            return UsageError(name + " needs a value, " + option->get_option_text());
        }
        return UsageError(message.substr(0, message.find('\n')));
    } catch (const CLI::ParseError& e) {
        // The checks above already name the option first; CLI11's own messages may take more lines.
        std::string message = e.what();
        // With no line break, find gives npos and substr keeps the full message.
        message = message.substr(0, message.find('\n'));
        return UsageError(message);
    }
    // WindowSize has already accepted the text, so the same format is sure to fill both numbers.
    // Without --size the width and height are left alone.
    if (!size.empty()) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &out.width, &x, &out.height);
    }
    // Waiting for a moment of play may take a level's length; a plain screenshot takes a second.
    if (!out.screenshot.empty() && out.frames < 0) out.frames = out.shotMoment.empty() ? 60 : 60 * 120;
    // Conflicts between options are tested after the parse, when all are known whatever their
    // order on the command line.
    if (!out.bot.empty() && !out.replay.empty()) {
        return UsageError("--bot and --replay exclude each other: a replay brings its own pointer");
    }
    // A replay forces headless below, which would leave no window to take the picture from.
    if (!out.replay.empty() && !out.screenshot.empty()) {
        return UsageError("--replay runs headless; it does not take --screenshot");
    }
    if (!out.shotMoment.empty() && out.screenshot.empty()) {
        return UsageError("--shot-moment needs --screenshot FILE");
    }
    // A bot with a screenshot plays in the window, so the picture shows the bot's game.
    if ((!out.bot.empty() && out.screenshot.empty()) || !out.replay.empty()) out.headless = true;
    return std::nullopt;
}

// True for runs that are not a player's own game. Bots and replays have no test here: ParseOptions
// has set headless for them, or a bot's screenshot already counts.
bool IsToolRun(const Options& options) {
    return options.headless || !options.screenshot.empty() || options.checkAssets || options.writeTextures ||
           !options.snapScene.empty() || options.probeDisplay;
}

}  // namespace legion::app
