#pragma once
// The four authored call lists a screen makes as it enters each state.

#include "platform/content/CallbackList.h"

namespace bulwark::ui {

struct UIActionHook {
    /// Called when the screen enters Showing.
    engine::CallbackList<> OnShowing;
    /// Called when the screen enters Shown.
    engine::CallbackList<> OnShown;
    /// Called when the screen enters Hiding.
    engine::CallbackList<> OnHiding;
    /// Called when the screen enters Hidden.
    engine::CallbackList<> OnHidden;
};

}  // namespace bulwark::ui
