/*
 * Builds and starts tweens that animate values of drawing and interface components. Each one
 * captures a handle to its component, not a reference, and resolves it again on every read and
 * write, so the tween can outlive the component. The handle's id becomes the tween's target, and
 * the tween then goes to Play. Values that are plain members share one template, while nested
 * values and the punch and shake motions bring their own accessors.
 */
#include "platform/tween/ComponentTweens.h"

#include "platform/tween/Tweens.h"

namespace engine::Tweens {

namespace {

// A tween of one field of a component, reached through its handle on every use.
template <class T, class Owner>
std::shared_ptr<ValueTween<T>> FieldTween(Owner& owner, T Owner::*field, T to, float seconds) {
    // Copied into both closures; a reference to the owner would dangle once the component is
    // destroyed.
    ObjectHandle<Owner> h(owner);
    auto tween = std::make_shared<ValueTween<T>>(
        [h, field]() -> T {
            // With the owner gone there is nothing to read, so a default value stands in, and the
            // setter below writes nothing.
            Owner* o = h.get();
            return o ? o->*field : T{};
        },
        [h, field](const T& v) {
            if (Owner* o = h.get()) {
                o->*field = v;
            }
        },
        to, seconds);
    tween->SetTarget(h.id());
    return Play(std::move(tween));
}

// VibrateTween works on Vector3, so the 2D position is widened here and narrowed again in
// AnchorSetter, which drops whatever z the motion produced.
VibrateTween::Getter AnchorGetter(ObjectHandle<RectTransform> h) {
    return [h]() -> Vector3 {
        RectTransform* r = h.get();
        return r ? Vector3(r->anchoredPosition) : Vector3{};
    };
}

VibrateTween::Setter AnchorSetter(ObjectHandle<RectTransform> h) {
    return [h](const Vector3& v) {
        if (RectTransform* r = h.get()) {
            r->anchoredPosition = v.xy();
        }
    };
}

}  // namespace

// The type is written engine::Color because the functions named Color in this namespace hide it.
// The colour sits in the material rather than in a member of Renderer, so FieldTween's member
// pointer cannot reach it.
std::shared_ptr<ValueTween<engine::Color>> Color(Renderer& renderer, engine::Color to, float seconds) {
    ObjectHandle<Renderer> h(renderer);
    auto tween = std::make_shared<ValueTween<engine::Color>>(
        [h]() -> engine::Color {
            Renderer* r = h.get();
            return r ? r->material().color : engine::Color{};
        },
        [h](const engine::Color& c) {
            if (Renderer* r = h.get()) {
                r->material().color = c;
            }
        },
        to, seconds);
    tween->SetTarget(h.id());
    return Play(std::move(tween));
}

std::shared_ptr<ValueTween<engine::Color>> Color(Graphic& graphic, engine::Color to, float seconds) {
    // Both arguments must yield the same Owner in FieldTween, so the member has to be named
    // through the class of the reference passed in.
    return FieldTween(graphic, &Graphic::color, to, seconds);
}

// Alpha is nested inside the label's colour, out of a member pointer's reach. Only that channel is
// written, so the label's red, green and blue can change independently during the fade.
std::shared_ptr<ValueTween<float>> Fade(TextLabel& label, float to, float seconds) {
    ObjectHandle<TextLabel> h(label);
    auto tween = std::make_shared<ValueTween<float>>(
        [h]() -> float {
            TextLabel* l = h.get();
            return l ? l->color.a : 0.0f;
        },
        [h](const float& a) {
            if (TextLabel* l = h.get()) {
                l->color.a = a;
            }
        },
        to, seconds);
    tween->SetTarget(h.id());
    return Play(std::move(tween));
}

std::shared_ptr<ValueTween<float>> Fade(RichTextLabel& label, float to, float seconds) {
    return FieldTween(label, &RichTextLabel::alpha, to, seconds);
}

std::shared_ptr<ValueTween<Vector2>> AnchorPos(RectTransform& rect, Vector2 to, float seconds,
                                               bool snapping) {
    // FieldTween has already passed the tween to Play, so snapping is set on a started tween; the
    // punch and shake set it beforehand.
    auto tween = FieldTween(rect, &RectTransform::anchoredPosition, to, seconds);
    tween->SetSnapping(snapping);
    return tween;
}

std::shared_ptr<ValueTween<Vector2>> SizeDelta(RectTransform& rect, Vector2 to, float seconds,
                                               bool snapping) {
    auto tween = FieldTween(rect, &RectTransform::sizeDelta, to, seconds);
    tween->SetSnapping(snapping);
    return tween;
}

std::shared_ptr<VibrateTween> PunchAnchorPos(RectTransform& rect, Vector2 punch, float seconds, int vibrato,
                                             float elasticity, bool snapping) {
    ObjectHandle<RectTransform> h(rect);
    auto tween =
        VibrateTween::Punch(AnchorGetter(h), AnchorSetter(h), Vector3(punch), seconds, vibrato, elasticity);
    tween->SetSnapping(snapping);
    tween->SetTarget(h.id());
    return Play(std::move(tween));
}

std::shared_ptr<VibrateTween> ShakeAnchorPos(RectTransform& rect, float seconds, Vector2 strength,
                                             int vibrato, float randomness, bool snapping, bool fadeOut) {
    ObjectHandle<RectTransform> h(rect);
    auto tween = VibrateTween::Shake(AnchorGetter(h), AnchorSetter(h), Vector3(strength), seconds, vibrato,
                                     randomness, fadeOut, true);
    tween->SetSnapping(snapping);
    tween->SetTarget(h.id());
    return Play(std::move(tween));
}

}  // namespace engine::Tweens
