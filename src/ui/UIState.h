#pragma once
// The states of a screen's show/hide cycle.

#include <cstdint>
#include <string>

namespace bulwark::ui {

enum class UIState : int32_t {
    Default = 0,  ///< a new screen; no operation enters it
    Showing = 1,  ///< the show has begun (its animation running)
    Shown = 2,    ///< fully shown
    Hiding = 3,   ///< the hide has begun (its animation running)
    Hidden = 4,   ///< fully hidden, its panel inactive
};

/// The member name of `state` ("Showing"); the number for a value outside the list.
std::string ToString(UIState state);

}  // namespace bulwark::ui
