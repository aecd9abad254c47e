#pragma once
// The project's time settings: the fixed physics step, and how much scaled game time the steps of one frame
// may catch up. Authored as a content asset and handed to World::ApplyTimeSettings.

#include <string>

#include "platform/core/Asset.h"

namespace engine {

/// The fixed physics step of a world whose project sets none, in seconds of scaled game time.
inline constexpr float kDefaultFixedDeltaTime = 0.02f;
/// The most scaled game time the physics steps of one frame cover when the project sets none: 16 steps of
/// 0.02 s. A frame further behind (a long stall) drops the rest of its backlog rather than spiral.
inline constexpr float kDefaultMaximumDeltaTime = 0.32f;

class TimeSettings : public Asset {
public:
    /// Seconds of scaled game time one physics step covers.
    float fixedDeltaTime = kDefaultFixedDeltaTime;
    /// Seconds of scaled game time the physics steps of one frame cover at most; at least one step.
    float maximumDeltaTime = kDefaultMaximumDeltaTime;

    /// The seconds one field may hold (kTimeSettingsLimits).
    struct Limit {
        const char* field;
        float TimeSettings::*member;
        double least;
        double most;
    };

    /// What is wrong with these values, or "" when a world can take them: a field outside its limit, else
    /// CatchUpProblem().
    std::string Problem() const;
    /// The rule between the two fields, or "": a frame's steps cover at least one step.
    std::string CatchUpProblem() const;
};

/// The values a world accepts, held here alone: the content registration declares them as the fields'
/// ranges, and TimeSettings::Problem holds settings made in code to them. A step short enough to keep
/// contacts stable at the game's speeds and long enough not to swamp a frame; a catch-up limit of one
/// step to a second.
inline constexpr TimeSettings::Limit kTimeSettingsLimits[] = {
    {"fixedDeltaTime", &TimeSettings::fixedDeltaTime, 0.001, 0.1},
    {"maximumDeltaTime", &TimeSettings::maximumDeltaTime, 0.001, 1.0},
};

}  // namespace engine
