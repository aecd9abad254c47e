/*
 * Builds tweens that drive a component's registered property, looked up by name. Each builder
 * first checks the property against the component, then wraps the component in a handle and makes
 * a getter and a setter that resolve the handle on every use. The tween takes the component's id
 * as its target before Play hands it to the current world's manager, which starts it at the next
 * update.
 */
#include "platform/tween/PropertyTweens.h"

#include <stdexcept>
#include <string>

#include "platform/tween/Tweens.h"

namespace engine::Tweens {

namespace {

// The accessor, checked against the component it is about to drive.
template <class T>
const AnimatableProperty<T>& PropertyOf(const Component& target, std::string_view name) {
    // Runs before a tween is made, so a bad name or a wrong component type throws with nothing
    // handed to the manager.
    const AnimatableProperty<T>& property = AnimatableProperties::Get<T>(name);
    if (!property.accepts(target)) {
        throw std::invalid_argument("the tweened component is not a " + property.owner + ", which owns '" +
                                    property.name + "'");
    }
    return property;
}

// The property of the component behind `handle`, read and written through the handle on every use, so
// the tween does nothing once the component is gone.
template <class T>
std::function<T()> Getter(ObjectHandle<Component> handle, const AnimatableProperty<T>& property) {
    // The property is captured by reference, so the registered entry must outlive the tween and
    // stay at its address.
    return [handle, &property]() -> T {
        Component* c = handle.get();
        // The default value stands in for a lost component; the matching setter then writes
        // nothing.
        return c ? property.get(*c) : T{};
    };
}

template <class T>
std::function<void(const T&)> Setter(ObjectHandle<Component> handle, const AnimatableProperty<T>& property) {
    return [handle, &property](const T& value) {
        if (Component* c = handle.get()) {
            property.set(*c, value);
        }
    };
}

VibrateTween::Getter PlaneGetter(ObjectHandle<Component> handle,
                                 const AnimatableProperty<Vector2>& property) {
    return [handle, &property]() -> Vector3 {
        Component* c = handle.get();
        return c ? Vector3(property.get(*c)) : Vector3{};
    };
}

VibrateTween::Setter PlaneSetter(ObjectHandle<Component> handle,
                                 const AnimatableProperty<Vector2>& property) {
    return [handle, &property](const Vector3& v) {
        if (Component* c = handle.get()) {
            // Only x and y reach the property: a shown (3, 4, 7) is written as (3, 4).
            property.set(*c, v.xy());
        }
    };
}

}  // namespace

// The start value is read when the first cycle begins, not here. From 0.2 to 1.0, eased progress
// 0.5 shows 0.2 + 0.8 * 0.5 = 0.6.
template <class T>
std::shared_ptr<ValueTween<T>> Property(Component& target, std::string_view name, T to, float seconds) {
    const AnimatableProperty<T>& property = PropertyOf<T>(target, name);
    ObjectHandle<Component> handle(target);
    auto tween =
        std::make_shared<ValueTween<T>>(Getter(handle, property), Setter(handle, property), to, seconds);
    tween->SetTarget(handle.id());
    return Play(std::move(tween));
}

// These match the extern declarations in the header; another value type needs a line in both
// places, or its callers fail to link.
template std::shared_ptr<ValueTween<float>> Property(Component&, std::string_view, float, float);
template std::shared_ptr<ValueTween<Vector2>> Property(Component&, std::string_view, Vector2, float);
template std::shared_ptr<ValueTween<Color>> Property(Component&, std::string_view, Color, float);

std::shared_ptr<VibrateTween> PunchProperty(Component& target, std::string_view name, Vector2 punch,
                                            float seconds, int vibrato, float elasticity, bool snapping) {
    const AnimatableProperty<Vector2>& property = PropertyOf<Vector2>(target, name);
    ObjectHandle<Component> handle(target);
    auto tween = VibrateTween::Punch(PlaneGetter(handle, property), PlaneSetter(handle, property),
                                     Vector3(punch), seconds, vibrato, elasticity);
    tween->SetSnapping(snapping);
    // The target is the component's own id, so killing by another object's id does not find this
    // tween.
    tween->SetTarget(handle.id());
    return Play(std::move(tween));
}

std::shared_ptr<VibrateTween> ShakeProperty(Component& target, std::string_view name, float seconds,
                                            Vector2 strength, int vibrato, float randomness, bool snapping,
                                            bool fadeOut) {
    const AnimatableProperty<Vector2>& property = PropertyOf<Vector2>(target, name);
    ObjectHandle<Component> handle(target);
    auto tween = VibrateTween::Shake(PlaneGetter(handle, property), PlaneSetter(handle, property),
                                     Vector3(strength), seconds, vibrato, randomness, fadeOut, true);
    // Snapping goes through its own setter, while fadeOut is passed to Shake; both are bools, so a
    // swap would still compile.
    tween->SetSnapping(snapping);
    tween->SetTarget(handle.id());
    return Play(std::move(tween));
}

}  // namespace engine::Tweens
