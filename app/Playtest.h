#pragma once
// `bulwark playtest`: every level of the game scene (the authored ones, then
// the repeatable ones) played headless from a fresh start of that level, once
// by the `win` autopilot and once by the `idle` one, each in its own run of
// the executable with its own data folder. It prints a table; a level that
// `win` does not win or `idle` does not lose makes it fail.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace app {

/// One level of the game scene's level manager.
struct PlaytestLevel {
    int shown = 0;            ///< the level number a fresh start of it shows
    int index = 0;            ///< its index in its list
    bool repeatable = false;  ///< in the repeatable list (else the authored one)
    std::string name;         ///< its level content's file name, without ".asset.json"
    std::string asset;        ///< its level content's path under the content root
};

/// The levels of the level manager in `contentDir`'s "Game Scene", in the order the table lists them.
/// Throws std::runtime_error (one line naming the file) when the scene or its manager cannot be read.
std::vector<PlaytestLevel> ReadPlaytestLevels(const std::string& contentDir);

/// The level that `text` names, by its number in the playtest table or its name (any case); none if none.
const PlaytestLevel* FindPlaytestLevel(const std::vector<PlaytestLevel>& levels, const std::string& text);
/// The levels as an error line lists them: "1 (Level 1), 2 (Level 2), ...".
std::string ListPlaytestLevels(const std::vector<PlaytestLevel>& levels);

/// The "level.dat" of a fresh start of `level`: its index, its shown number and no repeat queue.
std::string FreshProgressFor(const PlaytestLevel& level);

/// Game seconds the trace `traceText` (one `--trace` line a frame) spends in the phase "walking": each
/// frame counts the game time since the frame before it. Lines that are not trace frames are skipped.
double WalkingSeconds(const std::string& traceText);

/// What one autopilot run of a level came to.
struct PlaytestRun {
    enum class Result { Won, Lost, NoOutcome, Broken };
    Result result = Result::Broken;
    double seconds = 0;   ///< game time from the level's start to its outcome
    int deflected = 0;    ///< bullets the shield sent back
    int killed = 0;       ///< enemies brought down
    double walking = 0;   ///< game seconds of it in which the character walked
    std::string problem;  ///< for Broken: the run's error line
};

struct PlaytestOptions {
    std::string executable;  ///< the bulwark executable to run
    std::string contentDir;  ///< the content root
    uint32_t seed = 1;       ///< seed of every run
    int jobs = 4;            ///< runs at the same time
    /// Frames after which a run without an outcome stops (60 a second).
    int64_t frameLimit = 60 * 240;
};

/// Plays every level with both autopilots and prints the table to `out`; returns the exit status: 0 when
/// `win` won and `idle` lost every level, 1 otherwise or when the content cannot be read.
int RunPlaytest(const PlaytestOptions& options, std::FILE* out);

}  // namespace app
