#pragma once
// Settings for everything at and below one scene object of an interface: a
// fade, and whether its buttons take presses and its graphics catch the
// pointer, so that a whole screen or panel fades and locks at once (the
// screens' show and hide clips animate the alpha). Groups nest: their alphas
// multiply, and a switch that is off in any group above is off. A disabled
// group has no effect.

#include "platform/core/Component.h"

namespace engine {

class SceneObject;

class InterfaceGroup : public Behaviour {
public:
    /// Multiplies the alpha of every graphic at and below this object, 0..1 (values outside are clamped).
    float alpha = 1.0f;
    /// Whether the buttons at and below this object can be pressed and clicked.
    bool interactable = true;
    /// Whether the graphics at and below this object catch the pointer; off lets presses through to
    /// whatever lies behind them (other interface elements or the game).
    bool blocksPointer = true;

    void SetAlpha(float value) { alpha = value; }
    void SetInteractable(bool value) { interactable = value; }
    void SetBlocksPointer(bool value) { blocksPointer = value; }

    /// What the groups over an object make of it.
    struct Effect {
        float alpha = 1.0f;  ///< product of the group alphas, 0..1
        bool interactable = true;
        bool blocksPointer = true;

        /// This effect with the enabled groups on `object` itself added.
        Effect Under(const SceneObject& object) const;
    };
    /// The effect of every enabled group at and above `object`.
    static Effect At(const SceneObject& object);
};

}  // namespace engine
