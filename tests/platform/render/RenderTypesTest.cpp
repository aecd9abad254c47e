// The drawing types as content names them: a small scene with every drawing component read from JSON,
// copies of a character whose parts follow the copy's own bones, bad values refused with their place,
// authored calls on particle systems and virtual cameras, new material assets written from defaults, and
// the shipped demo content.

#include <gtest/gtest.h>

#include <set>

#include "demo/DemoScene.h"
#include "platform/content/AssetStore.h"
#include "platform/content/CallbackList.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettingsComponent.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"
#include "support/ContentFolderTest.h"
#include "support/ShippedContent.h"

using namespace engine;
using namespace engine::content;
using testing_support::ContentFolderTest;

namespace {

// Turns 0xRRGGBB into channels from 0 to 1 with full alpha: 0x336699 gives 0.2, 0.4, 0.6, 1. It
// lets a test write a colour with the same digits as the scene text.
Color Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
}

// One step of an 8-bit channel is about 0.004, so this tolerance forgives float rounding but not a
// byte that is off by one.
void ExpectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

// Registers the drawing types and writes two material files before each test, so scene text can
// name the types and point to the materials by path.
class RenderTypesTest : public ContentFolderTest {
protected:
    RenderTypesTest() {
        RegisterRenderTypes();
        RegisterRenderTypes();  // twice is harmless
        // The two files author the same fields in different forms: a hex string or a list for the
        // colour, a name or a number for the shading.
        Write("assets/materials/Red.asset.json",
              R"({"type": "Material", "color": "#ee2020", "shading": "Lit", "smoothness": 0.5})");
        Write("assets/materials/Glass.asset.json",
              R"({"type": "Material", "color": [0.4, 0.85, 1, 0.45], "shading": 2,
                  "emissionColor": [0.1, 0.2, 0.3]})");
    }

    // Finds a component by its object's name. The object must exist and carry a T; a miss is
    // reported with the name, so the failing part of the scene can be told apart. The reference is
    // into the world and lasts only as long as the object.
    template <class T>
    T& Get(const std::string& name) {
        SceneObject* o = world().FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
};

// Mixes the forms an author may use: enums by name and by number, a range as one number or as min
// and max, and object references by path from the scene's root. Some fields are left out on
// purpose, so that defaults can be checked too.
constexpr const char* kScene = R"({"objects": [
    {"name": "Look", "components": [{"type": "RenderSettingsComponent",
        "settings": {"skyTop": "#102030", "fog": false, "fogEnd": 90, "shadowMapSize": 1024}}]},
    {"name": "Sun", "transform": {"rotation": [50, -35, 0]},
     "components": [{"type": "Light", "intensity": 1.2, "shadowStrength": 0.5}]},
    {"name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor",
                     "backgroundColor": "#336699"}]},
    {"name": "Focus", "transform": {"position": [0, 0.5, 0]}},
    {"name": "GameCam", "components": [{"type": "VirtualCamera", "priority": 11,
        "follow": {"ref": "Focus"}, "lookAt": {"ref": "Focus"}, "followOffset": [0, 3, -9],
        "damping": [0, 0, 0], "fieldOfView": 45}]},
    {"name": "Red Box", "components": [{"type": "MeshRenderer", "mesh": "Box",
        "sharedMaterials": [{"asset": "assets/materials/Red.asset.json"}], "castShadows": false}]},
    {"name": "Glass", "components": [{"type": "MeshRenderer", "mesh": 3,
        "sharedMaterials": [{"asset": "assets/materials/Glass.asset.json"},
                            {"asset": "assets/materials/Red.asset.json"}]}]},
    {"name": "Figure", "children": [{"name": "Hips", "children": [{"name": "Head"}]}],
     "components": [{"type": "SkinnedMeshRenderer",
        "sharedMaterials": [{"asset": "assets/materials/Red.asset.json"}],
        "parts": [{"bone": {"ref": "Figure/Hips"}, "mesh": "Capsule", "scale": [0.5, 0.4, 0.4]},
                  {"bone": {"ref": "Figure/Hips/Head"}, "mesh": "Sphere", "position": [0, 0.05, 0],
                   "rotation": [0, 90, 0], "slot": 1},
                  {"mesh": "Box"}]}]},
    {"name": "Confetti", "components": [{"type": "ParticleSystem",
        "main": {"duration": 1, "loop": true, "startLifetime": {"min": 2.5, "max": 4}, "startSpeed": 9,
                 "startColor": {"palette": ["#ff4060", "#ffcc20"]}, "maxParticles": 300},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 40}, {"time": 0.25, "count": 20}]},
        "shape": {"kind": "Hemisphere", "radius": 1},
        "look": {"blend": "Additive", "sprite": "Square", "spin": {"min": 90, "max": 360},
                 "endColor": [1, 1, 1, 0]}}]},
    {"name": "Spark", "components": [{"type": "ParticleSystem", "main": {"playOnAwake": false,
        "startColor": "#ff8000"}}]}
]})";

TEST_F(RenderTypesTest, ASceneOfEveryDrawingComponentLoadsItsAuthoredFields) {
    // The checks up to StepFrames look at the state right after the load, with no frame run in
    // between.
    LoadSceneJson(world(), kScene, "look.scene.json");

    // The component hands its authored settings on to the RenderWorld during the load, so they are
    // read there and not from the component.
    const RenderSettings& rs = world().GetSystem<RenderWorld>().settings;
    ExpectColor(rs.skyTop, Hex(0x102030), "rs.skyTop");
    EXPECT_FALSE(rs.fog);
    EXPECT_FLOAT_EQ(rs.fogEnd, 90.0f);
    EXPECT_EQ(rs.shadowMapSize, 1024);
    EXPECT_FLOAT_EQ(rs.fogStart, RenderSettings{}.fogStart) << "unauthored settings keep their defaults";

    EXPECT_FLOAT_EQ(Get<Light>("Sun").intensity, 1.2f);
    EXPECT_FLOAT_EQ(Get<Light>("Sun").shadowStrength, 0.5f);
    Camera& cam = Get<Camera>("Main Camera");
    EXPECT_EQ(Camera::main(), &cam);
    EXPECT_EQ(cam.clearFlags, CameraClear::SolidColor);
    ExpectColor(cam.backgroundColor, Hex(0x336699), "cam.backgroundColor");

    MeshRenderer& box = Get<MeshRenderer>("Red Box");
    MeshRenderer& glass = Get<MeshRenderer>("Glass");
    EXPECT_EQ(box.mesh, MeshKind::Box);
    EXPECT_EQ(glass.mesh, MeshKind::Cylinder) << "enums by number";
    EXPECT_FALSE(box.castShadows);
    ASSERT_EQ(glass.sharedMaterials.size(), 2u);
    // Compares addresses: two renderers that name the same file must get the same material object,
    // so a change to it would show on both.
    EXPECT_EQ(box.sharedMaterial(), glass.sharedMaterials[1].get()) << "one shared material per file";
    SurfaceLook red = box.ResolveLook();
    ExpectColor(red.color, Hex(0xee2020), "red.color");
    EXPECT_FLOAT_EQ(red.smoothness, 0.5f);
    // Slot 0 holds the glass, whose shading was authored as the number 2. Its emission has three
    // numbers in the file, and the missing alpha reads as 1.
    SurfaceLook see = glass.ResolveLook(0);
    EXPECT_EQ(see.shading, ShadingKind::Transparent);
    EXPECT_FLOAT_EQ(see.color.a, 0.45f);
    EXPECT_EQ(see.emission, (Color{0.1f, 0.2f, 0.3f, 1.0f}));

    auto& figure = Get<SkinnedMeshRenderer>("Figure");
    ASSERT_EQ(figure.parts.size(), 3u);
    // The scene names bones by path, such as Figure/Hips/Head; the lookup by bare name must arrive
    // at the same objects.
    EXPECT_EQ(figure.parts[0].bone.get(), world().FindByName("Hips"));
    EXPECT_EQ(figure.parts[1].bone.get(), world().FindByName("Head"));
    EXPECT_EQ(figure.parts[1].mesh, MeshKind::Sphere);
    EXPECT_EQ(figure.parts[1].slot, 1);
    // Authored as Euler angles in degrees but kept as a rotation, so the angle is read back with a
    // tolerance.
    EXPECT_NEAR(figure.parts[1].rotation.EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(figure.parts[0].scale, Vector3(0.5f, 0.4f, 0.4f));
    EXPECT_FALSE(figure.parts[2].bone) << "a part without a bone follows the renderer's own object";
    EXPECT_EQ(figure.parts[2].scale, Vector3(1, 1, 1));

    auto& confetti = Get<ParticleSystem>("Confetti");
    EXPECT_FLOAT_EQ(confetti.main.startLifetime.min, 2.5f);
    EXPECT_FLOAT_EQ(confetti.main.startLifetime.max, 4.0f);
    EXPECT_FLOAT_EQ(confetti.main.startSpeed.min, 9.0f) << "one number sets both ends";
    EXPECT_FLOAT_EQ(confetti.main.startSpeed.max, 9.0f);
    EXPECT_EQ(confetti.main.startColor.palette.size(), 2u);
    ASSERT_EQ(confetti.emission.bursts.size(), 2u);
    EXPECT_EQ(confetti.emission.bursts[1].count, 20);
    EXPECT_EQ(confetti.shape.kind, ParticleShapeKind::Hemisphere);
    EXPECT_EQ(confetti.look.blend, ParticleBlend::Additive);
    EXPECT_EQ(confetti.look.sprite, ParticleSprite::Square);
    EXPECT_TRUE(confetti.isPlaying()) << "plays on awake";
    // Only the first burst is due: the second, of 20, waits until 0.25 s.
    EXPECT_EQ(confetti.particleCount(), 40) << "the burst at time 0 is out on the first update";
    auto& spark = Get<ParticleSystem>("Spark");
    EXPECT_FALSE(spark.isPlaying());
    EXPECT_TRUE(spark.main.startColor.palette.empty());
    ExpectColor(spark.main.startColor.color, Hex(0xff8000), "spark.main.startColor.color");

    // The virtual camera acts on the main camera during frames, so some must run first. With zero
    // damping it is in place at once: Focus at z = 0 plus the offset of -9 gives -9. Its field of
    // view of 45 also replaces the 50 authored on the camera.
    StepFrames(2);
    auto& vc = Get<VirtualCamera>("GameCam");
    EXPECT_TRUE(vc.isLive());
    EXPECT_NEAR(cam.transform().position().z, -9.0f, 1e-3f) << "the virtual camera places the main camera";
    EXPECT_NEAR(cam.fieldOfView, 45.0f, 1e-3f);
}

TEST_F(RenderTypesTest, CopiesOfACharacterTemplateFollowTheirOwnBones) {
    // Bone paths in a template start below its root, hence Hips and not Figure/Hips.
    Write("templates/Figure.template.json", R"({"name": "Figure",
        "children": [{"name": "Hips", "children": [{"name": "Head"}]}],
        "components": [{"type": "SkinnedMeshRenderer", "rootBone": {"ref": "Hips"},
            "parts": [{"bone": {"ref": "Hips"}, "mesh": "Capsule"}, {"bone": {"ref": "Hips/Head"}}]}]})");
    Template& t = store().Load<Template>("templates/Figure.template.json");
    // Two copies are needed: with one, a bone reference that every copy shared could go unnoticed.
    SceneObject& a = Instantiate(t, Vector3{0, 0, 0});
    SceneObject& b = Instantiate(t, Vector3{3, 0, 0});
    for (SceneObject* copy : {&a, &b}) {
        auto* skin = copy->GetComponent<SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->parts.size(), 2u);
        Transform* hips = copy->transform().Find("Hips");
        ASSERT_NE(hips, nullptr);
        // The bone must be the Hips found under this very copy. A reference still aimed at the
        // template or at the other copy would make one figure's body follow another's movement.
        EXPECT_EQ(skin->parts[0].bone.get(), &hips->sceneObject());
        EXPECT_EQ(skin->parts[1].bone.get(), &hips->Find("Head")->sceneObject());
        EXPECT_EQ(skin->rootBone.get(), &hips->sceneObject());
    }

    // A live copy of a copy remaps the same way.
    SceneObject& c = Instantiate(b);
    auto* skin = c.GetComponent<SkinnedMeshRenderer>();
    // Without remapping, this bone would still be the Head of b, the object c was copied from.
    EXPECT_EQ(skin->parts[1].bone.get(), &c.transform().Find("Hips")->Find("Head")->sceneObject());
}

TEST_F(RenderTypesTest, BadValuesAreRefusedWithTheirPlace) {
    // Each case holds one faulty component, the place of the fault counted from that component,
    // and a piece of text that the error must contain.
    const struct {
        const char* component;
        const char* location;
        const char* problem;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Cube"})", "/mesh", "Cube"},
        {R"({"type": "MeshRenderer", "mesh": true})", "/mesh", ""},
        {R"({"type": "ParticleSystem", "main": {"startSpeed": "fast"}})", "/main/startSpeed", "a number or"},
        {R"({"type": "ParticleSystem", "main": {"startSize": {"min": 1, "mid": 2}}})", "/main/startSize/mid",
         "mid"},
        {R"({"type": "ParticleSystem", "main": {"startColor": 3}})", "/main/startColor", "a colour or"},
        {R"({"type": "ParticleSystem", "emission": {"bursts": [{"time": 0, "count": 1.5}]}})",
         "/emission/bursts/0/count", ""},
        {R"({"type": "SkinnedMeshRenderer", "parts": [{"bone": {"ref": "Nobody"}}]})", "/parts/0/bone/ref",
         "Nobody"},
        {R"({"type": "VirtualCamera", "follow": {"asset": "assets/materials/Red.asset.json"}})", "/follow",
         ""},
        {R"({"type": "RenderSettingsComponent", "settings": {"fogg": true}})", "/settings/fogg", "fogg"},
        {R"({"type": "Renderer"})", "/type", ""},
    };
    for (const auto& c : cases) {
        // Wraps the component in the smallest scene that can hold it, so every fault lies under
        // /objects/0/components/0; the first case is expected at /objects/0/components/0/mesh.
        std::string scene =
            std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}";
        try {
            LoadSceneJson(world(), scene, "bad.scene.json");
            // Reached only when the load did not throw, which means the bad value was accepted.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "bad.scene.json");
            EXPECT_EQ(e.location(), std::string("/objects/0/components/0") + c.location) << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
        // A load takes effect as a whole or not at all. The cases share one world and all name
        // their object A, so a leftover from one would also blur the next.
        EXPECT_EQ(world().FindByName("A"), nullptr) << "nothing of a failed load stays: " << c.component;
    }
}

TEST_F(RenderTypesTest, AuthoredCallsDriveParticlesAndCameras) {
    LoadSceneJson(world(), R"({"objects": [
        {"name": "Confetti", "components": [{"type": "ParticleSystem", "main": {"playOnAwake": false}}]},
        {"name": "Close", "components": [{"type": "VirtualCamera", "priority": 5}]},
        {"name": "Far", "components": [{"type": "VirtualCamera", "priority": 10}]}
    ]})",
                  "calls.scene.json");
    auto& confetti = Get<ParticleSystem>("Confetti");
    auto& close = Get<VirtualCamera>("Close");
    CallbackList<> win;
    win.Add(confetti, "Play");
    // The argument is stored with the call and passed on each Invoke. It is given as int32_t, the
    // same type that the payload list further down uses for Emit.
    win.Add(close, "SetPriority", int32_t{20});
    win.Invoke();
    EXPECT_TRUE(confetti.isPlaying());
    EXPECT_EQ(close.priority, 20);
    // The highest priority wins: Close began at 5 behind Far's 10, and the call has lifted it to
    // 20.
    EXPECT_EQ(world().GetSystem<RenderWorld>().ChooseLiveCamera(), &close);

    // Gives the clearing call something to remove, so a count of 0 afterwards means something.
    confetti.Emit(5);
    CallbackList<> reset;
    // The target here is the object, not the component, so the name has to say which component's
    // method is meant.
    reset.Add(confetti.sceneObject(), "ParticleSystem.StopAndClear");
    reset.Invoke();
    EXPECT_FALSE(confetti.isPlaying());
    EXPECT_EQ(confetti.particleCount(), 0);

    CallbackList<int32_t> emit;
    // No argument is stored, so the 7 given to Invoke reaches Emit. The system was stopped and
    // emptied just before, hence exactly 7, and Emit works without Play.
    emit.Add(confetti, "Emit");
    emit.Invoke(7);
    EXPECT_EQ(confetti.particleCount(), 7) << "Emit takes the list's payload";
}

TEST_F(RenderTypesTest, NewMaterialAssetWritesItsDefaultsAndLoadsBack) {
    // Follows the path of making a new asset from a menu: find the type, make an instance, write
    // its fields and load the file back.
    const TypeInfo* type = Types().FindByMenuPath("Rendering/Material");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "Material");
    EXPECT_EQ(type->defaultFileName, "New Material");
    ASSERT_TRUE(type->makeAsset);

    std::unique_ptr<Asset> fresh = type->makeAsset();
    Json document = Json::object();
    // The type name is put in by hand next to the written fields, because the loader needs it to
    // know what to make of the file.
    document["type"] = type->name;
    // Kept in a variable because items() only refers to the object it walks; called on a
    // temporary, it would outlive its data.
    const Json fields = WriteFields(*fresh);
    for (const auto& [key, value] : fields.items()) {
        document[key] = value;
    }
    // Fields must be written even when they hold their defaults, so that an author opening the new
    // file sees what can be set.
    for (const char* field :
         {"color", "texturePath", "shading", "textureScaleOffset", "smoothness", "emissionColor"}) {
        EXPECT_TRUE(document.contains(field)) << field;
    }
    Write("assets/New Material.asset.json", document.dump(2));
    Material& loaded = store().Load<Material>("assets/New Material.asset.json");
    // Compared with a fresh Material and not with fixed numbers, so changing a default does not
    // break the test.
    const Material defaults;
    EXPECT_EQ(loaded.color, defaults.color);
    EXPECT_EQ(loaded.shading, defaults.shading);
    EXPECT_EQ(loaded.textureScaleOffset, defaults.textureScaleOffset);
    EXPECT_FLOAT_EQ(loaded.smoothness, defaults.smoothness);
    EXPECT_EQ(loaded.emissionColor, defaults.emissionColor);
    // The new file must also pass the check of the whole content folder, which returns an empty
    // list when it finds no problems.
    EXPECT_TRUE(ValidateContent(world()).empty());
}

}  // namespace

namespace {

// Works on the content that ships with the demo, not on files written by the test, so a change to
// that content can make these checks fail.
class DemoContentTest : public testing_support::WorldTest {
protected:
    DemoContentTest() { testing_support::UseShippedContent(world()); }
};

TEST_F(DemoContentTest, TheShippedDemoShowsEveryMeshKindUnderTheMainCamera) {
    BuildRenderDemo(world());
    // One frame lets the virtual camera place the main camera, which the distance check below
    // relies on.
    StepFrames(1);

    // A set counts each kind once however often it appears. Its size must reach kMeshKindCount, so
    // a newly added mesh kind has to be shown in the demo as well.
    std::set<MeshKind> kinds;
    for (MeshRenderer* r : world().FindAll<MeshRenderer>()) {
        kinds.insert(r->mesh);
    }
    for (SkinnedMeshRenderer* r : world().FindAll<SkinnedMeshRenderer>()) {
        // A skinned renderer draws one mesh per part, so its kinds are gathered from the parts.
        for (const SkinnedPart& part : r->parts) {
            kinds.insert(part.mesh);
        }
    }
    EXPECT_EQ(kinds.size(), static_cast<size_t>(kMeshKindCount));

    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->CompareTag("MainCamera"));
    VirtualCamera* live = world().GetSystem<RenderWorld>().liveCamera();
    ASSERT_NE(live, nullptr) << "a virtual camera drives the main camera";
    EXPECT_NEAR(Vector3::Distance(main->transform().position(), live->transform().position()), 0.0f, 1e-3f);

    std::vector<SceneObject*> confetti = world().FindAllWithTag("Confetti");
    ASSERT_EQ(confetti.size(), 1u);
    EXPECT_GT(confetti[0]->GetComponent<ParticleSystem>()->particleCount(), 0);

    // Two figures from one template: the enemy's override gives it red and takes its shield away.
    SceneObject* player = world().FindByName("Demo/Player");
    SceneObject* enemy = world().FindByName("Demo/Enemy");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
    // Walks down by name from the figure's own transform, since both figures have bones with the
    // same names. Every step must exist, and the shield must be found even while inactive, as the
    // enemy's is.
    auto shieldOf = [](SceneObject* figure) {
        return &figure->transform().Find("Hips")->Find("Chest")->Find("Shield")->sceneObject();
    };
    EXPECT_TRUE(shieldOf(player)->activeInHierarchy());
    EXPECT_FALSE(shieldOf(enemy)->activeInHierarchy());
    // Address comparison again: the enemy's override leads to the same material object as the Red
    // Box uses, while the player's material is a different one.
    EXPECT_EQ(enemy->GetComponent<SkinnedMeshRenderer>()->sharedMaterial(),
              world().FindByName("Demo/Red Box")->GetComponent<MeshRenderer>()->sharedMaterial());
    EXPECT_NE(player->GetComponent<SkinnedMeshRenderer>()->sharedMaterial(),
              enemy->GetComponent<SkinnedMeshRenderer>()->sharedMaterial());
}

}  // namespace
