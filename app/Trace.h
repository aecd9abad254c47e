#pragma once
// The game's state after each frame, as `--trace FILE` writes it (one JSON
// object a line) and as the playtest and the summary of a run read it: the
// shown level, the phase of play, the player's heading and aim, the packs and
// their living members, the bullets in flight, and running counts of the shots
// the shield sent back and the enemies brought down.

#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Autopilot.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace app {

/// Where the playing level stands.
enum class Phase {
    Menu,      ///< the in-game panel with PLAY is up
    Walking,   ///< the character walks its path (or waits to set off)
    Standing,  ///< the character stands at a stop and drags aim
    Won,       ///< the success panel is up
    Failed,    ///< an enemy reached a fail zone (the red flash, then the fail panel)
};
const char* PhaseName(Phase phase);

struct PackSample {
    std::string name;
    int alive = 0;  ///< living members
};

/// One frame.
struct FrameSample {
    uint64_t frame = 0;
    double time = 0;  ///< game seconds
    int level = 0;    ///< the shown level number, 0 before the progress store exists
    Phase phase = Phase::Menu;
    std::optional<float> heading;       ///< the player's yaw, degrees [0, 360)
    std::optional<float> currentRot;    ///< the centre of the aim limit, degrees
    std::optional<std::string> target;  ///< the name of the enemy the aim ray sees
    std::vector<PackSample> packs;
    int bullets = 0;
    int packCount = 0;  ///< packs started and not yet emptied, over the run
    float timeScale = 1;
    int deflected = 0;  ///< shots sent back by the shield so far in the run
    int killed = 0;     ///< enemies brought down so far in the run
    /// The buttons a finger could press now (filled by the run driver from what is on screen).
    std::vector<SeenButton> buttons;
    /// Where the autopilot's finger is down, view pixels; none when it is up or nobody plays.
    std::optional<engine::Vector2> finger;
};

/// Samples frames; keeps the running counts.
class GameProbe {
public:
    FrameSample Sample(engine::World& world);

    /// Whether an object tagged "Enemy" is standing (no fallen, greyed-out member).
    static bool Standing(const engine::SceneObject& enemy);
    /// The bullets in flight.
    static std::vector<engine::SceneObject*> Bullets(engine::World& world);

private:
    // Objects seen deflected or dead in the last frame: a new one counts once.
    std::set<uint64_t> deflectedLastFrame_;
    std::set<uint64_t> deadLastFrame_;
    int deflected_ = 0;
    int killed_ = 0;
};

/// The sample as one JSON line (without the line break).
std::string TraceLine(const FrameSample& sample);

/// Writes one line a frame to a file.
class TraceWriter {
public:
    /// Opens (and empties) `path`; false when it cannot be written.
    bool Open(const std::string& path);
    void Write(const FrameSample& sample);
    bool good() const { return static_cast<bool>(out_); }

private:
    std::ofstream out_;
};

}  // namespace app
