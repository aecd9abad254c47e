#pragma once
// Builds interface trees in code for the interface tests.

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace ui_test {

/// Sets the view size (the drawing layer's screen size) in pixels.
inline void SetView(engine::World& world, engine::Vector2 pixels) {
    world.GetSystem<engine::RenderWorld>().SetScreenSize(static_cast<int>(pixels.x),
                                                         static_cast<int>(pixels.y));
}

/// A canvas object (with its own layout rectangle) at the root of `world`.
inline engine::Canvas& MakeCanvas(engine::World& world, float match = 0.5f) {
    engine::SceneObject& o = world.CreateObject("Canvas");
    o.AddComponent<engine::RectTransform>();
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.matchWidthOrHeight = match;
    return canvas;
}

/// A child element with a fixed size placed by anchor, pivot and position.
inline engine::RectTransform& MakeElement(engine::World& world, engine::Component& parent, const char* name,
                                          engine::Vector2 anchor, engine::Vector2 pivot,
                                          engine::Vector2 position, engine::Vector2 size) {
    engine::SceneObject& o = world.CreateObject(name, &parent.transform());
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchors(anchor);
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

/// A finger put down at `downAt` for one frame, then lifted at `upAt` for one more: a button clicks on the
/// lift, so the click has happened when this returns.
inline void Tap(engine::World& world, engine::Vector2 downAt, engine::Vector2 upAt) {
    auto& input = world.GetSystem<engine::InputSystem>();
    input.InjectDown(downAt);
    world.Step(testing_support::kFrame);
    input.InjectUp(upAt);
    world.Step(testing_support::kFrame);
}

}  // namespace ui_test
