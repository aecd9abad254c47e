#pragma once
// Registers the drawing types with the content type registry, so that scenes,
// templates and assets can name them and their fields:
//
//   {"type": "MeshRenderer", "mesh": "Sphere", "sharedMaterials": [{"asset":
//   "assets/materials/Red.asset.json"}]}
//   {"type": "ParticleSystem", "main": {"startLifetime": {"min": 2.5, "max": 4}, "startColor": "#ff4060"},
//    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 40}]}, "shape": {"kind": "Hemisphere"}}
//
// A particle range is authored as one number or {"min", "max"}; a particle colour as one colour or
// {"color", "palette"}.

#include "platform/content/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

namespace engine {

/// Materials, renderers, particle systems, trails, lights, cameras, virtual cameras and the scene's
/// render settings, with their records and enums. Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine

namespace engine::content {

/// One number (min = max) or {"min": a, "max": b}.
template <>
struct FieldTraits<ParticleRange> {
    static void Read(ParticleRange& value, const Json& j, ReadContext& c) {
        if (j.is_number()) {
            value = ParticleRange(static_cast<float>(detail::ReadNumber(j, c)));
        } else if (!j.is_object()) {
            c.Fail("expected a number or {\"min\": a, \"max\": b}, got " + JsonKind(j));
        } else {
            detail::ReadRecord(typeid(ParticleRange), &value, j, c);
        }
    }
    static void Write(const ParticleRange& value, Json& j) {
        if (value.min == value.max) {
            j = value.min;
        } else {
            detail::WriteRecord(typeid(ParticleRange), &value, j);
        }
    }
    static void Remap(ParticleRange&, const RemapContext&) {}
};

/// One colour ([r, g, b, a?] or "#RRGGBB[AA]") or {"color": ..., "palette": [...]}.
template <>
struct FieldTraits<ParticleColor> {
    static void Read(ParticleColor& value, const Json& j, ReadContext& c) {
        if (j.is_array() || j.is_string()) {
            Color color;
            FieldTraits<Color>::Read(color, j, c);
            value = ParticleColor(color);
        } else if (!j.is_object()) {
            c.Fail("expected a colour or {\"color\": ..., \"palette\": [...]}, got " + JsonKind(j));
        } else {
            detail::ReadRecord(typeid(ParticleColor), &value, j, c);
        }
    }
    static void Write(const ParticleColor& value, Json& j) {
        if (value.palette.empty()) {
            FieldTraits<Color>::Write(value.color, j);
        } else {
            detail::WriteRecord(typeid(ParticleColor), &value, j);
        }
    }
    static void Remap(ParticleColor&, const RemapContext&) {}
};

}  // namespace engine::content
