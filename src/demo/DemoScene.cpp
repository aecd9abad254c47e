/*
 * Fills a world with demo content in one of two ways: from a scene file, or from code that places
 * a fixed crowd of meshes, figures and looping effects. The code-built scene uses no random
 * numbers in its layout, so objects get the same places in each build. Small helpers create the
 * objects in the world they are given, and the materials are kept apart from any world.
 */
#include "demo/DemoScene.h"

#include <memory>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"

namespace engine {

namespace {

// Materials made for the demo live as long as the process: scenes only refer to them.
Material& DemoMaterial(Color color, ShadingKind shading = ShadingKind::Lit, float smoothness = 0.3f) {
    // The vector holds pointers, so a material keeps its address when the vector grows and
    // references returned earlier stay valid. Nothing is reused: each call adds a material, so
    // each bench scene built adds ten more.
    static std::vector<std::unique_ptr<Material>> materials;
    materials.push_back(std::make_unique<Material>());
    Material& m = *materials.back();
    m.color = color;
    m.shading = shading;
    m.SetFloat(MaterialProperty::kSmoothness, smoothness);
    return m;
}

MeshRenderer& AddMesh(World& world, const char* name, MeshKind kind, Material& material, Vector3 position,
                      Vector3 scale = {1, 1, 1}, Vector3 euler = {}) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(scale);
    o.transform().SetEulerAngles(euler);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = kind;
    r.SetSharedMaterial(Ref<Material>(material));
    return r;
}

// A figure of capsule and box pieces on a few bones, the way enemies and the player are built.
SceneObject& AddCharacter(World& world, const char* name, Vector3 position, float yaw, Material& body,
                          Material& head, Material* shield) {
    // The root stands at floor level and carries the position and yaw; the bones below it are
    // placed relative to their parents. A null shield builds the figure without one.
    SceneObject& root = world.CreateObject(name);
    root.transform().SetPosition(position);
    root.transform().SetEulerAngles({0, yaw, 0});
    auto bone = [&](const char* boneName, SceneObject& parent, Vector3 local) -> SceneObject& {
        SceneObject& b = world.CreateObject(boneName, &parent.transform());
        b.transform().SetLocalPosition(local);
        return b;
    };
    // Local heights add up along the chain: hips at 0.9, chest at 1.35, head at 1.85 above the
    // root.
    SceneObject& hips = bone("Hips", root, {0, 0.9f, 0});
    SceneObject& chest = bone("Chest", hips, {0, 0.45f, 0});
    SceneObject& headBone = bone("Head", chest, {0, 0.5f, 0});
    SceneObject& armL = bone("ArmL", chest, {-0.38f, 0.2f, 0});
    SceneObject& armR = bone("ArmR", chest, {0.38f, 0.2f, 0});
    SceneObject& legL = bone("LegL", hips, {-0.15f, -0.05f, 0});
    SceneObject& legR = bone("LegR", hips, {0.15f, -0.05f, 0});
    armL.transform().SetLocalEulerAngles({-20, 0, 10});
    armR.transform().SetLocalEulerAngles({-60, 0, -10});

    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    // Slot 0 is the body and slot 1 the head; the head part below names slot 1 with its last
    // argument.
    skin.SetSharedMaterial(Ref<Material>(body), 0);
    skin.SetSharedMaterial(Ref<Material>(head), 1);
    skin.AddPart(&chest, MeshKind::Capsule, {0, 0.0f, 0}, {0.55f, 0.4f, 0.4f});
    skin.AddPart(&headBone, MeshKind::Sphere, {0, 0.05f, 0}, {0.42f, 0.42f, 0.42f}, {}, 1);
    skin.AddPart(&armL, MeshKind::Capsule, {0, -0.28f, 0}, {0.16f, 0.3f, 0.16f});
    skin.AddPart(&armR, MeshKind::Capsule, {0, -0.28f, 0}, {0.16f, 0.3f, 0.16f});
    // Limb pieces hang below their bone, so turning the bone swings the limb about its upper end.
    // The leg bone is at 0.85 and the piece's centre 0.42 lower, at 0.43.
    skin.AddPart(&legL, MeshKind::Capsule, {0, -0.42f, 0}, {0.2f, 0.42f, 0.2f});
    skin.AddPart(&legR, MeshKind::Capsule, {0, -0.42f, 0}, {0.2f, 0.42f, 0.2f});
    if (shield) {
        SceneObject& s = world.CreateObject("Shield", &chest.transform());
        s.transform().SetLocalPosition({0.1f, -0.05f, 0.45f});
        // Tips the cylinder by a quarter turn so that its thin axis, scaled to 0.04, points along
        // the figure's forward direction and the disc faces ahead.
        s.transform().SetLocalEulerAngles({90, 0, 0});
        auto& r = s.AddComponent<MeshRenderer>();
        r.mesh = MeshKind::Cylinder;
        r.SetSharedMaterial(Ref<Material>(*shield));
        s.transform().SetLocalScale({0.9f, 0.04f, 0.9f});
    }
    return root;
}

// Makes a tagged main camera and a separate virtual camera that follows and looks at one fixed
// focus object. As the focus is never turned, an offset of (0, 8, -11) from the target (0, 1, 4)
// means a view from (0, 9, -7).
void AddCameraRig(World& world, Vector3 target, Vector3 offset) {
    SceneObject& camObject = world.CreateObject("Main Camera");
    camObject.SetTag("MainCamera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 50.0f;

    SceneObject& focus = world.CreateObject("Camera Focus");
    focus.transform().SetPosition(target);
    auto& vc = world.CreateObject("GameCam").AddComponent<VirtualCamera>();
    vc.priority = 11;
    vc.follow = Ref<SceneObject>(focus);
    vc.lookAt = Ref<SceneObject>(focus);
    vc.followOffset = offset;
    vc.fieldOfView = 50.0f;
}

void AddSun(World& world) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    sun.AddComponent<Light>();
}

}  // namespace

void BuildRenderDemo(World& world) {
    // The render types are registered before the load, so that the scene file can name them.
    RegisterRenderTypes();
    content::LoadSceneFile(world, kRenderDemoScene);
}

void BuildRenderBenchScene(World& world) {
    AddSun(world);
    AddCameraRig(world, {0, 1.0f, 4.0f}, {0, 8, -11});

    Material& ground = DemoMaterial({0.55f, 0.80f, 0.45f, 1});
    Material& path = DemoMaterial({0.92f, 0.82f, 0.62f, 1});
    Material& crate = DemoMaterial({0.85f, 0.55f, 0.3f, 1});
    Material& rock = DemoMaterial({0.6f, 0.62f, 0.66f, 1});
    Material& tree = DemoMaterial({0.3f, 0.65f, 0.35f, 1});
    Material& trunk = DemoMaterial({0.5f, 0.35f, 0.25f, 1});
    Material& enemy = DemoMaterial({0.9f, 0.2f, 0.2f, 1});
    Material& player = DemoMaterial({0.95f, 0.95f, 0.97f, 1});
    Material& skin = DemoMaterial({1.0f, 0.8f, 0.65f, 1});
    Material& steel = DemoMaterial({0.75f, 0.8f, 0.88f, 1}, ShadingKind::Lit, 0.9f);

    for (int i = 0; i < 6; ++i) {
        AddMesh(world, "Ground", MeshKind::Plane, ground, {0, 0, i * 10.0f}, {3, 1, 1});
        // Raised by 0.01 so that the path does not lie in the same plane as the ground and flicker
        // against it.
        AddMesh(world, "Path", MeshKind::Plane, path, {0, 0.01f, i * 10.0f}, {0.4f, 1, 1});
    }
    for (int i = 0; i < 40; ++i) {
        float side = (i % 2 == 0) ? -1.0f : 1.0f;
        // The integer division gives each left and right pair the same depth: 4 and 5 both stand
        // at z 6, and the last pair at 57.
        float z = static_cast<float>(i / 2) * 3.0f;
        // The remainder spreads the props over distances 4 to 8 from the middle without random
        // numbers: for i = 3, 21 % 5 = 1 puts the prop at x = 5.
        float x = side * (4.0f + static_cast<float>((i * 7) % 5));
        // Even numbers are on the left, so crates and trees line that side while rocks and barrels
        // line the right.
        switch (i % 4) {
            case 0:
                AddMesh(world, "Crate", MeshKind::Box, crate, {x, 0.5f, z});
                break;
            case 1:
                AddMesh(world, "Rock", MeshKind::Sphere, rock, {x, 0.3f, z}, {1.4f, 0.8f, 1.2f});
                break;
            case 2:
                AddMesh(world, "Trunk", MeshKind::Cylinder, trunk, {x, 0.8f, z}, {0.3f, 0.8f, 0.3f});
                AddMesh(world, "Crown", MeshKind::Sphere, tree, {x, 2.2f, z}, {1.6f, 1.8f, 1.6f});
                break;
            default:
                AddMesh(world, "Barrel", MeshKind::Cylinder, rock, {x, 0.6f, z}, {0.7f, 0.6f, 0.7f});
                break;
        }
    }
    AddCharacter(world, "Player", {0, 0, 2}, 0, player, skin, &steel);
    // Rows of five, 1.6 apart and centred on x = 0, from -3.2 to 3.2. The 19 enemies fill three
    // rows and four places of a fourth at z 17.5; with the player that makes 20 figures. Yaw 180
    // turns them toward the player.
    for (int i = 0; i < 19; ++i) {
        float x = static_cast<float>((i % 5) - 2) * 1.6f;
        float z = 10.0f + static_cast<float>(i / 5) * 2.5f;
        AddCharacter(world, "Enemy", {x, 0, z}, 180, enemy, skin, nullptr);
    }
    for (int i = 0; i < 3; ++i) {
        SceneObject& fx = world.CreateObject("Explosion");
        fx.transform().SetPosition({static_cast<float>(i - 1) * 2.0f, 1.5f, 6.0f});
        auto& ps = fx.AddComponent<ParticleSystem>();
        ParticlePresets::SmallExplosion(ps);
        // Set after the preset, so that the preset cannot overwrite it, and before Play; looping
        // keeps the effect running for as long as the scene is drawn.
        ps.main.loop = true;
        ps.Play();
    }
    SceneObject& confetti = world.CreateObject("Confetti");
    confetti.transform().SetPosition({0, 0.2f, 8.0f});
    auto& ps = confetti.AddComponent<ParticleSystem>();
    ParticlePresets::Confetti(ps);
    ps.main.loop = true;
    ps.Play();
}

}  // namespace engine
