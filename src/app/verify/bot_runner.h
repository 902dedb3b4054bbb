#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bots/bot.h"
#include "app/verify/invariant_checker.h"
#include "app/verify/level_report.h"
#include "app/verify/level_tally.h"
#include "app/bots/pointer_feed.h"
#include "app/bots/pointer_frame.h"
#include "app/verify/replay_file.h"
#include "app/verify/report_writer.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace legion {
class Engine;
class GameController;
class ScriptedInputSource;
}  // namespace legion

namespace legion::app {

// What a headless bot run or replay is asked to do.
struct RunPlan {
    std::optional<BotKind> bot;        // who plays; empty with a replay
    std::optional<ReplayFile> replay;  // the frames to play back instead of a bot
    uint64_t seed = 1;
    std::string scene;         // for the recording's header
    int levels = 0;            // 0: the catalogue once
    float timeLimit = 240.0f;  // game seconds from a level's load to its "timeout"
    std::string recordPath;    // empty: no recording
    ReportFormat format = ReportFormat::Text;
    bool checkInvariants = false;
    FILE* out = stdout;  // report lines and the end hash; null: keep them only
};

// Plays levels on an engine whose start scene is already asked for: each frame the bot (or the
// replay) sets the pointer, the engine ticks at 1/60 s, and the runner watches the level cycle to
// report every level, end one that outlasts the time limit, and check the invariants.
class BotRunner {
public:
    BotRunner(Engine& engine, RunPlan plan);
    BotRunner(const BotRunner&) = delete;
    BotRunner& operator=(const BotRunner&) = delete;
    ~BotRunner();

    // Returns the exit code: 0 when the run finished (and a replay matched its recording),
    // 1 when an invariant broke or a replay ended elsewhere, 2 when the game could not be played.
    int Run();

    const std::vector<LevelReport>& Reports() const { return reports; }
    const std::vector<std::string>& Lines() const { return lines; }
    uint64_t EndState() const { return endState; }
    uint64_t FramesPlayed() const { return frame; }

    static constexpr float frameTime = 1.0f / 60.0f;

private:
    bool Finished() const;
    PointerFrame NextPointer();
    void Watch();
    void FollowController();
    void OnLevelEnd(bool won);
    void Print(const std::string& line);
    int Fail(int code, const std::string& message);
    int Finish();
    std::optional<std::string> WriteRecording();

    Engine& engine;
    RunPlan plan;
    std::unique_ptr<Bot> bot;
    std::unique_ptr<PointerFeed> feed;  // over the scripted source the runner gives the engine's input
    InvariantChecker checker;
    LevelTally tally;
    std::vector<PointerFrame> recorded;
    std::vector<LevelReport> reports;
    std::vector<std::string> lines;
    Ref<GameController> controller;
    EventToken levelEndToken;
    LevelReport current;
    int wantedLevels = 0;
    int lastPhase = -1;
    double levelLoadedAt = 0.0;
    double playStartedAt = 0.0;
    double phaseSince = 0.0;  // real seconds
    bool inLevel = false;
    bool timedOut = false;
    uint64_t frame = 0;
    uint64_t startState = 0;
    uint64_t endState = 0;
};

}  // namespace legion::app
