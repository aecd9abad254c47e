#pragma once
// Counts the level outcomes of a run as the game reports them: the app events
// "Level Completed" and "Level Failed" that reach the social SDK stand-in (each
// is followed by the next "Level Started").

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

/// One level as the app events tell it.
struct LevelOutcome {
    int level = 0;          ///< the shown level number
    bool won = false;       ///< "Level Completed" (else "Level Failed")
    double startTime = 0;   ///< game time of its "Level Started", seconds
    double endTime = 0;     ///< game time of its outcome, seconds
    uint64_t endFrame = 0;  ///< the frame in which the outcome was reported
};

class LevelOutcomes {
public:
    /// Reads the app events sent since the last call (call it after every frame).
    void AfterFrame(engine::World& world);

    const std::vector<LevelOutcome>& outcomes() const { return outcomes_; }
    int won() const { return won_; }
    int lost() const { return static_cast<int>(outcomes_.size()) - won_; }
    /// The shown number of the level under way (from its "Level Started"), 0 before the first.
    int currentLevel() const { return currentLevel_; }

private:
    size_t seen_ = 0;
    int currentLevel_ = 0;
    double currentStart_ = 0.0;
    int won_ = 0;
    std::vector<LevelOutcome> outcomes_;
};

}  // namespace app
