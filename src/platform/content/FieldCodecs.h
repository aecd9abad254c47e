#pragma once
// How authored field values are read from JSON, written (the defaults of new assets) and remapped in copies:
// FieldTraits<M> for every field kind. Specialise it for a value type of your own.
//
// Field kinds: bool, integers, float, double, std::string, enums (numbers, or registered names), Vector2,
// Vector3, Vector4, Quaternion (authored as Euler degrees [x, y, z]), Color ([r, g, b, a?] or "#RRGGBB[AA]"),
// std::vector<T>, std::array<T, N>, registered records, Ref<SceneObject>, Ref<T> for components and assets,
// CallbackList<> / CallbackList<T> (CallbackList.h).

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/content/ReadContext.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine::content {

namespace detail {
void ReadRecord(std::type_index type, void* record, const Json& value, ReadContext& context);
void WriteRecord(std::type_index type, const void* record, Json& out);
void RemapRecord(std::type_index type, void* record, const RemapContext& map);
int64_t ReadInteger(const Json& value, ReadContext& context, int64_t min, int64_t max);
/// A number whose magnitude is at most `largest` (a float field holds at most about 3.4e38).
double ReadNumber(const Json& value, ReadContext& context,
                  double largest = std::numeric_limits<double>::max());
/// A registered name of the enum `type`, or a number in [min, max] (the range of its underlying type).
int64_t ReadEnum(std::type_index type, const Json& value, ReadContext& context, int64_t min = INT32_MIN,
                 int64_t max = INT32_MAX);
void ReadFloats(float* out, size_t count, const Json& value, ReadContext& context);
Object* ReadReference(const Json& value, ReadContext& context, const RefTarget& target);
Json WriteReference(const Object* target);
std::string FormatNumber(double value);
}  // namespace detail

/// How a field type is read from JSON, written (defaults of new assets) and remapped in copies.
template <class M, class Enable = void>
struct FieldTraits {
    static_assert(std::is_class_v<M>, "no content codec for this field type");
    // A plain record: registered with Types().Record<M>(name).
    static void Read(M& value, const Json& j, ReadContext& c) { detail::ReadRecord(typeid(M), &value, j, c); }
    static void Write(const M& value, Json& j) { detail::WriteRecord(typeid(M), &value, j); }
    static void Remap(M& value, const RemapContext& map) { detail::RemapRecord(typeid(M), &value, map); }
};

template <>
struct FieldTraits<bool> {
    static void Read(bool& value, const Json& j, ReadContext& c) {
        if (!j.is_boolean()) {
            c.Fail("expected true or false, got " + JsonKind(j));
        }
        value = j.get<bool>();
    }
    static void Write(const bool& value, Json& j) { j = value; }
    static void Remap(bool&, const RemapContext&) {}
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static void Read(M& value, const Json& j, ReadContext& c) {
        using L = std::numeric_limits<M>;
        int64_t max =
            L::max() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(L::max());
        value = static_cast<M>(detail::ReadInteger(j, c, static_cast<int64_t>(L::min()), max));
    }
    static void Write(const M& value, Json& j) { j = value; }
    static void Remap(M&, const RemapContext&) {}
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static void Read(M& value, const Json& j, ReadContext& c) {
        value = static_cast<M>(detail::ReadNumber(j, c, static_cast<double>(std::numeric_limits<M>::max())));
    }
    static void Write(const M& value, Json& j) { j = value; }
    static void Remap(M&, const RemapContext&) {}
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void Read(M& value, const Json& j, ReadContext& c) {
        using U = std::underlying_type_t<M>;
        constexpr int64_t kMin =
            std::is_signed_v<U> ? std::max<int64_t>(std::numeric_limits<U>::min(), INT32_MIN) : 0;
        constexpr int64_t kMax =
            std::min<int64_t>(static_cast<int64_t>(std::numeric_limits<U>::max()), INT32_MAX);
        value = static_cast<M>(detail::ReadEnum(typeid(M), j, c, kMin, kMax));
    }
    static void Write(const M& value, Json& j) { j = static_cast<int64_t>(value); }
    static void Remap(M&, const RemapContext&) {}
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& value, const Json& j, ReadContext& c) {
        if (!j.is_string()) {
            c.Fail("expected a string, got " + JsonKind(j));
        }
        value = j.get<std::string>();
    }
    static void Write(const std::string& value, Json& j) { j = value; }
    static void Remap(std::string&, const RemapContext&) {}
};

template <>
struct FieldTraits<Vector2> {
    static void Read(Vector2& v, const Json& j, ReadContext& c);
    static void Write(const Vector2& v, Json& j);
    static void Remap(Vector2&, const RemapContext&) {}
};
template <>
struct FieldTraits<Vector3> {
    static void Read(Vector3& v, const Json& j, ReadContext& c);
    static void Write(const Vector3& v, Json& j);
    static void Remap(Vector3&, const RemapContext&) {}
};
template <>
struct FieldTraits<Vector4> {
    static void Read(Vector4& v, const Json& j, ReadContext& c);
    static void Write(const Vector4& v, Json& j);
    static void Remap(Vector4&, const RemapContext&) {}
};
/// Authored as Euler degrees [x, y, z], applied z, then x, then y.
template <>
struct FieldTraits<Quaternion> {
    static void Read(Quaternion& q, const Json& j, ReadContext& c);
    static void Write(const Quaternion& q, Json& j);
    static void Remap(Quaternion&, const RemapContext&) {}
};
/// Authored as [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static void Read(Color& color, const Json& j, ReadContext& c);
    static void Write(const Color& color, Json& j);
    static void Remap(Color&, const RemapContext&) {}
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(std::vector<T>& value, const Json& j, ReadContext& c) {
        if (!j.is_array()) {
            c.Fail("expected a list, got " + JsonKind(j));
        }
        std::vector<T> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            c.Recover([&] {
                ReadContext::Enter at(c, i);
                T item{};
                FieldTraits<T>::Read(item, j[i], c);
                out.push_back(std::move(item));
            });
        }
        value = std::move(out);
    }
    static void Write(const std::vector<T>& value, Json& j) {
        j = Json::array();
        for (const T& item : value) {
            Json e;
            FieldTraits<T>::Write(item, e);
            j.push_back(std::move(e));
        }
    }
    static void Remap(std::vector<T>& value, const RemapContext& map) {
        for (T& item : value) {
            FieldTraits<T>::Remap(item, map);
        }
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Read(std::array<T, N>& value, const Json& j, ReadContext& c) {
        if (!j.is_array() || j.size() != N) {
            c.Fail("expected a list of " + std::to_string(N) + " values, got " + JsonKind(j));
        }
        for (size_t i = 0; i < N; ++i) {
            ReadContext::Enter at(c, i);
            FieldTraits<T>::Read(value[i], j[i], c);
        }
    }
    static void Write(const std::array<T, N>& value, Json& j) {
        j = Json::array();
        for (const T& item : value) {
            Json e;
            FieldTraits<T>::Write(item, e);
            j.push_back(std::move(e));
        }
    }
    static void Remap(std::array<T, N>& value, const RemapContext& map) {
        for (T& item : value) {
            FieldTraits<T>::Remap(item, map);
        }
    }
};

/// {"ref": "Path/In/Document", "component": "Type"?} for scene objects and components,
/// {"asset": "assets/events/Play.asset.json"} for assets and templates, or null.
template <class X>
struct FieldTraits<Ref<X>> {
    static void Read(Ref<X>& value, const Json& j, ReadContext& c) {
        value = Ref<X>(dynamic_cast<X*>(detail::ReadReference(j, c, RefTargetOf<X>())));
    }
    static void Write(const Ref<X>& value, Json& j) { j = detail::WriteReference(value.get()); }
    static void Remap(Ref<X>& value, const RemapContext& map) {
        if (X* target = value.get()) {
            value = Ref<X>(dynamic_cast<X*>(map.Map(target)));
        }
    }
};

}  // namespace engine::content
