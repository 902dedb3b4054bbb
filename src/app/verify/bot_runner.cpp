/*
 * Plays levels without a window, one fixed step at a time, and turns what happens into reports and
 * an exit code. In each step Run takes a pointer from the bot or the replay, applies it, ticks the
 * engine and lets Watch read the controller's phase. Watch times the levels and keeps the
 * subscription whose OnLevelEnd call adds a report; the number of reports is what ends a bot's
 * run, while a replay ends with its frames. Hashes of the state before and after the run tie a
 * recording to its replay.
 */
#include "app/verify/bot_runner.h"

#include <cinttypes>

#include "app/bots/pointer_feed.h"
#include "app/verify/state_hash.h"
#include "game_flow/game_controller.h"
#include "game_flow/level_controller.h"
#include "game_flow/level_data.h"
#include "platform/services/audio.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/ui/overlay.h"
#include "platform/assets/scene_director.h"
#include "platform/input/scripted_input_source.h"

namespace legion::app {

namespace {

// A start scene that has not shown a game controller by then does not run the level cycle.
constexpr uint64_t framesToFindController = 600;
// Between levels the result, the fade and the next load take a few real seconds.
constexpr double secondsBetweenLevels = 30.0;

// Padded to 16 digits, so 255 becomes 00000000000000ff and hashes line up.
std::string Hex(uint64_t value) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

// %g drops needless zeros: 240.0 is printed as 240 and 0.5 stays 0.5.
std::string FormatSeconds(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(seconds));
    return buffer;
}

}  // namespace

BotRunner::BotRunner(Engine& engine, RunPlan runPlan) : engine(engine), plan(std::move(runPlan)) {
    feed = std::make_unique<PointerFeed>(engine.GetInput().UseSource<ScriptedInputSource>());
    // A replay wins over a bot, and its recorded seed, level count and time limit replace the
    // plan's. The screen takes the recorded size too, so that the pointer frames meet the same
    // screen they were recorded on.
    if (plan.replay) {
        engine.GetScreen().SetSize(plan.replay->screenWidth, plan.replay->screenHeight);
        plan.seed = plan.replay->seed;
        plan.levels = plan.replay->levels;
        plan.timeLimit = plan.replay->timeLimit;
    } else if (plan.bot) {
        bot = MakeBot(*plan.bot, plan.seed);
    }
}

BotRunner::~BotRunner() {
    // The handler captures this, so it must not outlive the runner. The reference is null if the
    // controller has already gone.
    if (GameController* game = controller.Get()) game->OnLevelEnd.Remove(levelEndToken);
}

int BotRunner::Run() {
    if (!bot && !plan.replay) return Fail(2, "a headless run needs a bot or a replay");
    // Hashed before the first tick, since play itself may change the data folder.
    startState = StateHash::OfDataDir(engine.DataDir());
    if (plan.replay && plan.replay->startState != startState) {
        return Fail(2, "the replay was recorded from a data folder in another state (" + Hex(plan.replay->startState) +
                           ", this one is " + Hex(startState) + "); play it from a fresh --data-dir");
    }
    while (!Finished()) {
        const PointerFrame pointer = NextPointer();
        feed->Apply(pointer);
        // Kept just as it was applied, one entry per tick, so that an entry's index is its frame
        // number in a replay.
        if (!plan.recordPath.empty()) recorded.push_back(pointer);
        engine.Tick(frameTime);
        engine.GetAudio().ClearPendingSounds();  // nobody listens without a window
        ++frame;

        // Looked at once, after the first tick, which is when the requested scene should be there.
        if (frame == 1 && !plan.scene.empty() && engine.Director().Find(plan.scene) == nullptr) {
            return Fail(2, "the start scene \"" + plan.scene + "\" did not load: nothing to play");
        }
        // 600 frames at 1/60 s are 10 seconds of game steps.
        if (!GameController::Instance && frame >= framesToFindController) {
            return Fail(2, "the start scene has no GameController after " + std::to_string(frame) +
                               " frames: nothing runs the level cycle");
        }
        Watch();
        // Zero here means that the plan named no count and Watch has found none either; a bot's
        // run would have no end.
        if (wantedLevels == 0 && frame >= framesToFindController) {
            return Fail(2, "the start scene has no level catalogue (LevelController) to count the levels by");
        }
        if (plan.checkInvariants) {
            if (auto broken = checker.Check(engine)) {
                // The repeat command names wantedLevels rather than the plan's count, so a run
                // over the whole catalogue is repeated with its actual number. The bot can be read
                // without a check, as Run has refused a plan with neither bot nor replay.
                std::string again = plan.replay ? std::string("--replay FILE --soak")
                                                : std::string("--bot ") + BotKindName(*plan.bot) + " --seed " +
                                                      std::to_string(plan.seed) + " --levels " + std::to_string(wantedLevels) +
                                                      " --time-limit " + FormatSeconds(plan.timeLimit) + " --soak";
                if (auto problem = WriteRecording()) Log::Error(*problem);
                return Fail(1, "invariant broken at frame " + std::to_string(frame) + " (seed " + std::to_string(plan.seed) +
                                   "): " + *broken + "; to see it again: legion --headless " + again);
            }
        }
        // The time limit bounds the start screen and play; the other phases pass by themselves.
        if (!inLevel && engine.GetTime().RealTime() - phaseSince > secondsBetweenLevels) {
            return Fail(2, "the level cycle stalled between levels: " + std::to_string(reports.size()) + " of " +
                               std::to_string(wantedLevels) + " levels ended, then nothing for " +
                               FormatSeconds(static_cast<float>(secondsBetweenLevels)) + " s");
        }
    }
    return Finish();
}

// While wantedLevels is still 0 a bot's run counts as unfinished, which gives Watch time to learn
// the number.
bool BotRunner::Finished() const {
    if (plan.replay) return frame >= plan.replay->frames.size();
    return wantedLevels > 0 && static_cast<int>(reports.size()) >= wantedLevels;
}

PointerFrame BotRunner::NextPointer() {
    // The index is in range because the loop asks Finished before each call and frame grows only
    // after the tick.
    if (plan.replay) return plan.replay->frames[frame];
    return bot->Next(engine);
}

// The controller can be a different object after a scene change. The subscription moves with it,
// and an unchanged one returns early so that a level's end is not reported twice.
void BotRunner::FollowController() {
    GameController* game = GameController::Instance;
    if (game == controller.Get()) return;
    if (GameController* old = controller.Get()) old->OnLevelEnd.Remove(levelEndToken);
    controller = Ref<GameController>(game);
    if (game) levelEndToken = game->OnLevelEnd.Add([this](bool won) { OnLevelEnd(won); });
}

void BotRunner::Watch() {
    FollowController();
    GameController* game = controller.Get();
    if (!game) return;
    // Settled once and then kept, so the target does not move during the run.
    if (wantedLevels == 0) {
        if (plan.levels > 0) {
            wantedLevels = plan.levels;
        } else if (LevelController::instance) {
            wantedLevels = LevelController::instance->GetLevelCount();
        }
    }
    const double now = engine.GetTime().GameTime();
    const GamePhase phase = game->Phase();
    // Work below is done on a change of phase only. lastPhase starts at -1, so the first phase
    // seen counts as a change.
    if (static_cast<int>(phase) != lastPhase) {
        lastPhase = static_cast<int>(phase);
        phaseSince = engine.GetTime().RealTime();
        if (phase == GamePhase::StartScreen) {
            current = LevelReport{};
            current.number = GameController::Level();
            current.asset = game->levelData ? game->levelData->AssetName() : std::string();
            levelLoadedAt = now;
            // Negative means that play has not begun; OnLevelEnd then reports 0 seconds.
            playStartedAt = -1.0;
            timedOut = false;
        } else if (phase == GamePhase::Playing) {
            playStartedAt = now;
            tally.Begin(engine);
        }
    }
    if (phase == GamePhase::Playing) tally.Frame();
    inLevel = phase == GamePhase::StartScreen || phase == GamePhase::Playing;
    // The limit counts from the start screen, not from the start of play: loaded at 12 s with a
    // limit of 240, a level is failed at 252.
    if (inLevel && !timedOut && now - levelLoadedAt >= plan.timeLimit) {
        // Set before FailGame, so that a level end raised inside that call is already reported as
        // a timeout. It also keeps the call from being repeated on the next frame.
        timedOut = true;
        game->FailGame("timeout");
    }
}

void BotRunner::OnLevelEnd(bool won) {
    // A timeout takes precedence over the won flag.
    current.outcome = timedOut ? "timeout" : won ? "won" : "lost";
    const double now = engine.GetTime().GameTime();
    current.seconds = playStartedAt >= 0.0 ? now - playStartedAt : 0.0;
    tally.Finish(current);
    reports.push_back(current);
    Print(ReportWriter::Line(current, plan.format));
}

void BotRunner::Print(const std::string& line) {
    lines.push_back(line);
    if (plan.out) {
        // Flushed line by line, so that a reader of the output sees each level as it ends.
        std::fprintf(plan.out, "%s\n", line.c_str());
        std::fflush(plan.out);
    }
}

int BotRunner::Fail(int code, const std::string& message) {
    Log::Error("headless run: " + message);
    return code;
}

int BotRunner::Finish() {
    // Taken first, because the hash line, the recording and the comparison with the replay all use
    // it.
    endState = StateHash::Of(engine);
    const std::string hashLine = "state hash " + Hex(endState) + " after " + std::to_string(frame) + " frames";
    // JSON lines stay JSON: the hash goes to the log instead.
    if (plan.format == ReportFormat::Text) {
        Print(hashLine);
    } else {
        Log::Info(hashLine);
    }
    if (plan.checkInvariants) {
        Log::Info("invariants held over " + std::to_string(frame) + " frames of " + std::to_string(reports.size()) +
                  " levels (seed " + std::to_string(plan.seed) + ")");
    }
    // Written before the replay's end is compared, so a run that ends elsewhere still leaves its
    // recording.
    if (auto problem = WriteRecording()) return Fail(2, *problem);
    if (plan.replay && plan.replay->endState != endState) {
        return Fail(1, "the replay ended in state " + Hex(endState) + ", not in the recorded " + Hex(plan.replay->endState));
    }
    return 0;
}

// Also written when an invariant breaks, so that the failure can be replayed.
std::optional<std::string> BotRunner::WriteRecording() {
    if (plan.recordPath.empty()) return std::nullopt;
    // Zero stands for not yet hashed, as when a broken invariant leads here without passing
    // through Finish.
    if (endState == 0) endState = StateHash::Of(engine);
    ReplayFile file;
    file.seed = plan.seed;
    file.bot = plan.bot ? BotKindName(*plan.bot) : "replay";
    file.scene = plan.scene;
    // The count in use, so a plan of 0 is stored as the catalogue's number once that is known.
    file.levels = wantedLevels;
    file.timeLimit = plan.timeLimit;
    file.screenWidth = engine.GetOverlay().ScreenSize().x;
    file.screenHeight = engine.GetOverlay().ScreenSize().y;
    file.startState = startState;
    file.frames = recorded;
    file.endState = endState;
    return file.Write(plan.recordPath);
}

}  // namespace legion::app
