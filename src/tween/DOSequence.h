#pragma once
// Sequences of tween steps: an authored list of entries, each placing another
// step (on its own target) or a callback on one timeline.

#include <string>
#include <vector>

#include "platform/content/CallbackList.h"
#include "platform/core/Ref.h"
#include "tween/DOBase.h"

namespace bulwark::tween {

/// What a step animates: a scene object, or a component (whose object's transform the transform steps
/// use). Authored as a reference, {"ref": "Path"} or {"ref": "Path", "component": "RectTransform"}.
struct TweenTarget {
    engine::Ref<engine::Object> ref;

    TweenTarget() = default;
    TweenTarget(engine::Object* target) : ref(target) {}
    TweenTarget(engine::Object& target) : ref(&target) {}
    engine::Object* get() const { return ref.get(); }
    /// Whether a target was given at all (a given target that is gone since is still "given").
    bool given() const { return ref.id() != engine::ObjectId{}; }
};

}  // namespace bulwark::tween

// A tween target is read as a reference to a scene object or a component.
template <>
struct engine::content::FieldTraits<bulwark::tween::TweenTarget> {
    static RefTarget Accepted() {
        RefTarget t;
        t.category = RefTarget::Category::Any;
        t.accepts = [](const Object& o) {
            return dynamic_cast<const SceneObject*>(&o) != nullptr ||
                   dynamic_cast<const Component*>(&o) != nullptr;
        };
        return t;
    }
    static void Read(bulwark::tween::TweenTarget& value, const Json& j, ReadContext& c) {
        value = bulwark::tween::TweenTarget(detail::ReadReference(j, c, Accepted()));
    }
    static void Write(const bulwark::tween::TweenTarget& value, Json& j) {
        j = detail::WriteReference(value.get());
    }
    static void Remap(bulwark::tween::TweenTarget& value, const RemapContext& map) {
        if (Object* target = value.get()) {
            value = bulwark::tween::TweenTarget(map.Map(target));
        }
    }
};

namespace bulwark::tween {

/// What to play and on what, with the callbacks of the played tween.
struct DOer {
    /// The object the step animates. For a sequence it is handed on to the sequence's entries that have
    /// no target of their own (a sequence asset cannot name scene objects, so this is how its steps find
    /// one).
    TweenTarget Target;
    /// The step to play.
    engine::Ref<DOBase> Tween;
    /// Invoked when the played tween first starts (after its delay).
    engine::CallbackList<> OnStart;
    /// Invoked when the played tween completes.
    engine::CallbackList<> OnComplete;

    DOer() = default;
    DOer(TweenTarget target, engine::Ref<DOBase> tween, engine::CallbackList<> onStart,
         engine::CallbackList<> onComplete)
        : Target(target), Tween(tween), OnStart(std::move(onStart)), OnComplete(std::move(onComplete)) {}
};

/// The kind of a sequence entry. Numbers are stored in authored data.
enum class DOerType : int32_t { Append = 0, Join = 1, Insert = 2, AppendCallback = 3, InsertCallback = 4 };

/// One entry of a sequence.
struct DOerSequence {
    tween::DOerType DOerType = tween::DOerType::Append;
    /// Seconds from the start of the sequence (Insert, InsertCallback).
    float insertTime = 0.0f;
    /// The call placed by AppendCallback and InsertCallback.
    engine::CallbackList<> callback;
    /// The step placed by Append, Join and Insert.
    tween::DOer DOer;

private:
    friend class DOSequence;
    bool IsInsert() const {
        return DOerType == tween::DOerType::Insert || DOerType == tween::DOerType::InsertCallback;
    }
    bool IsCallback() const {
        return DOerType == tween::DOerType::AppendCallback || DOerType == tween::DOerType::InsertCallback;
    }
};

/// A step whose tween is a sequence of its entries; its length follows from them.
class DOSequence : public DOBase {
public:
    std::vector<DOerSequence> DOers;

    /// Refuses a loaded sequence that contains itself, directly or through other sequences, with a
    /// content error at the entry that closes the loop.
    void OnLoaded() override;

protected:
    /// Builds the sequence. Entries without a target of their own play on `component` (the target the
    /// sequence was played on, may be null). A sequence that contains itself (made in code; loaded ones
    /// are refused when loading) logs an error and builds nothing at that point.
    engine::TweenPtr Prepare(engine::Object* component) override;

private:
    bool building_ = false;  // guards against a sequence that contains itself
};

/// Plays `doer`'s step on its target (or on `defaultTarget` when the doer names none) with its start and
/// completion lists attached; nullptr when the step is missing or builds nothing.
engine::TweenPtr PlayDOer(const DOer& doer, engine::Object* defaultTarget = nullptr);

}  // namespace bulwark::tween
