/*
 * Turns an authored step into a live tween. PlayTween asks the step's Prepare for the bare tween,
 * then applies the shared timing settings. The transform and rectangle steps first resolve the
 * object they were given to the target they animate, keep a handle to it, and hand over to their
 * own Prepare without arguments.
 */
#include "tween/DOBase.h"

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace bulwark::tween {

namespace {

std::string Describe(const DOBase& step) {
    return step.assetPath().empty() ? std::string("a tween step") : "tween step " + step.assetPath();
}

// Gives null for a null argument as well, since dynamic_cast passes null through; callers rely on
// that when a step is played without a target.
engine::SceneObject* ObjectOf(engine::Object* o) {
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) {
        return so;
    }
    if (auto* c = dynamic_cast<engine::Component*>(o)) {
        return &c->sceneObject();
    }
    return nullptr;
}

}  // namespace

engine::TweenPtr DOBase::PlayTween(engine::Object* component) {
    engine::TweenPtr tween = Prepare(component);
    if (tween) {
        tween->SetAs(GetTweenParams());
    }
    return tween;
}

engine::TweenParams DOBase::GetTweenParams() const {
    return engine::TweenParams{}.SetEase(Ease).SetLoops(LoopCount, LoopType).SetDelay(Delay);
}

void DOBase::TestPlay(engine::Object* component) {
    if (component) {
        if (engine::SceneObject* o = ObjectOf(component)) {
            // Tweens may be registered under the transform or under the component's own id, so
            // both are killed.
            engine::Tweens::Kill(o->transform(), false);
        }
        engine::Tweens::Kill(component->id(), false);
    }
    PlayTween(component);
}

engine::TweenPtr DOTimed::Prepare(engine::Object*) {
    throw std::logic_error("The method or operation is not implemented.");
}

engine::TweenPtr DOTransform::Prepare(engine::Object* component) {
    engine::SceneObject* o = ObjectOf(component);
    // The handle lives in the step itself, so playing the same step on another object replaces it.
    _target = o ? engine::TransformHandle(o->transform()) : engine::TransformHandle();
    if (!target()) {
        engine::Log::Warning(Describe(*this) + ": played without a scene transform; nothing to tween");
        return nullptr;
    }
    return Prepare();
}

engine::TweenPtr DORectTransform::Prepare(engine::Object* component) {
    // A rectangle passed directly is used as it is; otherwise the one on its scene object is
    // looked up.
    auto* rect = dynamic_cast<engine::RectTransform*>(component);
    if (!rect) {
        if (engine::SceneObject* o = ObjectOf(component)) {
            rect = o->GetComponent<engine::RectTransform>();
        }
    }
    _target = rect ? engine::ObjectHandle<engine::RectTransform>(*rect)
                   : engine::ObjectHandle<engine::RectTransform>();
    if (!target()) {
        engine::Log::Warning(Describe(*this) + ": played without a layout rectangle; nothing to tween");
        return nullptr;
    }
    return Prepare();
}

}  // namespace bulwark::tween
