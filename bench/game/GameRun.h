#pragma once
// The real game, headless, made as the bulwark command makes it (app::MakeGameWorld): the content
// (BULWARK_BENCH_CONTENT, else the shipped content) with its project settings, the Boot scene, and frames of
// 1/60 s. It has its own data folder and navigation cache folder, so that no run reads the
// user's, and it can draw every frame into an offscreen picture as a window would.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "RunDriver.h"
#include "platform/core/World.h"
#include "platform/render/Quality.h"

namespace bench_game {

/// A unique folder under the system temp folder, removed with the object (`keep` leaves it).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// The content folder the benchmarks play: $BULWARK_BENCH_CONTENT, else the shipped content.
std::string ContentFolder();

/// What the game holds at one moment; a run that grows from level to level shows here.
struct Holdings {
    int objects = 0;
    int behaviours = 0;
    int navigationCopies = 0;
    int assets = 0;
    int templates = 0;
    int listeners = 0;  ///< entries on every loaded channel
    int tweens = 0;
    int bodies = 0;  ///< simulated physics bodies
    int animators = 0;

    std::string Describe() const;
};

struct GameRunOptions {
    /// Navigation cache folder; empty: caching off.
    std::string cacheFolder;
    /// The seed of the game's generator and of the autopilot.
    uint32_t seed = 1;
    /// Who plays (through pointer input only); none: nobody.
    std::optional<app::AutoplayMode> autoplay;
    /// "level.dat" written into the fresh data folder before the game starts; empty: a first start.
    std::string progress;
    /// Draw every frame offscreen at this size (as a window would); false: no drawing at all.
    bool draw = false;
    int width = 540;
    int height = 960;
    /// The drawing quality (shadow map, multisampling of the offscreen picture), as --quality sets it.
    engine::QualityLevel quality = engine::kDefaultQualityLevel;
};

class GameRun {
public:
    explicit GameRun(const GameRunOptions& options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    engine::World& world() { return *world_; }
    /// From now on every frame is drawn offscreen at the options' size and quality, as a window would draw
    /// it (a run made with `draw` starts so). Throws when no drawing context can be made.
    void StartDrawing();
    /// One frame of 1/60 s, then the autopilot decides on what it sees (outside the frame, as the bulwark
    /// command does).
    void Step();
    /// What the last frame showed (packs, bullets, outcome counts).
    const app::FrameSample& lastSample() const { return driver_.lastSample(); }

    /// Both level instances of the Game Scene stand (the playing one and the next).
    bool BothLevelsPlaced() const;
    /// "Level Started", "Level Completed" and "Level Failed" app events so far.
    int levelsStarted() const;
    int levelOutcomes() const;

    Holdings Count() const;

private:
    struct Drawing;
    TempFolder data_;
    app::RunDriver driver_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<Drawing> drawing_;
    int width_ = 0;
    int height_ = 0;
};

/// Milliseconds on a steady clock.
double NowMs();

}  // namespace bench_game
