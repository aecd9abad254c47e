/*
 * Checks animation clips, samples their curves at a given time, and reads and writes key values
 * and event arguments as JSON. On load, a clip is validated first and only then prepared, which
 * turns rotation keys from Euler angles into quaternions with per-segment constants. SampleCurve
 * finds the segment around the requested time, eases the position within it and blends the two
 * keys. Rotations use the prepared data, which is matched to the curves by index, while other
 * properties blend the authored numbers directly.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/math/Mathf.h"

namespace engine {

// Counts authored numbers, not sampled ones: a rotation is written as three Euler angles but
// sampled as a four-part quaternion.
int ValueCount(AnimationProperty property) {
    switch (property) {
        case AnimationProperty::LocalPosition:
        case AnimationProperty::LocalRotation:
        case AnimationProperty::LocalScale:
            return 3;
        case AnimationProperty::AnchoredPosition:
        case AnimationProperty::SizeDelta:
            return 2;
        case AnimationProperty::Color:
            return 4;
        case AnimationProperty::Active:
        case AnimationProperty::Alpha:
        case AnimationProperty::GroupAlpha:
            return 1;
    }
    return 1;
}

namespace {

std::string Number(double value) {
    return content::detail::FormatNumber(value);
}

const char* PropertyName(AnimationProperty property) {
    switch (property) {
        case AnimationProperty::LocalPosition:
            return "LocalPosition";
        case AnimationProperty::LocalRotation:
            return "LocalRotation";
        case AnimationProperty::LocalScale:
            return "LocalScale";
        case AnimationProperty::Active:
            return "Active";
        case AnimationProperty::AnchoredPosition:
            return "AnchoredPosition";
        case AnimationProperty::SizeDelta:
            return "SizeDelta";
        case AnimationProperty::Color:
            return "Color";
        case AnimationProperty::Alpha:
            return "Alpha";
        case AnimationProperty::GroupAlpha:
            return "GroupAlpha";
    }
    return "?";
}

// Colours may be authored without alpha.
bool CountFits(AnimationProperty property, int count) {
    return count == ValueCount(property) || (property == AnimationProperty::Color && count == 3);
}

// Maps the position within a segment, 0 to 1, to a blend weight. Smooth starts and ends slowly:
// 0.25 becomes 0.0625 * 2.5 = 0.15625. Step stays at 0, which holds the earlier key until the next
// one is reached.
float Eased(KeyInterpolation interpolation, float u) {
    switch (interpolation) {
        case KeyInterpolation::Linear:
            return u;
        case KeyInterpolation::Smooth:
            return u * u * (3.0f - 2.0f * u);
        case KeyInterpolation::Step:
            return 0.0f;
    }
    return u;
}

PoseValue ValueOf(const AnimationCurve& curve, const AnimationValue& value) {
    PoseValue out;
    out.v = value.values;
    // A colour authored with three numbers is opaque, so it blends correctly with a key that gives
    // its alpha.
    if (curve.property == AnimationProperty::Color && value.count == 3) {
        out.v[3] = 1.0f;
    }
    return out;
}

}  // namespace

// Stops at the first problem and returns its location and text; an empty text means the clip
// passed, which is what OnLoaded tests.
AnimationClip::Problem AnimationClip::Validate() const {
    // Written as a negation so that a NaN length is refused as well.
    if (!(length >= 0.0f)) {
        return {"/length", "the length must be 0 or more seconds, got " + Number(length)};
    }
    for (size_t c = 0; c < curves.size(); ++c) {
        const AnimationCurve& curve = curves[c];
        std::string at = "/curves/" + std::to_string(c);
        if (curve.keys.empty()) {
            return {at + "/keys", "a curve needs at least one key"};
        }
        for (size_t k = 0; k < curve.keys.size(); ++k) {
            const AnimationKey& key = curve.keys[k];
            std::string keyAt = at + "/keys/" + std::to_string(k);
            if (!CountFits(curve.property, key.value.count)) {
                int need = ValueCount(curve.property);
                std::string wanted = curve.property == AnimationProperty::Color
                                         ? "3 or 4 values"
                                         : std::to_string(need) + (need == 1 ? " value" : " values");
                return {keyAt + "/value", "a key of " + std::string(PropertyName(curve.property)) +
                                              " needs " + wanted + ", got " +
                                              std::to_string(key.value.count)};
            }
            // Both ends are allowed, so a key may sit exactly at 0 or at the clip's length.
            if (key.time < 0.0f || key.time > length) {
                return {keyAt + "/time", "the key time " + Number(key.time) + " is outside the clip (0 to " +
                                             Number(length) + ")"};
            }
            // SampleCurve's binary search relies on this order. Equal times pass, which lets two
            // keys form an instant jump.
            if (k > 0 && key.time < curve.keys[k - 1].time) {
                return {keyAt + "/time", "keys must be in time order: " + Number(key.time) + " comes after " +
                                             Number(curve.keys[k - 1].time)};
            }
        }
    }
    for (size_t e = 0; e < events.size(); ++e) {
        const AnimationEvent& event = events[e];
        std::string at = "/events/" + std::to_string(e);
        if (event.call.empty()) {
            return {at + "/call", "an event needs the name of the operation it calls"};
        }
        if (event.time < 0.0f || event.time > length) {
            return {at + "/time", "the event time " + Number(event.time) + " is outside the clip (0 to " +
                                      Number(length) + ")"};
        }
    }
    return {};
}

// Throwing before Prepare() means that a clip with a bad key count or an empty curve is never
// prepared here.
void AnimationClip::OnLoaded() {
    Problem problem = Validate();
    if (!problem.text.empty()) {
        throw content::ContentError(content::ContentFile(assetPath()), problem.location, problem.text);
    }
    Prepare();
}

void AnimationClip::Prepare() const {
    // Every curve gets an entry, left empty when it is not a rotation, so that one index serves
    // both lists. Assigning also drops the results of an earlier call.
    rotations_.assign(curves.size(), {});
    for (size_t c = 0; c < curves.size(); ++c) {
        const AnimationCurve& curve = curves[c];
        if (curve.property != AnimationProperty::LocalRotation) {
            continue;
        }
        RotationKeys& out = rotations_[c];
        for (const AnimationKey& key : curve.keys) {
            const auto& v = key.value.values;
            Quaternion q = Quaternion::Euler(v[0], v[1], v[2]);
            if (!out.keys.empty()) {
                float d = Quaternion::Dot(out.keys.back(), q);
                // q and -q are the same rotation, but blending between opposite signs would take
                // the long way round. The comparison is with the previous key as stored, so a flip
                // carries on along the curve.
                if (d < 0.0f) {
                    q = {-q.x, -q.y, -q.z, -q.w};
                    d = -d;
                }
                // Rounding can push the dot product slightly above 1, where acos gives NaN. The
                // angle is half the turn between the keys: 90 degrees apart gives a dot of 0.707
                // and an angle of 0.785.
                float angle = std::acos(std::min(d, 1.0f));
                out.angle.push_back(angle);
                // Zero marks keys that are nearly equal, where dividing by the tiny sine would be
                // unstable; SampleCurve then blends linearly. In other segments the value is
                // positive, since the flip keeps the angle within a quarter circle. A curve of n
                // keys has n - 1 angles and inverse sines.
                out.inverseSine.push_back(d > 0.9995f ? 0.0f : 1.0f / std::sin(angle));
            }
            out.keys.push_back(q);
        }
    }
    prepared_ = true;
}

// The index must be a valid position in `curves`; it is not checked. The result holds a quaternion
// for a rotation curve and the property's own numbers otherwise.
PoseValue AnimationClip::SampleCurve(size_t index, float seconds) const {
    // Covers a clip that is sampled without having gone through OnLoaded.
    if (!prepared_) {
        Prepare();
    }
    const AnimationCurve& curve = curves[index];
    const std::vector<AnimationKey>& keys = curve.keys;
    if (keys.empty()) {
        return {};
    }
    // The segment [i, i + 1] that holds `seconds`; before the first key or from the last on, one key.
    size_t i = 0;
    float u = 0.0f;
    // Outside the keys the nearest end key is held, with u left at 0. A curve with a single key
    // always ends in one of these two branches.
    if (seconds <= keys.front().time) {
        i = 0;
    } else if (seconds >= keys.back().time) {
        i = keys.size() - 1;
    } else {
        // Finds the first key later than `seconds`, which exists because the time lies strictly
        // between the end keys. With keys at 0, 1 and 3, a time of 1.5 finds index 2, so i is 1
        // and u is 0.5 / 2 = 0.25. Where inner keys share a time, the last of them starts the
        // segment.
        auto next = std::upper_bound(keys.begin(), keys.end(), seconds,
                                     [](float t, const AnimationKey& k) { return t < k.time; });
        i = static_cast<size_t>(next - keys.begin()) - 1;
        float span = keys[i + 1].time - keys[i].time;
        u = span > 0.0f ? (seconds - keys[i].time) / span : 0.0f;
        // An on/off value has no halfway state, so Active always steps, whatever the curve's
        // interpolation says.
        u = Eased(curve.property == AnimationProperty::Active ? KeyInterpolation::Step : curve.interpolation,
                  u);
    }
    if (curve.property == AnimationProperty::LocalRotation) {
        const RotationKeys& r = rotations_[index];
        const Quaternion& a = r.keys[i];
        // This return is also what protects the last key, which has no following key and no
        // segment constants to read.
        if (u <= 0.0f) {
            return {{a.x, a.y, a.z, a.w}};
        }
        const Quaternion& b = r.keys[i + 1];
        float wa = 1.0f - u;
        float wb = u;
        // Spherical blend: each weight is the sine of its share of the angle over the sine of the
        // whole. Halfway between keys 90 degrees apart, both are 0.383 * 1.414 = 0.541.
        if (r.inverseSine[i] > 0.0f) {
            wa = std::sin(wa * r.angle[i]) * r.inverseSine[i];
            wb = std::sin(wb * r.angle[i]) * r.inverseSine[i];
        }
        Quaternion q =
            Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
        // A linear blend of unit quaternions comes out slightly short, so it is brought back to
        // unit length; the spherical weights already keep it.
        if (r.inverseSine[i] == 0.0f) {
            q = q.Normalized();
        }
        return {{q.x, q.y, q.z, q.w}};
    }
    PoseValue a = ValueOf(curve, keys[i].value);
    // As with rotations, leaving here keeps the last key from reading past the end of the list.
    if (u <= 0.0f) {
        return a;
    }
    PoseValue b = ValueOf(curve, keys[i + 1].value);
    PoseValue out;
    for (int n = 0; n < 4; ++n) {
        out.v[n] = Mathf::Lerp(a.v[n], b.v[n], u);
    }
    return out;
}

}  // namespace engine

namespace engine::content {

void FieldTraits<AnimationValue>::Read(AnimationValue& value, const Json& j, ReadContext& c) {
    value = {};
    if (j.is_boolean()) {
        value = AnimationValue::Of(j.get<bool>() ? 1.0f : 0.0f);
    } else if (j.is_number()) {
        value = AnimationValue::Of(static_cast<float>(j.get<double>()));
    } else if (j.is_string()) {
        // A colour string always yields four values, alpha included.
        Color color;
        FieldTraits<Color>::Read(color, j, c);
        value = AnimationValue::Of(color.r, color.g, color.b, color.a);
    } else if (j.is_array() && !j.empty() && j.size() <= 4) {
        // The property is not known here, so only the list's length is recorded; Validate() later
        // checks it against the property.
        value.count = static_cast<int>(j.size());
        detail::ReadFloats(value.values.data(), j.size(), j, c);
    } else {
        c.Fail("expected a number, true/false, a list of 1 to 4 numbers or a colour, got " + JsonKind(j));
    }
}

// The authored form is not kept: true comes back as the number 1, and a colour string as a list of
// four numbers.
void FieldTraits<AnimationValue>::Write(const AnimationValue& value, Json& j) {
    if (value.count == 1) {
        j = value.values[0];
        return;
    }
    j = Json::array();
    for (int i = 0; i < value.count; ++i) {
        j.push_back(value.values[i]);
    }
}

// Null leaves the default argument, and the JSON type alone decides the kind: "5" in quotes stays
// a string.
void FieldTraits<EventArgument>::Read(EventArgument& value, const Json& j, ReadContext& c) {
    value = {};
    if (j.is_null()) {
        return;
    }
    if (j.is_boolean()) {
        value.kind = EventArgument::Kind::Bool;
        value.flag = j.get<bool>();
    } else if (j.is_number()) {
        value.kind = EventArgument::Kind::Number;
        value.number = j.get<double>();
    } else if (j.is_string()) {
        value.kind = EventArgument::Kind::String;
        value.text = j.get<std::string>();
    } else {
        c.Fail("an event's argument is true/false, a number or a string, got " + JsonKind(j));
    }
}

// Writes the JSON type that Read maps back to the same kind.
void FieldTraits<EventArgument>::Write(const EventArgument& value, Json& j) {
    switch (value.kind) {
        case EventArgument::Kind::None:
            j = nullptr;
            break;
        case EventArgument::Kind::Bool:
            j = value.flag;
            break;
        case EventArgument::Kind::Number:
            j = value.number;
            break;
        case EventArgument::Kind::String:
            j = value.text;
            break;
    }
}

}  // namespace engine::content
