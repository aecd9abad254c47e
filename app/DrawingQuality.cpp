/*
 * Picks the quality level from three sources in turn, stopping at the first that gives a usable
 * one, and only reads the preferences.
 */
#include "DrawingQuality.h"

#include "platform/core/Preferences.h"

namespace app {

engine::QualityLevel ChooseQualityLevel(std::optional<engine::QualityLevel> asked,
                                        engine::Preferences& preferences, std::string* warning) {
    if (asked) {
        return *asked;
    }
    if (!preferences.HasKey(kQualityPreference)) {
        return engine::kDefaultQualityLevel;
    }
    const int stored = preferences.GetInt(kQualityPreference);
    // Compares with each known level instead of casting, so a bad number never becomes a level: 1
    // gives Medium, while 7 matches none and reaches the warning.
    for (engine::QualityLevel level :
         {engine::QualityLevel::Low, engine::QualityLevel::Medium, engine::QualityLevel::High}) {
        if (stored == static_cast<int>(level)) {
            return level;
        }
    }
    if (warning) {
        *warning = std::string("the preference \"") + kQualityPreference + "\" in " + preferences.path() +
                   " is " + std::to_string(stored) + ", not 0 (low), 1 (medium) or 2 (high); drawing at " +
                   engine::QualityLevelName(engine::kDefaultQualityLevel) + " quality";
    }
    return engine::kDefaultQualityLevel;
}

}  // namespace app
