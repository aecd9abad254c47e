#pragma once
// Small stateless helpers any component may use: per-component vector tweaks,
// the abbreviated chip count, random picks and list helpers, a debug printer
// for maps, a linear remap and a delayed task. They need only the engine core,
// so that code with no drawing (the progress store) can use them; the helpers
// that reach renderers, particles and labels are in foundation/drawing.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/Shuffle.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace bulwark::foundation {

/// Axis pairs for Extension::Add. Numbers are the stored values; only XY, XZ and YZ are accepted there.
enum class Vector3Axis : int32_t { None = 0, X = 1, Y = 2, Z = 3, XY = 4, XZ = 5, YZ = 6, XYZ = 7 };

namespace Extension {

/// A call without arguments or result.
using Task = std::function<void()>;

/// Chip count suffixes by threshold, ascending: 1000 "K", 1000000 "M", 1000000000 "B". Built once.
const std::map<int32_t, std::string>& abbrevations();

// ---- Vectors (by value; the argument is never changed) ----
inline engine::Vector3 OverrideX(engine::Vector3 v, float x) {
    return {x, v.y, v.z};
}
inline engine::Vector3 OverrideY(engine::Vector3 v, float y) {
    return {v.x, y, v.z};
}
inline engine::Vector3 OverrideZ(engine::Vector3 v, float z) {
    return {v.x, v.y, z};
}
inline engine::Vector3 AddX(engine::Vector3 v, float x) {
    return {v.x + x, v.y, v.z};
}
inline engine::Vector3 AddY(engine::Vector3 v, float y) {
    return {v.x, v.y + y, v.z};
}
inline engine::Vector3 AddZ(engine::Vector3 v, float z) {
    return {v.x, v.y, v.z + z};
}
inline engine::Vector3 MuliplyX(engine::Vector3 v, float x) {
    return {v.x * x, v.y, v.z};
}
inline engine::Vector3 MuliplyY(engine::Vector3 v, float y) {
    return {v.x, v.y * y, v.z};
}
inline engine::Vector3 MuliplyZ(engine::Vector3 v, float z) {
    return {v.x, v.y, v.z * z};
}
inline engine::Vector3 Scale(engine::Vector3 v, float xScale, float yScale, float zScale) {
    return {v.x * xScale, v.y * yScale, v.z * zScale};
}
/// `vector` plus (a, b) laid onto two axes: XY, XZ or YZ. Any other value logs a warning and gives zero.
engine::Vector3 Add(engine::Vector3 vector, engine::Vector2 addVector, Vector3Axis axes = Vector3Axis::XYZ);

inline engine::Vector2 OverrideX(engine::Vector2 v, float x) {
    return {x, v.y};
}
inline engine::Vector2 OverrideY(engine::Vector2 v, float y) {
    return {v.x, y};
}
inline engine::Vector2 AddX(engine::Vector2 v, float x) {
    return {v.x + x, v.y};
}
inline engine::Vector2 AddY(engine::Vector2 v, float y) {
    return {v.x, v.y + y};
}
inline engine::Vector2 MuliplyX(engine::Vector2 v, float x) {
    return {v.x * x, v.y};
}
inline engine::Vector2 MuliplyY(engine::Vector2 v, float y) {
    return {v.x, v.y * y};
}
inline engine::Vector2 Scale(engine::Vector2 v, float xScale, float yScale) {
    return {v.x * xScale, v.y * yScale};
}

// ---- Labels ----
/// The abbreviated text of `number`: 999 "999", 1050 "1.05K", 12345678 "12.34M" (fraction truncated).
std::string ChipsText(float number);

// ---- Random picks and lists ----
/// A random integer in [start, end] that is not in `exclude`, in one draw: the same pick as a uniform
/// index into the candidates listed in order, but the range is never listed (any int32 range is fine).
/// Throws std::out_of_range, without drawing, when every candidate is excluded or `end` < `start`.
int32_t RandomIndex(int32_t start, int32_t end, const std::vector<int32_t>& exclude);

/// A random element (the type's default for an empty list); with `removeElement`, the first element equal
/// to it leaves the list.
template <class T>
T RandomElement(std::vector<T>& list, bool removeElement = true) {
    if (list.empty()) {
        return T{};
    }
    T taken = list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    if (removeElement) {
        list.erase(std::find(list.begin(), list.end(), taken));
    }
    return taken;
}

/// A copy of `list` without the first occurrence of each value of `excludes`, in order.
template <class T>
std::vector<T> CopyExcluding(const std::vector<T>& list, const std::vector<T>& excludes) {
    std::vector<T> copy = list;
    for (const T& e : excludes) {
        auto it = std::find(copy.begin(), copy.end(), e);
        if (it != copy.end()) {
            copy.erase(it);
        }
    }
    return copy;
}

namespace detail {
template <class T>
std::string DebugText(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
        return value ? DebugText(*value) : std::string();
    } else if constexpr (requires { value.has_value(); }) {
        return value.has_value() ? DebugText(*value) : std::string();
    } else if constexpr (requires {
                             value.get();
                             static_cast<bool>(value);
                         }) {
        return value ? DebugText(*value.get()) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
}  // namespace detail

/// "{k1=v1,k2=v2}" in the map's own order; an absent key or value (null, empty optional) writes nothing.
template <class Map>
std::string ToDebugString(const Map& dictionary) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
        if (!first) {
            out += ",";
        }
        first = false;
        out += detail::DebugText(key) + "=" + detail::DebugText(value);
    }
    return out + "}";
}

/// (value - from1) / (to1 - from1) * (to2 - from2) + from2, in single precision, without clamping.
inline float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

/// Calls `task` once after `delay` seconds of game time, as a routine of `behaviour` (so it never runs if
/// the behaviour's object is destroyed or deactivated first). Returns at once.
void Run(engine::Behaviour& behaviour, float delay, Task task);

}  // namespace Extension

namespace ListExtensions {

/// Builds the list's distinct elements in first-occurrence order and discards them: `ts` is not changed.
template <class T>
void DeleteDuplicates(const std::vector<T>& ts) {
    std::vector<T> distinct;
    for (const T& t : ts) {
        if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) {
            distinct.push_back(t);
        }
    }
    (void)distinct;
}

}  // namespace ListExtensions

}  // namespace bulwark::foundation
