/*
 * Plays a controller's states on a scene object: it moves time through the current clip, takes
 * transitions, writes the sampled or blended pose and calls the clip's events last. Two steps run
 * only when needed: EnsureController resets parameters and playback once another controller is
 * assigned, and Bind resolves curve paths into channels, the slots that sampling, blending and
 * writing share. Setters change parameters at once, but transitions react to them in the next
 * Animate. Scene objects and components are kept by id and resolved at each use, so one destroyed
 * since binding is skipped.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/animation/AnimationSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

// Lives as long as the program because currentStateName returns a reference and needs something to
// refer to when there is no state.
const std::string kNoState;

// A frame that passes over many loops of a very short clip fires the events of the last few only.
constexpr long kMaxPassesPerStep = 16;

const char* KindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Bool:
            return "Bool";
        case AnimatorParameterKind::Trigger:
            return "Trigger";
        case AnimatorParameterKind::Float:
            return "Float";
        case AnimatorParameterKind::Integer:
            return "Integer";
    }
    return "?";
}

// The component properties a curve can drive: the name their layer registers them under
// (AnimatableProperties.h), and how a missing component is reported (once per key and path).
struct ComponentCurve {
    AnimationProperty property;
    const char* name;
    const char* warningKey;
    const char* curves;
};

// Rows that need the same component share a warning key. A path without a Graphic is therefore
// reported once, even when both its Color and its Alpha are animated.
constexpr ComponentCurve kComponentCurves[] = {
    {AnimationProperty::AnchoredPosition, "RectTransform.anchoredPosition", "rect:", "curves"},
    {AnimationProperty::SizeDelta, "RectTransform.sizeDelta", "rect:", "curves"},
    {AnimationProperty::Color, "Graphic.color", "graphic:", "colour curves"},
    {AnimationProperty::Alpha, "Graphic.alpha", "graphic:", "colour curves"},
    {AnimationProperty::GroupAlpha, "InterfaceGroup.alpha", "group:", "fade curves"},
};

// Returns null for the transform properties and Active, which ReadChannel and WriteChannel handle
// directly on the scene object.
const ComponentCurve* ComponentCurveOf(AnimationProperty p) {
    for (const ComponentCurve& c : kComponentCurves) {
        if (c.property == p) {
            return &c;
        }
    }
    return nullptr;
}

// The registered accessor of a component curve, with the value type its keys carry; none when its layer
// has not registered it.
template <class T>
Animator::PropertyAccessor Accessor(std::string_view name) {
    if (const AnimatableProperty<T>* property = AnimatableProperties::Find<T>(name)) {
        return property;
    }
    return std::monostate{};
}

// The value type chosen here has to be the one the property was registered with, since the lookup
// goes by type and name. The default case serves the two single-number properties, Alpha and
// GroupAlpha.
Animator::PropertyAccessor AccessorOf(const ComponentCurve& curve) {
    switch (curve.property) {
        case AnimationProperty::AnchoredPosition:
        case AnimationProperty::SizeDelta:
            return Accessor<Vector2>(curve.name);
        case AnimationProperty::Color:
            return Accessor<Color>(curve.name);
        default:
            return Accessor<float>(curve.name);
    }
}

// Pose values to and from the accessor's value type.
struct PoseReader {
    // Used with std::visit on a channel's accessor, which selects the overload by value type.
    // Slots that the type does not fill stay 0, so blending all four floats does no harm.
    Component& component;
    PoseValue operator()(std::monostate) const { return {}; }
    PoseValue operator()(const AnimatableProperty<float>* p) const { return {{p->get(component), 0, 0, 0}}; }
    PoseValue operator()(const AnimatableProperty<Vector2>* p) const {
        Vector2 v = p->get(component);
        return {{v.x, v.y, 0.0f, 0.0f}};
    }
    PoseValue operator()(const AnimatableProperty<Color>* p) const {
        Color c = p->get(component);
        return {{c.r, c.g, c.b, c.a}};
    }
};

struct PoseWriter {
    Component& component;
    // Refers to the caller's pose value, so a writer must not outlive it; WriteChannel builds and
    // uses one within a single expression.
    const std::array<float, 4>& v;
    void operator()(std::monostate) const {}
    void operator()(const AnimatableProperty<float>* p) const { p->set(component, v[0]); }
    void operator()(const AnimatableProperty<Vector2>* p) const { p->set(component, {v[0], v[1]}); }
    void operator()(const AnimatableProperty<Color>* p) const { p->set(component, {v[0], v[1], v[2], v[3]}); }
};

// Mixes two poses of one channel, with w = 0 giving a and w = 1 giving b. Rotations are slerped
// because mixing quaternion components one by one would not keep unit length. Active cannot be
// mixed, so it switches halfway: w = 0.49 still gives a, w = 0.5 gives b.
PoseValue Blend(AnimationProperty property, const PoseValue& a, const PoseValue& b, float w) {
    if (property == AnimationProperty::LocalRotation) {
        Quaternion q =
            Quaternion::Slerp({a.v[0], a.v[1], a.v[2], a.v[3]}, {b.v[0], b.v[1], b.v[2], b.v[3]}, w);
        return {{q.x, q.y, q.z, q.w}};
    }
    if (property == AnimationProperty::Active) {
        return w < 0.5f ? a : b;
    }
    PoseValue out;
    for (int n = 0; n < 4; ++n) {
        out.v[n] = Mathf::Lerp(a.v[n], b.v[n], w);
    }
    return out;
}

// The fixed argument of an event converted for `op`; false when they do not fit.
bool ArgumentFor(const content::OperationInfo& op, const EventArgument& arg, content::CallArg& out) {
    using content::ArgKind;
    using Kind = EventArgument::Kind;
    // No conversion between kinds takes place: an operation without an argument refuses an event
    // that has one, and an Int operation takes 2.0 but refuses 2.5. `out` may be written even when
    // the result is false, so the caller must use it only after true. References and payloads
    // cannot be authored in a clip event.
    switch (op.arg) {
        case ArgKind::None:
            out = std::monostate{};
            return arg.kind == Kind::None;
        case ArgKind::Bool:
            out = arg.flag;
            return arg.kind == Kind::Bool;
        case ArgKind::Int:
            out = static_cast<int32_t>(arg.number);
            return arg.kind == Kind::Number && std::floor(arg.number) == arg.number;
        case ArgKind::Float:
            out = static_cast<float>(arg.number);
            return arg.kind == Kind::Number;
        case ArgKind::String:
            out = arg.text;
            return arg.kind == Kind::String;
        case ArgKind::Reference:
        case ArgKind::Payload:
            return false;
    }
    return false;
}

}  // namespace

// A 32-bit FNV-1a hash of the name's bytes, wrapping in unsigned arithmetic. Bytes are read as
// unsigned char so that non-ASCII names hash alike whether or not plain char is signed. Ids are
// case-sensitive and may be negative, so a negative id does not mean "none", unlike a negative
// index.
int32_t Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// ---------------------------------------------------------------- set-up

void Animator::OnEnable() {
    // Only joins the per-frame pass. State, time and parameters are left as they are, so an
    // animator that was disabled goes on from where it stood.
    world().GetSystem<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    world().GetSystem<AnimationSystem>().Remove(*this);
}

// The controller assigned now, or null. It may differ from the bound one until EnsureController
// runs, so parameters_ and current_ must not be read on the strength of this result alone; Ready
// tells whether they match.
const AnimatorController* Animator::Controller() const {
    if (!boundController_.IsNone() && controller.id() == boundController_) {
        // The id was taken from this field's controller, so the cast is exact (and cheaper than the Ref's).
        return static_cast<const AnimatorController*>(ObjectTable::Resolve(boundController_));
    }
    return controller.get();
}

// True when parameters_ and current_ belong to the controller assigned now. The const getters ask
// this because they cannot bind; when it is false they answer with the controller's defaults.
bool Animator::Ready() const {
    return !boundController_.IsNone() && controller.id() == boundController_ &&
           ObjectTable::Resolve(boundController_) != nullptr;
}

const AnimatorController* Animator::EnsureController() {
    const AnimatorController* c = Controller();
    if (!c) {
        return nullptr;
    }
    // Already bound to this controller: the parameter values and playback must survive, so the
    // reset below runs only on a change.
    if (boundController_ == c->id()) {
        return c;
    }
    boundController_ = c->id();
    parameters_.clear();
    for (const AnimatorParameter& p : c->parameters) {
        // A trigger starts clear whatever its authored default. An Integer default is rounded, so
        // 2.6 starts as 3.
        double value = p.kind == AnimatorParameterKind::Trigger ? 0.0 : p.defaultValue.values[0];
        parameters_.push_back(p.kind == AnimatorParameterKind::Integer ? std::round(value) : value);
    }
    // Channels belong to the old controller's clips. They are built again by the next Animate or
    // Enter, not here, so setting parameters alone does not resolve any paths.
    bound_ = false;
    channels_.clear();
    clipBindings_.clear();
    blending_ = false;
    current_ = Playback{};
    current_.state = c->defaultStateIndex();
    return c;
}

// Forgetting the bound id makes EnsureController take its reset path even for the same controller.
// Parameters return to their defaults, play returns to the default state and a running blend ends;
// curve paths are resolved again at the next Bind, which picks up objects added or replaced below
// this one.
void Animator::Rebind() {
    boundController_ = {};
    EnsureController();
}

// Walks one name at a time: "Hips/LeftUpperLeg" finds Hips, then LeftUpperLeg from there. An empty
// path gives the animator's own object, and empty names are passed over, so "A//B" equals "A/B".
// The first name not found ends the walk with null.
SceneObject* Animator::ResolvePath(std::string_view path) const {
    Transform* at = &sceneObject().transform();
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!name.empty()) {
            at = at->Find(name);
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at ? &at->sceneObject() : nullptr;
}

// Returns the index of the channel this curve writes, or -1 when the curve has to be skipped. A
// problem costs just this curve; the rest of the clip still plays.
int Animator::BindCurve(const AnimationClip& clip, const AnimationCurve& curve) {
    SceneObject* target = ResolvePath(curve.path);
    if (!target) {
        WarnOnce("path:" + curve.path, "the curve path '" + curve.path + "' of clip '" + clip.name() +
                                           "' resolves to nothing; the curve is skipped");
        return -1;
    }
    Channel channel;
    channel.object = target->id();
    channel.property = curve.property;
    if (const ComponentCurve* driven = ComponentCurveOf(curve.property)) {
        channel.accessor = AccessorOf(*driven);
        const std::string name = driven->name;
        if (std::holds_alternative<std::monostate>(channel.accessor)) {
            WarnOnce("property:" + name, "clip '" + clip.name() + "' animates '" + name +
                                             "', which no layer has registered; its curves are skipped");
            return -1;
        }
        Component* component = std::visit(
            [&](auto property) -> Component* {
                // An accessor is either monostate or a pointer to a property. The test must be `if
                // constexpr`, since `property->find` would not compile for monostate.
                if constexpr (std::is_pointer_v<decltype(property)>) {
                    return property->find(*target);
                } else {
                    return nullptr;
                }
            },
            channel.accessor);
        if (!component) {
            const std::string owner = name.substr(0, name.find('.'));
            WarnOnce(driven->warningKey + curve.path, "the object at '" + curve.path + "' of clip '" +
                                                          clip.name() + "' has no " + owner + "; its " +
                                                          driven->curves + " are skipped");
            return -1;
        }
        channel.component = component->id();
    }
    // Curves of different clips that drive the same property of the same object must end in one
    // channel, or a blend between the clips could not pair their values. Transform and Active
    // channels have no component, so their component ids compare equal here.
    for (size_t i = 0; i < channels_.size(); ++i) {
        const Channel& c = channels_[i];
        if (c.object == channel.object && c.component == channel.component &&
            c.property == channel.property) {
            return static_cast<int>(i);
        }
    }
    channels_.push_back(channel);
    return static_cast<int>(channels_.size()) - 1;
}

// Builds the tables that lead from a state to its clip binding, and from each curve of that clip
// to a channel. States that use the same clip share one binding; a state without a clip keeps -1.
// Paths are resolved only here, so objects added later stay unknown until Rebind or a new
// controller.
void Animator::Bind() {
    const AnimatorController* c = EnsureController();
    channels_.clear();
    clipBindings_.clear();
    bindingOfState_.assign(c ? c->states.size() : 0, -1);
    for (size_t s = 0; s < bindingOfState_.size(); ++s) {
        const AnimationClip* clip = c->states[s].clip.get();
        if (!clip) {
            continue;
        }
        auto same = std::find_if(clipBindings_.begin(), clipBindings_.end(),
                                 [&](const ClipBinding& b) { return b.clip == clip->id(); });
        if (same != clipBindings_.end()) {
            bindingOfState_[s] = static_cast<int>(same - clipBindings_.begin());
            continue;
        }
        ClipBinding binding;
        binding.clip = clip->id();
        for (const AnimationCurve& curve : clip->curves) {
            // Skipped curves store their -1 too, so entry i keeps matching curve i of the clip.
            binding.channelOfCurve.push_back(BindCurve(*clip, curve));
        }
        clipBindings_.push_back(std::move(binding));
        bindingOfState_[s] = static_cast<int>(clipBindings_.size()) - 1;
    }
    // held_ runs parallel to channels_, so it must be resized whenever the channels are rebuilt.
    held_.assign(channels_.size(), {});
    bound_ = true;
}

// ---------------------------------------------------------------- parameters

std::string Animator::Describe() const {
    return "Animator on '" + sceneObject().name() + "'";
}

// The key, not the text, decides what counts as a repeat. This keeps a call made each frame with a
// wrong name from filling the log.
void Animator::WarnOnce(const std::string& key, const std::string& problem) const {
    if (warned_.insert(key).second) {
        Log::Warning(Describe() + ": " + problem);
    }
}

// Passes a negative index through without a second warning, as the lookup has already reported it.
// A valid index requires a controller, which is read here without a check.
int Animator::CheckedKind(int index, AnimatorParameterKind kind, const std::string& label) const {
    if (index < 0) {
        return -1;
    }
    AnimatorParameterKind actual = Controller()->parameters[index].kind;
    if (actual != kind) {
        WarnOnce("kind:" + label, "the parameter " + label + " is a " + KindName(actual) + ", not a " +
                                      KindName(kind) + "; ignored");
        return -1;
    }
    return index;
}

int Animator::ParameterIndex(std::string_view name, AnimatorParameterKind kind) const {
    const AnimatorController* c = Controller();
    std::string label = "'" + std::string(name) + "'";
    if (!c) {
        WarnOnce("controller", "no controller; the parameter " + label + " is ignored");
        return -1;
    }
    int index = c->FindParameter(StringToHash(name));
    if (index < 0) {
        WarnOnce("parameter:" + std::string(name), "no parameter named " + label + "; ignored");
    }
    return CheckedKind(index, kind, label);
}

int Animator::ParameterIndex(int32_t id, AnimatorParameterKind kind) const {
    const AnimatorController* c = Controller();
    std::string label = "with id " + std::to_string(id);
    if (!c) {
        WarnOnce("controller", "no controller; the parameter " + label + " is ignored");
        return -1;
    }
    int index = c->FindParameter(id);
    if (index < 0) {
        WarnOnce("parameter#" + std::to_string(id), "no parameter " + label + "; ignored");
    } else {
        // From here on the label is the quoted name, as in the overload by name. A wrong kind is
        // thus reported once, even if the parameter is used both by name and by id.
        label = "'" + c->parameters[index].name + "'";
    }
    return CheckedKind(index, kind, label);
}

template <class Key>
void Animator::SetParameter(Key key, AnimatorParameterKind kind, double value) {
    if (int i = ParameterIndex(key, kind); i >= 0) {
        // Must come before the write: after a controller change it fills parameters_ with
        // defaults, which would overwrite a value stored first. The index stays valid because it
        // was looked up in the assigned controller, the one being bound.
        EnsureController();
        parameters_[i] = value;
    }
}

template <class Key>
double Animator::GetParameter(Key key, AnimatorParameterKind kind) const {
    // An unknown name, a wrong kind or a missing controller reads as 0, which the typed getters
    // turn into false, 0 or a clear trigger.
    int i = ParameterIndex(key, kind);
    if (i < 0) {
        return 0.0;
    }
    if (Ready()) {
        return parameters_[i];
    }
    const AnimatorParameter& p = Controller()->parameters[i];
    return p.kind == AnimatorParameterKind::Trigger ? 0.0 : p.defaultValue.values[0];
}

// One double per parameter serves all kinds: bools and triggers are stored as 1 or 0, and a float
// or a 32-bit integer fits exactly, so a value reads back as it was set.
void Animator::SetBool(std::string_view name, bool value) {
    SetParameter(name, AnimatorParameterKind::Bool, value ? 1.0 : 0.0);
}
void Animator::SetBool(int32_t id, bool value) {
    SetParameter(id, AnimatorParameterKind::Bool, value ? 1.0 : 0.0);
}
bool Animator::GetBool(std::string_view name) const {
    return GetParameter(name, AnimatorParameterKind::Bool) != 0.0;
}
bool Animator::GetBool(int32_t id) const {
    return GetParameter(id, AnimatorParameterKind::Bool) != 0.0;
}
void Animator::SetFloat(std::string_view name, float value) {
    SetParameter(name, AnimatorParameterKind::Float, value);
}
void Animator::SetFloat(int32_t id, float value) {
    SetParameter(id, AnimatorParameterKind::Float, value);
}
float Animator::GetFloat(std::string_view name) const {
    return static_cast<float>(GetParameter(name, AnimatorParameterKind::Float));
}
float Animator::GetFloat(int32_t id) const {
    return static_cast<float>(GetParameter(id, AnimatorParameterKind::Float));
}
void Animator::SetInteger(std::string_view name, int value) {
    SetParameter(name, AnimatorParameterKind::Integer, value);
}
void Animator::SetInteger(int32_t id, int value) {
    SetParameter(id, AnimatorParameterKind::Integer, value);
}
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(GetParameter(name, AnimatorParameterKind::Integer));
}
int Animator::GetInteger(int32_t id) const {
    return static_cast<int>(GetParameter(id, AnimatorParameterKind::Integer));
}
// The trigger stays set until a taken transition consumes it, ResetTrigger clears it or the
// controller is bound anew. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    SetParameter(name, AnimatorParameterKind::Trigger, 1.0);
}
void Animator::SetTrigger(int32_t id) {
    SetParameter(id, AnimatorParameterKind::Trigger, 1.0);
}
void Animator::ResetTrigger(std::string_view name) {
    SetParameter(name, AnimatorParameterKind::Trigger, 0.0);
}
void Animator::ResetTrigger(int32_t id) {
    SetParameter(id, AnimatorParameterKind::Trigger, 0.0);
}
bool Animator::IsTriggerSet(std::string_view name) const {
    return GetParameter(name, AnimatorParameterKind::Trigger) != 0.0;
}

// ---------------------------------------------------------------- states

int Animator::StateIndex(std::string_view name) const {
    const AnimatorController* c = Controller();
    int index = c ? c->FindState(name) : -1;
    if (index < 0) {
        WarnOnce("state:" + std::string(name), "no state named '" + std::string(name) + "'; ignored");
    }
    return index;
}

// Cuts to the state from its start, also when it is already playing, and drops a running blend.
// The new pose is not written here but in the next Animate.
void Animator::Play(std::string_view state) {
    if (int index = StateIndex(state); index >= 0) {
        EnsureController();
        Enter(index, 0.0f);
    }
}

// A time of 0 or less gives the same cut as Play.
void Animator::CrossFade(std::string_view state, float seconds) {
    if (int index = StateIndex(state); index >= 0) {
        EnsureController();
        Enter(index, std::max(seconds, 0.0f));
    }
}

const std::string& Animator::currentStateName() const {
    const AnimatorController* c = Controller();
    if (!c) {
        return kNoState;
    }
    // During a blend this is the state being blended in, since Enter makes it current at once.
    // Before binding, the default state is named, as that is where play will begin.
    int state = Ready() ? current_.state : c->defaultStateIndex();
    return state >= 0 ? c->states[state].name : kNoState;
}

bool Animator::IsInState(std::string_view state) const {
    return Controller() && !Controller()->states.empty() && currentStateName() == state;
}

float Animator::normalizedTime() const {
    if (!Ready()) {
        return 0.0f;
    }
    return static_cast<float>(NormalizedAt(current_.state, current_.seconds));
}

bool Animator::IsInTransition() const {
    return Ready() && blending_;
}

// Null for an index out of range, a state without a clip or a clip that no longer exists. Once
// bound it reads the binding, so the clip matches the channels built for it; before that it asks
// the controller.
const AnimationClip* Animator::ClipOf(int state) const {
    if (bound_ && state >= 0 && state < static_cast<int>(bindingOfState_.size())) {
        int binding = bindingOfState_[state];
        // Bound from the state's clip, so the cast is exact.
        return binding < 0
                   ? nullptr
                   : static_cast<const AnimationClip*>(ObjectTable::Resolve(clipBindings_[binding].clip));
    }
    const AnimatorController* c = Controller();
    if (!c || state < 0 || state >= static_cast<int>(c->states.size())) {
        return nullptr;
    }
    return c->states[state].clip.get();
}

// Time in clip lengths. With a length of 2, 5 seconds give 2.5 for a looping clip, the whole part
// counting finished passes, and 1 for one that stops at its end. A missing or zero-length clip
// counts as finished, so an exit time up to 1 does not hold up its state.
double Animator::NormalizedAt(int state, double seconds) const {
    const AnimationClip* clip = ClipOf(state);
    if (!clip || clip->length <= 0.0f) {
        return 1.0;
    }
    double n = seconds / clip->length;
    return clip->loop ? n : std::min(n, 1.0);
}

// Makes `state` current from time 0, with a blend when blendSeconds is positive and there is a
// state to leave. Binding comes first because the held pose needs the channels. The index is not
// checked here; callers pass one they have looked up.
void Animator::Enter(int state, float blendSeconds) {
    if (!bound_) {
        Bind();
    }
    if (blendSeconds > 0.0f && current_.state >= 0) {
        // The pose as it stands now is what channels animated by one side only blend with.
        for (size_t i = 0; i < channels_.size(); ++i) {
            held_[i] = ReadChannel(channels_[i]);
        }
        // Interrupting a blend continues from the pose it had reached.
        fromPlaying_ = !blending_;
        // fromPlaying_ is taken from blending_ before that is set below. When a blend is
        // interrupted, the old state is neither advanced nor sampled any more, and the new one
        // blends from the held pose alone; channels it does not animate stay where they were.
        from_ = current_;
        blending_ = true;
        blendElapsed_ = 0.0;
        blendDuration_ = blendSeconds;
    } else {
        blending_ = false;
    }
    current_ = Playback{};
    current_.state = state;
}

// ---------------------------------------------------------------- the step

void Animator::Animate(float dt) {
    const AnimatorController* c = EnsureController();
    if (!c || current_.state < 0) {
        return;
    }
    if (!bound_) {
        Bind();
    }
    // A negative frame time or speed counts as 0, so it pauses play. The blend below runs on this
    // step as well: at speed 2, a blend of 0.5 seconds takes 0.25 seconds of frame time.
    float step = std::max(dt, 0.0f) * std::max(speed, 0.0f);
    dueEvents_.clear();
    // Events are gathered before a transition can be taken, so those passed in this step still
    // fire when the state is left in it. The state being blended out is advanced without a list
    // and fires none.
    Advance(current_, step, &dueEvents_);
    if (blending_) {
        if (fromPlaying_) {
            Advance(from_, step, nullptr);
        }
        blendElapsed_ += step;
        blending_ = blendElapsed_ < blendDuration_;
    }
    // Runs after time has moved, so exit times see this step, and before the pose is written, so a
    // state entered now already shows in this frame. It also runs during a blend, which a
    // transition may interrupt.
    TakeTransition();
    WritePose();
    // Calls may play states, change parameters or start new events lists: work on a copy.
    std::vector<AnimationEvent> due;
    // The swap leaves dueEvents_ empty, so an event that starts another step cannot disturb this
    // loop. Firing after WritePose means the called operations find the new pose in place.
    due.swap(dueEvents_);
    for (const AnimationEvent& event : due) {
        FireEvent(event);
    }
}

// Moves one playback by `step`, scaled by its state's speed, and appends the events passed when a
// list is given. It needs a controller and a valid state index, as both are used unchecked.
void Animator::Advance(Playback& playback, float step, std::vector<AnimationEvent>* events) const {
    const AnimationClip* clip = ClipOf(playback.state);
    const AnimatorController* c = Controller();
    double before = playback.seconds;
    double after = before + static_cast<double>(step) * c->states[playback.state].speed;
    double length = clip ? clip->length : 0.0;
    bool loops = clip && clip->loop && length > 0.0;
    if (!loops) {
        // A looping clip's time is not wrapped but keeps growing, which lets exit times count
        // passes. Other clips stop at their end, and a state without a clip stays at 0.
        after = std::min(after, length);
    }
    playback.previousSeconds = before;
    playback.seconds = after;
    // Read and cleared before the early return, so the start counts for the first step only, even
    // if that step collects no events.
    bool includeStart = playback.includeStart;
    playback.includeStart = false;
    if (!events || !clip || clip->events.empty()) {
        return;
    }
    // Each pass of the clip that this step touches, with the part of it that play crossed.
    long firstPass = loops ? static_cast<long>(std::floor(before / length)) : 0;
    long lastPass = loops ? static_cast<long>(std::floor(after / length)) : 0;
    // With the limit of 16, a step from pass 0 to pass 100 starts at pass 84 instead. Since play
    // did not really stand there, the start of that pass is included, so an event at time 0 fires
    // in it too.
    if (lastPass - firstPass > kMaxPassesPerStep) {
        firstPass = lastPass - kMaxPassesPerStep;
        includeStart = true;
        before = firstPass * length;
    }
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        // Going from 0.9 to 2.1 on a clip of length 1 covers (0.9, 1], [0, 1] and [0, 0.1]. The
        // first range leaves out its start because the step before included it as its end; this
        // keeps an event on the border from firing twice.
        double from = pass == firstPass ? before - pass * length : 0.0;
        double to = pass == lastPass ? after - pass * length : length;
        bool fromIncluded = pass == firstPass ? includeStart : true;
        size_t firstOfPass = events->size();
        for (const AnimationEvent& event : clip->events) {
            bool afterStart = fromIncluded ? event.time >= from : event.time > from;
            if (afterStart && event.time <= to) {
                events->push_back(event);
            }
        }
        // Clip events may be authored in any order. Only the part added by this pass is sorted, so
        // passes stay in sequence, and events at the same time keep their authored order.
        std::stable_sort(events->begin() + static_cast<long>(firstOfPass), events->end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
}

// All conditions must hold, so a transition without any passes at once. A negative parameter index
// never holds. True and Set test alike here; they differ in TakeTransition, which clears the
// parameter of a Set condition.
bool Animator::ConditionsHold(const AnimatorController::CompiledTransition& t) const {
    for (const auto& condition : t.conditions) {
        if (condition.parameter < 0) {
            return false;
        }
        double value = parameters_[condition.parameter];
        bool holds = false;
        switch (condition.test) {
            case AnimatorConditionTest::True:
            case AnimatorConditionTest::Set:
                holds = value != 0.0;
                break;
            case AnimatorConditionTest::False:
                holds = value == 0.0;
                break;
            case AnimatorConditionTest::Greater:
                holds = value > condition.threshold;
                break;
            case AnimatorConditionTest::Less:
                holds = value < condition.threshold;
                break;
            case AnimatorConditionTest::Equals:
                // The threshold is authored as a number and rounded for the comparison: 2.9 is met
                // by 3.
                holds = value == std::round(condition.threshold);
                break;
            case AnimatorConditionTest::NotEquals:
                holds = value != std::round(condition.threshold);
                break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(float exitTime) const {
    double before = NormalizedAt(current_.state, current_.previousSeconds);
    double now = NormalizedAt(current_.state, current_.seconds);
    const AnimationClip* clip = ClipOf(current_.state);
    bool loops = clip && clip->loop && clip->length > 0.0f;
    if (!loops) {
        return now >= exitTime;  // a clip that stops at its end stays there
    }
    // From 1 upwards the exit time is a point in the whole play, not in each pass: 2.5 is reached
    // once, in the step that crosses the middle of the third pass.
    if (exitTime >= 1.0f) {
        return before < exitTime && exitTime <= now;
    }
    // The first point exitTime + k (k = 0, 1, ...) after where play stood before this step.
    double k = std::max(0.0, std::floor(before - exitTime) + 1.0);
    // With exitTime 0.25, a step from 0.9 to 1.3 gives k = 1, and 1.25 is reached. A step from 0.3
    // to 0.9 also gives k = 1 and is not there yet.
    return exitTime + k <= now;
}

// Takes at most one transition per step, the first that fits, with the any-state list ahead of the
// current state's own. The controller is used unchecked, so it must be set; Animate makes sure of
// that.
bool Animator::TakeTransition() {
    const AnimatorController& c = *controller;
    for (const auto* list : {&c.anyStateTransitions(), &c.transitionsFrom(current_.state)}) {
        for (const AnimatorController::CompiledTransition& t : *list) {
            // A negative `from` marks an any-state transition. Without this test, one whose
            // condition stays true would restart its own target state on each step.
            if (t.from < 0 && t.to == current_.state && !t.canTransitionToSelf) {
                continue;
            }
            if (!ConditionsHold(t) || (t.exitTime >= 0.0f && !ExitTimeReached(t.exitTime))) {
                continue;
            }
            // Triggers are consumed only once the whole transition is accepted. One that fails on
            // another condition or on its exit time leaves them set for later transitions and
            // steps.
            for (const auto& condition : t.conditions) {
                if (condition.test == AnimatorConditionTest::Set) {
                    parameters_[condition.parameter] = 0.0;  // consumed
                }
            }
            Enter(t.to, t.duration);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- poses

void Animator::Sample(const Playback& playback, std::vector<PoseValue>& pose,
                      std::vector<uint8_t>& has) const {
    // Fills only the channels this clip animates and marks them in `has`; other entries of `pose`
    // may hold values from earlier frames and must not be read. Both lists need one entry per
    // channel.
    const AnimationClip* clip = ClipOf(playback.state);
    int bindingIndex =
        playback.state < static_cast<int>(bindingOfState_.size()) ? bindingOfState_[playback.state] : -1;
    if (!clip || bindingIndex < 0) {
        return;
    }
    const ClipBinding& binding = clipBindings_[bindingIndex];
    double length = clip->length;
    double at = playback.seconds;
    if (clip->loop && length > 0.0) {
        // Brings the growing time back into the clip: 2.5 seconds on a length of 1 samples at 0.5.
        at = std::fmod(at, length);
    }
    // The clip's curve list can be changed in code after binding. The smaller count keeps both
    // lists within bounds, so curves added since then are ignored until the next Bind.
    size_t curves = std::min(binding.channelOfCurve.size(), clip->curves.size());
    for (size_t i = 0; i < curves; ++i) {
        int channel = binding.channelOfCurve[i];
        if (channel >= 0) {
            pose[channel] = clip->SampleCurve(i, static_cast<float>(at));
            has[channel] = 1;
        }
    }
}

// Reads the live value, including anything other code has written since the last pose. A destroyed
// object or component reads as zeros, and WriteChannel will not write to it either.
PoseValue Animator::ReadChannel(const Channel& channel) const {
    PoseValue out;
    Object* object = ObjectTable::Resolve(channel.object);
    if (!object) {
        return out;
    }
    // The ids were taken from objects of these types when the curve was bound.
    auto& target = static_cast<SceneObject&>(*object);
    const Transform& t = target.transform();
    Object* component = ObjectTable::Resolve(channel.component);
    switch (channel.property) {
        case AnimationProperty::LocalPosition: {
            Vector3 p = t.localPosition();
            out.v = {p.x, p.y, p.z, 0.0f};
            break;
        }
        case AnimationProperty::LocalRotation: {
            Quaternion q = t.localRotation();
            out.v = {q.x, q.y, q.z, q.w};
            break;
        }
        case AnimationProperty::LocalScale: {
            Vector3 s = t.localScale();
            out.v = {s.x, s.y, s.z, 0.0f};
            break;
        }
        case AnimationProperty::Active:
            out.v[0] = target.activeSelf() ? 1.0f : 0.0f;
            break;
        case AnimationProperty::AnchoredPosition:
        case AnimationProperty::SizeDelta:
        case AnimationProperty::Color:
        case AnimationProperty::Alpha:
        case AnimationProperty::GroupAlpha:
            if (component) {
                out = std::visit(PoseReader{static_cast<Component&>(*component)}, channel.accessor);
            }
            break;
    }
    return out;
}

void Animator::WriteChannel(const Channel& channel, const PoseValue& value) const {
    Object* object = ObjectTable::Resolve(channel.object);
    if (!object) {
        return;  // destroyed since it was bound
    }
    auto& target = static_cast<SceneObject&>(*object);
    Transform& t = target.transform();
    const auto& v = value.v;
    Object* component = ObjectTable::Resolve(channel.component);
    switch (channel.property) {
        case AnimationProperty::LocalPosition:
            t.SetLocalPosition({v[0], v[1], v[2]});
            break;
        case AnimationProperty::LocalRotation:
            t.SetLocalRotation({v[0], v[1], v[2], v[3]});
            break;
        case AnimationProperty::LocalScale:
            t.SetLocalScale({v[0], v[1], v[2]});
            break;
        case AnimationProperty::Active:
            // A value of 0.5 or more counts as active. SetActive is called only on a change, so a
            // pose that repeats the flag does not toggle the object each frame.
            if (target.activeSelf() != (v[0] >= 0.5f)) {
                target.SetActive(v[0] >= 0.5f);
            }
            break;
        case AnimationProperty::AnchoredPosition:
        case AnimationProperty::SizeDelta:
        case AnimationProperty::Color:
        case AnimationProperty::Alpha:
        case AnimationProperty::GroupAlpha:
            if (component) {
                std::visit(PoseWriter{static_cast<Component&>(*component), v}, channel.accessor);
            }
            break;
    }
}

void Animator::WritePose() {
    size_t n = channels_.size();
    poseB_.resize(n);
    hasB_.assign(n, 0);
    Sample(current_, poseB_, hasB_);
    // Channels the current state does not animate are not reset: they keep what an earlier state
    // or other code last wrote.
    if (!blending_) {
        for (size_t i = 0; i < n; ++i) {
            if (hasB_[i]) {
                WriteChannel(channels_[i], poseB_[i]);
            }
        }
        return;
    }
    // Linear progress of the blend: 0.1 of 0.4 seconds gives a weight of 0.25 for the current
    // state. In the step that starts a blend the weight is 0, so the old pose is still shown.
    float w =
        blendDuration_ > 0.0 ? Mathf::Clamp01(static_cast<float>(blendElapsed_ / blendDuration_)) : 1.0f;
    poseA_.resize(n);
    hasA_.assign(n, 0);
    if (fromPlaying_) {
        Sample(from_, poseA_, hasA_);
    }
    for (size_t i = 0; i < n; ++i) {
        // A channel that only one side animates blends with the pose held when the blend began; one that
        // neither animates is left alone.
        if (!hasB_[i] && !hasA_[i]) {
            continue;
        }
        const PoseValue& a = hasA_[i] ? poseA_[i] : held_[i];
        const PoseValue& b = hasB_[i] ? poseB_[i] : held_[i];
        WriteChannel(channels_[i], Blend(channels_[i].property, a, b, w));
    }
}

// ---------------------------------------------------------------- events

void Animator::FireEvent(const AnimationEvent& event) {
    // Splits "Type.Operation" at the first dot; without a dot every component of the object is
    // asked. Both views point into event.call, so the event must outlive the calls; Animate passes
    // events from its own local list.
    std::string_view call = event.call;
    std::string_view typeName;
    if (size_t dot = call.find('.'); dot != std::string_view::npos) {
        typeName = call.substr(0, dot);
        call = call.substr(dot + 1);
    }
    const content::TypeInfo* type = nullptr;
    if (!typeName.empty()) {
        type = content::Types().Find(typeName);
        if (!type || !type->isA) {
            WarnOnce("event-type:" + event.call,
                     "the event '" + event.call + "' names no registered component type; skipped");
            return;
        }
    }
    // Ids first: a call may add or remove components of this object.
    std::vector<ObjectId> targets;
    for (const auto& component : sceneObject().components()) {
        targets.push_back(component->id());
    }
    bool found = false;
    for (ObjectId id : targets) {
        // Resolved anew for each id, as an earlier call may have destroyed the component; it then
        // resolves to null and is passed over.
        auto* component = dynamic_cast<Component*>(ObjectTable::Resolve(id));
        if (!component || (type && !type->isA(*component))) {
            continue;
        }
        const content::OperationInfo* op = content::Types().FindOperation(*component, call);
        if (!op) {
            continue;
        }
        // Set before the argument is checked, so an operation that exists but refuses the argument
        // is not also reported as missing.
        found = true;
        content::CallArg arg;
        if (!ArgumentFor(*op, event.arg, arg)) {
            WarnOnce(
                "event-arg:" + event.call,
                "the event '" + event.call + "' has an argument that its operation does not take; skipped");
            continue;
        }
        op->call(*component, arg, nullptr);
    }
    if (!found) {
        WarnOnce("event:" + event.call, "no component of its object has the operation '" + event.call +
                                            "' that an event calls; skipped");
    }
}

}  // namespace engine
