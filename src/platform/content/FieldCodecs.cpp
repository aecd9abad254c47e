/*
 * Converts field values between JSON and C++ memory, with the type registry supplying the fields
 * of records and the names of enums. Records hand each field to its own codec, so nested records
 * recurse, and the ReadContext carries the JSON location and error handling along. The vector,
 * quaternion and colour codecs read into locals and assign at the end, so a list that fails
 * halfway leaves the field as it was.
 */
#include "platform/content/FieldCodecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "platform/content/TypeRegistry.h"

namespace engine::content {

namespace detail {

// Sets only the fields whose keys are present; the others keep the value the record already holds.
void ReadRecord(std::type_index type, void* record, const Json& value, ReadContext& context) {
    const TypeInfo* info = Types().Find(type);
    if (!info || info->kind != TypeKind::Record) {
        context.Fail("the record type " + Types().NameOf(type) + " of this field is not registered");
    }
    if (!value.is_object()) {
        context.Fail("expected an object (a " + info->name + "), got " + JsonKind(value));
    }
    for (const auto& entry : value.items()) {
        const std::string& key = entry.key();  // named, not bound: lambdas capture it
        const Json& item = entry.value();
        // Each key is its own recovery step, so that one wrong field does not hide the problems of
        // the next.
        context.Recover([&] {
            ReadContext::Enter at(context, key);
            const FieldInfo* field = info->OwnField(key);
            if (!field) {
                context.Fail("unknown field '" + key + "' of " + info->name);
            }
            field->read(field->address(record), item, context);
        });
    }
}

// An unregistered type gives an empty object here, where ReadRecord fails.
void WriteRecord(std::type_index type, const void* record, Json& out) {
    out = Json::object();
    const TypeInfo* info = Types().Find(type);
    if (!info) {
        return;
    }
    for (const auto& field : info->fields) {
        Json value;
        field.write(field.address(const_cast<void*>(record)), value);
        out[field.name] = std::move(value);
    }
}

void RemapRecord(std::type_index type, void* record, const RemapContext& map) {
    if (const TypeInfo* info = Types().Find(type)) {
        for (const auto& field : info->fields) {
            field.remap(field.address(record), map);
        }
    }
}

// Takes a JSON number with a whole value, so 4.0 reads as 4 and 4.5 fails. Both limits are
// inclusive, and max must not be negative because the unsigned branch compares it as uint64_t.
int64_t ReadInteger(const Json& value, ReadContext& context, int64_t min, int64_t max) {
    int64_t n = 0;
    // Asked first because is_number_integer is also true for unsigned values. Comparing before the
    // cast keeps 18446744073709551615 from turning into -1.
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) {
            context.Fail("the number " + std::to_string(u) + " is out of range " + std::to_string(min) +
                         ".." + std::to_string(max));
        }
        n = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<int64_t>();
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::floor(d) != d) {
            context.Fail("expected a whole number, got " + value.dump());
        }
        // Checked as a double first: converting one beyond the 64-bit range is undefined.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        // The upper test is >= because 2^63 is one past INT64_MAX, which a double cannot hold
        // exactly; -2^63 is a valid int64_t and passes.
        if (d < -kTwoTo63 || d >= kTwoTo63) {
            context.Fail("the number " + FormatNumber(d) + " is out of range " + std::to_string(min) + ".." +
                         std::to_string(max));
        }
        n = static_cast<int64_t>(d);
    } else {
        context.Fail("expected a whole number, got " + JsonKind(value));
    }
    if (n < min || n > max) {
        context.Fail("the number " + std::to_string(n) + " is out of range " + std::to_string(min) + ".." +
                     std::to_string(max));
    }
    return n;
}

double ReadNumber(const Json& value, ReadContext& context, double largest) {
    if (!value.is_number()) {
        context.Fail("expected a number, got " + JsonKind(value));
    }
    double d = value.get<double>();
    if (std::abs(d) > largest) {
        context.Fail("the number " + FormatNumber(d) + " is too large for this field (at most " +
                     FormatNumber(largest) + ")");
    }
    return d;
}

// A registered name returns its number at once; min and max apply to a value given as a number.
// For an unknown name the error lists the known ones, or asks for the number when there are none.
int64_t ReadEnum(std::type_index type, const Json& value, ReadContext& context, int64_t min, int64_t max) {
    if (value.is_string()) {
        const TypeInfo* info = Types().Find(type);
        std::string name = value.get<std::string>();
        if (info) {
            for (const auto& [valueName, number] : info->enumValues) {
                if (valueName == name) {
                    return number;
                }
            }
        }
        std::string known;
        if (info) {
            for (const auto& v : info->enumValues) {
                known += (known.empty() ? "" : ", ") + v.first;
            }
        }
        context.Fail("unknown value '" + name + "' of " + Types().NameOf(type) +
                     (known.empty() ? " (give its number)" : " (known: " + known + ")"));
    }
    return ReadInteger(value, context, min, max);
}

void ReadFloats(float* out, size_t count, const Json& value, ReadContext& context) {
    if (!value.is_array() || value.size() != count) {
        context.Fail("expected a list of " + std::to_string(count) + " numbers, got " + JsonKind(value));
    }
    for (size_t i = 0; i < count; ++i) {
        ReadContext::Enter at(context, i);
        // The float limit is checked on the double, before narrowing: 1e39 fails here, since
        // converting it to float would be undefined.
        out[i] = static_cast<float>(ReadNumber(value[i], context, std::numeric_limits<float>::max()));
    }
}

Object* ReadReference(const Json& value, ReadContext& context, const RefTarget& target) {
    return context.ResolveReference(value, target);
}

// Only an asset with a path can be written; scene objects, components, assets without a path and a
// null target become JSON null.
Json WriteReference(const Object* target) {
    if (auto* asset = dynamic_cast<const engine::Asset*>(target); asset && !asset->assetPath().empty()) {
        return Json{{"asset", asset->assetPath()}};
    }
    return nullptr;
}

// Default stream formatting keeps six significant digits, so the largest float shows as
// 3.40282e+38: short enough for messages, but not exact.
std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace detail

// ------------------------------------------------------------------ value codecs

void FieldTraits<Vector2>::Read(Vector2& v, const Json& j, ReadContext& c) {
    float f[2];
    detail::ReadFloats(f, 2, j, c);
    v = {f[0], f[1]};
}
void FieldTraits<Vector2>::Write(const Vector2& v, Json& j) {
    j = Json::array({v.x, v.y});
}

void FieldTraits<Vector3>::Read(Vector3& v, const Json& j, ReadContext& c) {
    float f[3];
    detail::ReadFloats(f, 3, j, c);
    v = {f[0], f[1], f[2]};
}
void FieldTraits<Vector3>::Write(const Vector3& v, Json& j) {
    j = Json::array({v.x, v.y, v.z});
}

void FieldTraits<Vector4>::Read(Vector4& v, const Json& j, ReadContext& c) {
    float f[4];
    detail::ReadFloats(f, 4, j, c);
    v = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Vector4>::Write(const Vector4& v, Json& j) {
    j = Json::array({v.x, v.y, v.z, v.w});
}

void FieldTraits<Quaternion>::Read(Quaternion& q, const Json& j, ReadContext& c) {
    float f[3];
    detail::ReadFloats(f, 3, j, c);
    q = Quaternion::Euler(f[0], f[1], f[2]);
}
void FieldTraits<Quaternion>::Write(const Quaternion& q, Json& j) {
    Vector3 e = q.EulerAngles();
    // Rounding to a thousandth of a degree turns float noise such as 89.99999 into 90.
    auto tidy = [](float deg) { return std::round(deg * 1000.0f) / 1000.0f; };
    j = Json::array({tidy(e.x), tidy(e.y), tidy(e.z)});
}

void FieldTraits<Color>::Read(Color& color, const Json& j, ReadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // All digits are tested before parsing, since std::stoi would throw its own exception or
        // stop early at a wrong one. isxdigit is undefined for negative char values, hence the
        // cast.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(),
                               [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
        if (!hex) {
            c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        }
        // Positions count the leading #: for #FF8000, channel(1) is 255/255 = 1, channel(3) is
        // 128/255, about 0.502, and channel(5) is 0.
        auto channel = [&](size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        color = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        c.Fail("expected a colour [r, g, b] or [r, g, b, a], got " + JsonKind(j));
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    float f[4] = {0, 0, 0, 1};
    detail::ReadFloats(f, j.size(), j, c);
    color = {f[0], f[1], f[2], f[3]};
}
void FieldTraits<Color>::Write(const Color& color, Json& j) {
    j = Json::array({color.r, color.g, color.b, color.a});
}

}  // namespace engine::content
