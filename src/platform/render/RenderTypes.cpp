/*
 * Describes the drawing layer's types to the content registry as chains of calls: each chain opens
 * an enum, record, asset or component and binds authored names to its values, members or callable
 * operations. RegisterRenderTypes runs the groups in turn, enums first and the animatable
 * properties last. Within a group, small records come before the records, assets and components
 * built from them. The quoted names are the authored format: changing one breaks the content that
 * uses it, while a C++ member can be renamed freely as long as its string stays.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderProperties.h"
#include "platform/render/RenderSettingsComponent.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace engine {

namespace {

// Gives each enum value the spelling that authored data uses; a value added to one of these enums
// needs its own line here before content can name it. QualityLevel is not among them:
// QualitySettings has one field per level, and ParseQualityLevel reads level names.
void RegisterEnums() {
    using content::Types;
    Types()
        .Enum<MeshKind>("MeshKind")
        .Value("Box", MeshKind::Box)
        .Value("Sphere", MeshKind::Sphere)
        .Value("Capsule", MeshKind::Capsule)
        .Value("Cylinder", MeshKind::Cylinder)
        .Value("Plane", MeshKind::Plane)
        .Value("Quad", MeshKind::Quad);
    Types()
        .Enum<ShadingKind>("ShadingKind")
        .Value("Lit", ShadingKind::Lit)
        .Value("Unlit", ShadingKind::Unlit)
        .Value("Transparent", ShadingKind::Transparent)
        .Value("Additive", ShadingKind::Additive);
    Types()
        .Enum<ParticleShapeKind>("ParticleShapeKind")
        .Value("Sphere", ParticleShapeKind::Sphere)
        .Value("Hemisphere", ParticleShapeKind::Hemisphere)
        .Value("Cone", ParticleShapeKind::Cone);
    Types()
        .Enum<ParticleBlend>("ParticleBlend")
        .Value("Alpha", ParticleBlend::Alpha)
        .Value("Additive", ParticleBlend::Additive);
    Types()
        .Enum<ParticleSprite>("ParticleSprite")
        .Value("SoftDisc", ParticleSprite::SoftDisc)
        .Value("Square", ParticleSprite::Square);
    Types()
        .Enum<CameraClear>("CameraClear")
        .Value("Sky", CameraClear::Sky)
        .Value("SolidColor", CameraClear::SolidColor);
    Types()
        .Enum<FollowSpace>("FollowSpace")
        .Value("World", FollowSpace::World)
        .Value("Target", FollowSpace::Target);
}

void RegisterMaterialAndRenderers() {
    using content::Types;
    // Range bounds the field named just before it, so here it limits rimStrength alone to 0..1.
    Types()
        .Asset<Material>("Material", "Rendering/Material", "New Material")
        .Field("color", &Material::color)
        .Field("texturePath", &Material::texturePath)
        .Field("shading", &Material::shading)
        .Field("textureScaleOffset", &Material::textureScaleOffset)
        .Field("smoothness", &Material::smoothness)
        .Field("emissionColor", &Material::emissionColor)
        .Field("rimColor", &Material::rimColor)
        .Field("rimStrength", &Material::rimStrength)
        .Range(0, 1);

    // The fields that the kinds of renderer share are bound once, on the base class.
    // MeshRenderer's chain below adds only its mesh, yet content still writes sharedMaterials on a
    // MeshRenderer.
    Types()
        .Component<Renderer>("Renderer")
        .Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows);
    Types().Component<MeshRenderer>("MeshRenderer").Field("mesh", &MeshRenderer::mesh);
    Types()
        .Record<SkinnedPart>("SkinnedPart")
        .Field("bone", &SkinnedPart::bone)
        .Field("mesh", &SkinnedPart::mesh)
        .Field("position", &SkinnedPart::position)
        .Field("rotation", &SkinnedPart::rotation)
        .Field("scale", &SkinnedPart::scale)
        .Field("slot", &SkinnedPart::slot);
    Types()
        .Component<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Field("parts", &SkinnedMeshRenderer::parts)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

// Works upwards: first the range and colour values, then the records that group a system's
// settings, and last the ParticleSystem component that holds one of each group.
void RegisterParticles() {
    using content::Types;
    // These names serve the object form only. FieldTraits<ParticleRange> handles a bare number
    // itself, so 3 reads as min = max = 3, while {"min": 2.5, "max": 4} comes through this record.
    // A range with equal ends is written back as one number, even if it was authored as an object.
    Types()
        .Record<ParticleRange>("ParticleRange")
        .Field("min", &ParticleRange::min)
        .Field("max", &ParticleRange::max);
    // The object form of a particle colour. Writing uses it only when the palette has entries;
    // with an empty palette the value goes out as a plain colour.
    Types()
        .Record<ParticleColor>("ParticleColor")
        .Field("color", &ParticleColor::color)
        .Field("palette", &ParticleColor::palette);
    Types()
        .Record<ParticleMain>("ParticleMain")
        .Field("duration", &ParticleMain::duration)
        .Field("loop", &ParticleMain::loop)
        .Field("playOnAwake", &ParticleMain::playOnAwake)
        .Field("startLifetime", &ParticleMain::startLifetime)
        .Field("startSpeed", &ParticleMain::startSpeed)
        .Field("startSize", &ParticleMain::startSize)
        .Field("startRotation", &ParticleMain::startRotation)
        .Field("startColor", &ParticleMain::startColor)
        .Field("gravityModifier", &ParticleMain::gravityModifier)
        .Field("maxParticles", &ParticleMain::maxParticles);
    Types()
        .Record<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);
    Types()
        .Record<ParticleEmission>("ParticleEmission")
        .Field("enabled", &ParticleEmission::enabled)
        .Field("rateOverTime", &ParticleEmission::rateOverTime)
        .Field("bursts", &ParticleEmission::bursts);
    Types()
        .Record<ParticleShape>("ParticleShape")
        .Field("kind", &ParticleShape::kind)
        .Field("radius", &ParticleShape::radius)
        .Field("angle", &ParticleShape::angle);
    Types()
        .Record<ParticleLook>("ParticleLook")
        .Field("blend", &ParticleLook::blend)
        .Field("sprite", &ParticleLook::sprite)
        .Field("aspect", &ParticleLook::aspect)
        .Field("endSize", &ParticleLook::endSize)
        .Field("endColor", &ParticleLook::endColor)
        .Field("spin", &ParticleLook::spin)
        .Field("drag", &ParticleLook::drag)
        .Field("tumble", &ParticleLook::tumble)
        .Field("stretch", &ParticleLook::stretch);
    // The lambdas fix the argument of Stop, which a member pointer cannot do, so content sees two
    // operations without parameters: Stop, and StopAndClear, which passes true.
    Types()
        .Component<ParticleSystem>("ParticleSystem")
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("look", &ParticleSystem::look)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", [](ParticleSystem& s) { s.Stop(); })
        .Operation("StopAndClear", [](ParticleSystem& s) { s.Stop(true); })
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

void RegisterTrails() {
    using content::Types;
    // SetEmitting wraps a plain field, so that callers of operations can switch the trail on or
    // off with a bool; it does nothing beyond assigning `emitting`.
    Types()
        .Component<TrailRenderer>("TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("blend", &TrailRenderer::blend)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("headGlowSize", &TrailRenderer::headGlowSize)
        .Field("emitting", &TrailRenderer::emitting)
        .Operation("Clear", &TrailRenderer::Clear)
        .Operation("SetEmitting", [](TrailRenderer& t, bool on) { t.emitting = on; });
}

void RegisterLightAndCameras() {
    using content::Types;
    Types()
        .Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
    Types()
        .Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor);
    // SetPriority lets an operation change which camera is live, since RenderWorld picks the
    // active, enabled one with the highest priority. With cameras at 10 and 20, SetPriority(30) on
    // the first makes it live at the next camera update, and a tie goes to the most recently
    // enabled.
    Types()
        .Component<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("followSpace", &VirtualCamera::followSpace)
        .Field("damping", &VirtualCamera::damping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Operation("SetPriority", [](VirtualCamera& c, int priority) { c.priority = priority; })
        .Operation("SnapToTarget", &VirtualCamera::SnapToTarget);
    // Each Range belongs to the field above it, and seed has none. Strength and angle may be 0,
    // but duration and frequency start above it, at 0.01 and 1, so an authored 0 is out of range
    // for those two.
    Types()
        .Component<CameraShake>("CameraShake")
        .Field("strength", &CameraShake::strength)
        .Range(0.0, 10.0)
        .Field("angle", &CameraShake::angle)
        .Range(0.0, 45.0)
        .Field("duration", &CameraShake::duration)
        .Range(0.01, 60.0)
        .Field("frequency", &CameraShake::frequency)
        .Range(1.0, 240.0)
        .Field("seed", &CameraShake::seed)
        .Operation("Shake", &CameraShake::Shake)
        .Operation("Stop", &CameraShake::Stop);
    // Operation names belong to their component: this Shake calls the trigger's own method, not
    // the one bound for CameraShake above.
    Types()
        .Component<CameraShakeTrigger>("CameraShakeTrigger")
        .Field("shakeOnStart", &CameraShakeTrigger::shakeOnStart)
        .Operation("Shake", &CameraShakeTrigger::Shake);
}

void RegisterSceneSettings() {
    using content::Types;
    // The limits come from RenderQuality's constants, so the struct and the registry cannot drift
    // apart. RangeOrZero lets samples be 0 (multisampling off) or 2..8, which leaves out 1. The
    // built-in presets all fit: edges of 512, 1024 and 2048, samples of 0, 0 and 4.
    Types()
        .Record<RenderQuality>("RenderQuality")
        .Field("shadowMapSize", &RenderQuality::shadowMapSize)
        .Range(RenderQuality::kLeastShadowMapSize, RenderQuality::kMostShadowMapSize)
        .Field("softShadows", &RenderQuality::softShadows)
        .Field("samples", &RenderQuality::samples)
        .RangeOrZero(RenderQuality::kLeastSamples, RenderQuality::kMostSamples);
    // One field per level, so a new level needs a field here as well as a case in
    // QualitySettings::Preset and an entry in ParseQualityLevel's list.
    Types()
        .Asset<QualitySettings>("QualitySettings", "Rendering/Quality Settings", "Quality Settings")
        .Field("low", &QualitySettings::low)
        .Field("medium", &QualitySettings::medium)
        .Field("high", &QualitySettings::high);
    // Binds every member of RenderSettings; one added to the struct needs a line here before
    // scenes can author it. Its shadowMapSize is what the scene asks for, apart from the field of
    // the same name in RenderQuality, which limits what it gets.
    Types()
        .Record<RenderSettings>("RenderSettings")
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("skyGround", &RenderSettings::skyGround)
        .Field("ambientSky", &RenderSettings::ambientSky)
        .Field("ambientGround", &RenderSettings::ambientGround)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("shadowDistance", &RenderSettings::shadowDistance)
        .Field("shadowMapSize", &RenderSettings::shadowMapSize)
        .Field("cameraBlendSeconds", &RenderSettings::cameraBlendSeconds);
    // Drawing reads the render world's copy of the settings, so a change to this field on an
    // enabled component shows only once Apply copies it again.
    Types()
        .Component<RenderSettingsComponent>("RenderSettingsComponent")
        .Field("settings", &RenderSettingsComponent::settings)
        .Operation("Apply", &RenderSettingsComponent::Apply);
}

}  // namespace

void RegisterRenderTypes() {
    RegisterEnums();
    RegisterMaterialAndRenderers();
    RegisterParticles();
    RegisterTrails();
    RegisterLightAndCameras();
    RegisterSceneSettings();
    // Animatable properties are kept apart from the content types, for tweens and the animator.
    // This call may repeat along with the rest, since Register allows it.
    RenderProperties::Register();
}

}  // namespace engine
