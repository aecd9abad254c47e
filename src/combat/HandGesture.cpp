/*
 * Moves the hand along its path and pulses the text from creation until a press. Position is
 * computed from game time rather than accumulated, so frame rate does not alter the path.
 */
#include "combat/HandGesture.h"

#include <cmath>

#include "combat/Authoring.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/tween/PropertyTweens.h"
#include "platform/ui/UiProperties.h"

namespace bulwark::combat {

engine::Vector2 HandGesture::HandPosition(double seconds) const {
    const double t = seconds;
    // At time 0 this is (_radiusCos, 0) plus the offset, the right-hand end for a positive radius.
    return engine::Vector2{static_cast<float>(_radiusCos * std::cos(_rateCos * t)),
                           static_cast<float>(_radiusSin * std::sin(_rateSin * t))} +
           _offset;
}

void HandGesture::OnCreate() {
    _handRect = _handImage->GetComponent<engine::RectTransform>();
    _dragText->color.a = 1.0f;
    // Endless yoyo: alpha goes 1 to 0.5 and back, a full cycle every two seconds.
    engine::Tweens::Property(*_dragText, engine::UiProperties::kGraphicAlpha, kPulseAlpha, kPulseSeconds)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

void HandGesture::OnFrame() {
    _handRect->anchoredPosition = HandPosition(world().time());
    if (engine::Input::GetPointerDown()) {
        _infinityImage->sceneObject().SetActive(false);
        sceneObject().SetActive(false);
        _dragText->sceneObject().SetActive(false);
    }
}

}  // namespace bulwark::combat
