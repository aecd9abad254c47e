#pragma once
// Which drawing quality a run uses: the player's choice on the command line, else the one kept in the
// preferences, else the default (the one that keeps a frame within its drawing budget).

#include <optional>
#include <string>

#include "platform/render/Quality.h"

namespace engine {
class Preferences;
}

namespace app {

/// The stored preference that keeps the quality level: 0 low, 1 medium, 2 high.
inline constexpr const char* kQualityPreference = "quality";

/// `asked` when given (the stored preference is left as it is), else the stored preference, else
/// engine::kDefaultQualityLevel. A stored value that names no level gives the default and sets `warning`
/// to one line naming the value and the file; the file is not changed.
engine::QualityLevel ChooseQualityLevel(std::optional<engine::QualityLevel> asked,
                                        engine::Preferences& preferences, std::string* warning);

}  // namespace app
