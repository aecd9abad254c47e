/*
 * Runs scenes, templates and assets written as JSON through the loader and checks the live objects
 * that come out. The fixture registers a few small types and writes some assets. Each test then
 * loads content and looks at fields, references, callbacks and the creation log, which shows when
 * creation steps ran and what the fields held at that moment. Tests of bad content check the place
 * and text of the error, and many also check that no object or asset stays behind. The log belongs
 * to the whole process, so it must be cleared before a test relies on it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/content/AssetStore.h"
#include "platform/content/CallbackList.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "support/ContentFolderTest.h"

using namespace engine;
using namespace engine::content;
using testing_support::ContentFolderTest;

namespace {

// A static inside a function is built at the first call, and the reference lets callers both
// append and clear.
std::vector<std::string>& CreationLog() {
    static std::vector<std::string> log;
    return log;
}

// `next` can name another Settings, so loading one file can pull in a second. The two members
// below it are not registered as fields: only OnLoaded writes them, and the tests read them to see
// how often and in which world it ran.
class Settings : public Asset {
public:
    int level = 1;
    Ref<Settings> next;
    int loadedCalls = 0;
    World* loadedIn = nullptr;  // the current world while OnLoaded ran
    void OnLoaded() override {
        ++loadedCalls;
        loadedIn = World::CurrentOrNull();
    }
};

// A valid asset of another type, for the case where a field that wants a Settings is given the
// wrong kind.
class Other : public Asset {};

// The value that onHit passes to its callbacks. It is registered as a record so that an operation
// can take it as an argument.
struct Hit {
    int damage = 0;
};

/// Records its creation step, with what its fields held at that moment.
class Probe : public Behaviour {
public:
    int order = 0;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    Ref<Settings> settings;
    Ref<Template> prefab;
    // This list passes nothing, so content that connects it to TakeHit is refused. onHit passes a
    // Hit and can be connected to TakeHit without an "arg".
    CallbackList<> onPoke;
    CallbackList<Hit> onHit;

    // Not a registered field, so content can't set it. Each operation appends its name and its
    // argument as text, and the tests compare the whole list, which also checks the order of the
    // calls.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetLevel(int level) { calls.push_back("SetLevel " + std::to_string(level)); }
    // Written in whole tenths so that the text compares exactly: 1.5 becomes "Scale 15".
    void Scale(float f) { calls.push_back("Scale " + std::to_string(static_cast<int>(f * 10))); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Aim(SceneObject* o) { calls.push_back("Aim " + (o ? o->name() : std::string("none"))); }
    void TakeHit(const Hit& h) { calls.push_back("TakeHit " + std::to_string(h.damage)); }

protected:
    // An entry reads name:order:target, with "-" for an empty target. "Player:1:Enemy" therefore
    // proves that the number and the reference were both set before this step ran.
    void OnCreate() override {
        CreationLog().push_back(sceneObject().name() + ":" + std::to_string(order) + ":" +
                                (target ? target->name() : std::string("-")));
    }
};

// A plain Component and not a Behaviour, so content can't give it "enabled", as one of the bad
// cases below checks. Probe does accept that key.
class Marker : public Component {
public:
    float weight = 0.0f;
};

class ContentTest : public ContentFolderTest {
protected:
    ContentTest() {
        CreationLog().clear();  // the record is shared by every test in this process
        Types()
            .Asset<Settings>("Settings", "Test/Settings", "New Settings")
            .Field("level", &Settings::level)
            .Field("next", &Settings::next);
        Types().Asset<Other>("Other");
        Types().Record<Hit>("Hit").Field("damage", &Hit::damage);
        // The names given here are the keys and call names used in the JSON. An operation can be
        // called by its bare name or with the type in front, as in "Probe.Ping".
        Types()
            .Component<Probe>("Probe")
            .Field("order", &Probe::order)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("settings", &Probe::settings)
            .Field("prefab", &Probe::prefab)
            .Field("onPoke", &Probe::onPoke)
            .Field("onHit", &Probe::onHit)
            .Operation("Ping", &Probe::Ping)
            .Operation("SetLevel", &Probe::SetLevel)
            .Operation("Scale", &Probe::Scale)
            .Operation("Say", &Probe::Say)
            .Operation("Aim", &Probe::Aim)
            .Operation("TakeHit", &Probe::TakeHit);
        Types().Component<Marker>("Marker").Field("weight", &Marker::weight);
        // Main names Next, so loading Main also brings in a second asset.
        Write("assets/Main.asset.json",
              R"({"type": "Settings", "level": 3, "next": {"asset": "assets/Next.asset.json"}})");
        Write("assets/Next.asset.json", R"({"type": "Settings", "level": 4})");
        Write("assets/Other.asset.json", R"({"type": "Other"})");
    }

    // Returns the root objects in document order, which is why the tests can index them by their
    // place in the JSON. Errors carry the label given here as their file name.
    std::vector<SceneObject*> Load(const std::string& json) {
        return LoadSceneJson(world(), json, "test.scene.json");
    }
    Probe& ProbeAt(const std::string& path) {
        SceneObject* o = world().FindByName(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<Probe>();
    }
};

TEST_F(ContentTest, BuildsNestedObjectsWithFieldsAndReferences) {
    // Player names Enemy, which comes after it in the document, so references can be resolved only
    // once the objects exist. Both Probes name the same asset file, to show that they share one
    // instance.
    auto roots = Load(R"({"objects": [
        {"name": "Characters", "children": [
            {"name": "Player", "tag": "Player", "layer": 9,
             "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
             "components": [{"type": "Probe", "order": 1, "target": {"ref": "Characters/Enemy"},
                             "settings": {"asset": "assets/Main.asset.json"}}]},
            {"name": "Enemy", "active": false, "components": [{"type": "Marker", "weight": 2.5}]}
        ]},
        {"name": "Logic", "components": [
            {"type": "Probe", "enabled": false, "order": 2,
             "peer": {"ref": "Characters/Player", "component": "Probe"},
             "settings": {"asset": "assets/Main.asset.json"}}]}
    ]})");
    ASSERT_EQ(roots.size(), 2u);
    SceneObject& player = roots[0]->transform().Find("Player")->sceneObject();
    EXPECT_EQ(player.name(), "Player");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(player.layer(), 9);
    EXPECT_EQ(player.transform().localPosition(), Vector3(1, 2, 3));
    // The angle is compared with a tolerance, while the position and scale must match exactly.
    EXPECT_NEAR(player.transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(player.transform().localScale(), Vector3(2, 2, 2));
    // Enemy is inactive, and Find still returns it.
    SceneObject& enemy = roots[0]->transform().Find("Enemy")->sceneObject();
    EXPECT_FALSE(enemy.activeSelf());
    EXPECT_FLOAT_EQ(enemy.GetComponent<Marker>()->weight, 2.5f);

    Probe& p = *player.GetComponent<Probe>();
    Probe& logic = *roots[1]->GetComponent<Probe>();
    EXPECT_EQ(p.target.get(), &enemy);  // a reference to an object later in the document
    EXPECT_EQ(logic.peer.get(), &p);
    EXPECT_FALSE(logic.enabled());
    // One shared instance per asset file, its own references loaded too.
    ASSERT_TRUE(p.settings);
    EXPECT_EQ(p.settings.get(), logic.settings.get());
    EXPECT_EQ(p.settings->level, 3);
    // Two Probes name this file, and OnLoaded still ran only once.
    EXPECT_EQ(p.settings->loadedCalls, 1);
    ASSERT_TRUE(p.settings->next);
    EXPECT_EQ(p.settings->next->level, 4);
    // The "./" drops out of the path, so another spelling of the same file gives the same instance
    // and not a second copy.
    EXPECT_EQ(&store().Load("assets/./Main.asset.json"), p.settings.get());
    // Creation steps ran after every field was set, in document order.
    EXPECT_EQ(CreationLog(), (std::vector<std::string>{"Player:1:Enemy", "Logic:2:-"}));
}

TEST_F(ContentTest, BadContentIsOneLineAndLeavesNothingBehind) {
    // The mistake is in the template, so the error for a scene that uses it must name this file
    // and a location inside it.
    Write("templates/Broken.template.json",
          R"({"name": "Broken", "components": [{"type": "Probe", "order": "x"}]})");
    // `location` must match in full, while `problem` only has to occur somewhere in the message.
    struct Case {
        const char* scene;
        const char* file;  // the file named by the error (relative to the root), or "" for the scene itself
        const char* location;
        const char* problem;
    };
    // In most cases the JSON parses and the location is a path to the key or value at fault. The
    // last one doesn't parse, so it gets a line and a column instead: in the second line the brace
    // after the trailing comma is character 16. The callback cases point at "call" when the
    // operation is unknown or doesn't fit the list, and at "arg" when only the argument has the
    // wrong type.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})", "",
         "/objects/0/components/0/type", "unknown component type 'Missing'"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "ordr": 1}]}]})", "",
         "/objects/1/components/0/ordr", "unknown field 'ordr' of Probe"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "order": "one"}]}]}]})",
         "", "/objects/0/children/0/components/0/order", "expected a whole number, got a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": {"ref": "A/Nope"}}]}]})",
         "", "/objects/0/components/0/target/ref", "the reference 'A/Nope' resolves to nothing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": {"ref": "B"}}]}, {"name": "B"}]})",
         "", "/objects/0/components/0/peer", "'B' does not hold a Probe component"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "settings": {"asset": "assets/Other.asset.json"}}]}]})",
         "", "/objects/0/components/0/settings/asset", "expected a Settings asset, got a Other asset"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "settings": {"asset": "assets/None.asset.json"}}]}]})",
         "", "/objects/0/components/0/settings/asset", "the asset 'assets/None.asset.json' does not exist"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": {"ref": "A", "component": "Probe"}}]}]})",
         "", "/objects/0/components/0/target/component", "names a scene object"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "", "/objects/0/colour",
         "unknown key 'colour' of an object"},
        {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})", "",
         "/objects/0/transform/position", "expected a list of 3 numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "enabled": false}]}]})", "",
         "/objects/0/components/0/enabled", "unknown field 'enabled' of Marker"},
        {R"({"objects": [{"template": "templates/Broken.template.json"}]})", "templates/Broken.template.json",
         "/components/0/order", "expected a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A"}, "call": "Pong"}]}]}]})",
         "", "/objects/0/components/0/onPoke/0/call", "'A' has no operation named 'Pong'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A"}, "call": "SetLevel"}]}]}]})",
         "", "/objects/0/components/0/onPoke/0/call", "needs an \"arg\" (a whole number)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A"}, "call": "TakeHit"}]}]}]})",
         "", "/objects/0/components/0/onPoke/0/call", "takes a Hit, but this list passes nothing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A"}, "call": "Say", "arg": 3}]}]}]})",
         "", "/objects/0/components/0/onPoke/0/arg", "expected a string, got a number"},
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "", "line 2, column 16", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The constructor clears the log once for each test, but the cases in this loop need it
        // empty each time.
        CreationLog().clear();
        size_t assetsBefore = store().Loaded().size();
        try {
            Load(c.scene);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            std::string file = *c.file ? store().FullPath(c.file) : std::string("test.scene.json");
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.location(), c.location);
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
            // An error has to fit on one line, even when the text it complains about has several.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
        EXPECT_TRUE(world().AllObjects().empty());
        EXPECT_TRUE(CreationLog().empty());
        // The case with Other.asset.json names an asset that exists but has the wrong type. The
        // count must be the same afterwards here too.
        EXPECT_EQ(store().Loaded().size(), assetsBefore);
    }
}

TEST_F(ContentTest, TemplateInstancesTakeOverrides) {
    // "Muzzle" is looked up from the template's root, so the reference doesn't mention the
    // template's own name and still works after the instance is renamed.
    Write("templates/Enemy.template.json", R"({"name": "Enemy", "components": [
            {"type": "Probe", "order": 5, "target": {"ref": "Muzzle"}}],
        "children": [{"name": "Muzzle", "transform": {"position": [0, 1, 0]}},
                     {"name": "Body", "components": [{"type": "Marker", "weight": 1}]}]})");
    // An override without "path" changes the root of the instance, and one with "path" changes the
    // child it names. Fields that are not mentioned keep the template's values: Enemy B changes
    // its order and peer but still has its target.
    auto roots = Load(R"({"objects": [
        {"name": "Player"},
        {"template": "templates/Enemy.template.json", "name": "Enemy A", "transform": {"position": [5, 0, 0]}},
        {"template": "templates/Enemy.template.json", "name": "Enemy B",
         "overrides": [{"components": [{"type": "Probe", "order": 7, "peer": {"ref": "Enemy A", "component": "Probe"}}]},
                       {"path": "Body", "active": false, "components": [{"type": "Marker", "weight": 3}]}]}
    ]})");
    ASSERT_EQ(roots.size(), 3u);
    Probe& a = *roots[1]->GetComponent<Probe>();
    Probe& b = *roots[2]->GetComponent<Probe>();
    EXPECT_EQ(roots[1]->name(), "Enemy A");
    EXPECT_EQ(roots[1]->transform().position(), Vector3(5, 0, 0));
    EXPECT_EQ(a.order, 5);
    EXPECT_EQ(b.order, 7);
    EXPECT_EQ(b.peer.get(), &a);  // an override's reference resolves in the scene
    // References inside a template point at each instance's own child.
    EXPECT_EQ(a.target.get(), &roots[1]->transform().Find("Muzzle")->sceneObject());
    EXPECT_EQ(b.target.get(), &roots[2]->transform().Find("Muzzle")->sceneObject());
    SceneObject& bodyA = roots[1]->transform().Find("Body")->sceneObject();
    SceneObject& bodyB = roots[2]->transform().Find("Body")->sceneObject();
    EXPECT_TRUE(bodyA.activeSelf());
    EXPECT_FALSE(bodyB.activeSelf());
    // Both instances come from the same template, so the weight of 1 here shows that the override
    // on Enemy B touched neither the template nor the other instance.
    EXPECT_FLOAT_EQ(bodyA.GetComponent<Marker>()->weight, 1.0f);
    EXPECT_FLOAT_EQ(bodyB.GetComponent<Marker>()->weight, 3.0f);
    // Enemy B logs 7 and not the template's 5, so overrides are applied before the creation steps
    // run. Player has no Probe and adds no entry.
    EXPECT_EQ(CreationLog(), (std::vector<std::string>{"Enemy A:5:Muzzle", "Enemy B:7:Muzzle"}));
}

TEST_F(ContentTest, ALoadedTemplateKeepsTheOutlineOfWhatItsCheckBuilt) {
    Write("templates/Enemy.template.json", R"({"name": "Enemy", "children": [{"name": "Muzzle"}]})");
    // Enemy is used under the name "Guard" and gets one more child, "Hat". The outline has to show
    // the result of both changes and not the text of either file.
    Write("templates/Level.template.json", R"({"name": "Level", "children": [
        {"name": "Characters", "children": [
            {"template": "templates/Enemy.template.json", "name": "Guard", "children": [{"name": "Hat"}]},
            {"name": "Player"}]},
        {"name": "Props"}]})");
    // Loading a template builds a copy to check it, and the outline records the names and the tree
    // of that copy.
    const auto& level = store().Load<Template>("templates/Level.template.json");
    ASSERT_TRUE(level.outline());
    const TemplateOutline& root = *level.outline();
    EXPECT_EQ(root.name, "Level");
    ASSERT_EQ(root.children.size(), 2u);
    const TemplateOutline* characters = root.Child("Characters");
    ASSERT_NE(characters, nullptr);
    ASSERT_NE(characters->Child("Guard"), nullptr);  // the nested template under its instance name
    std::vector<std::string> guard;
    for (const TemplateOutline& child : characters->Child("Guard")->children) {
        guard.push_back(child.name);
    }
    // The children from the nested template come first, then the one added where it is used.
    EXPECT_EQ(guard, (std::vector<std::string>{"Muzzle", "Hat"}));
    EXPECT_NE(characters->Child("Player"), nullptr);
    EXPECT_EQ(root.Child("Enemy"), nullptr);
    EXPECT_TRUE(world().AllObjects().empty());  // the check's copy went again

    Template& made = store().Create<Template>();
    // SetDocument only hands over the text. No copy is built from it, so there are no built
    // objects to describe.
    made.SetDocument(nlohmann::ordered_json::parse(R"({"name": "Made"})"));
    EXPECT_FALSE(made.outline());  // never checked: nothing to go by
}

TEST_F(ContentTest, OverrideErrorsPointIntoTheScene) {
    Write("templates/Enemy.template.json", R"({"name": "Enemy", "children": [{"name": "Muzzle"}]})");
    // The inner block checks the details and throws the error again, so that EXPECT_THROW sees it.
    // Without the rethrow, a load that succeeds and one that fails would look the same from
    // outside.
    EXPECT_THROW(
        {
            try {
                // The first override names a child that exists and changes nothing, which is
                // allowed. It moves the bad one to index 1, so the location shows which entry is
                // meant.
                Load(R"({"objects": [{"template": "templates/Enemy.template.json",
                         "overrides": [{"path": "Muzzle"}, {"path": "Barrel", "active": false}]}]})");
            } catch (const ContentError& e) {
                EXPECT_EQ(e.file(), "test.scene.json");
                EXPECT_EQ(e.location(), "/objects/0/overrides/1/path");
                throw;
            }
        },
        ContentError);
    EXPECT_TRUE(world().AllObjects().empty());
}

TEST_F(ContentTest, ATemplateThatContainsItselfIsRefused) {
    // Building this template would need an instance of itself, which needs another, without end.
    // The load has to notice that it is already working on the same file.
    Write("templates/Loop.template.json",
          R"({"name": "Loop", "children": [{"template": "templates/Loop.template.json"}]})");
    try {
        store().Load("templates/Loop.template.json");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.location(), "/children/0/template");
        EXPECT_NE(e.problem().find("contains an instance of itself"), std::string::npos);
    }
    // The refused template must not stay in the store, or a later lookup would return one that
    // can't be built.
    EXPECT_EQ(store().Find("templates/Loop.template.json"), nullptr);
    EXPECT_TRUE(world().AllObjects().empty());
}

TEST_F(ContentTest, InstantiatedTemplatesReferToTheirOwnCopies) {
    // Both the field "target" and the target of the callback name the same child, so the test
    // covers references in fields as well as in callback lists.
    Write("templates/Gun.template.json", R"({"name": "Gun", "components": [
            {"type": "Probe", "target": {"ref": "Barrel/Tip"}, "settings": {"asset": "assets/Main.asset.json"},
             "onPoke": [{"target": {"ref": "Barrel/Tip"}, "call": "Probe.Ping"}]}],
        "children": [{"name": "Barrel", "children": [{"name": "Tip", "components": [{"type": "Probe", "order": 9}]}]}]})");
    Template& gun = store().Load<Template>("templates/Gun.template.json");
    EXPECT_TRUE(world().AllObjects().empty());  // checked on load, nothing kept
    EXPECT_TRUE(CreationLog().empty());

    // Moved away from the origin so that a position relative to the parent can be told from one in
    // the world.
    SceneObject& holder = world().CreateObject("Holder");
    holder.transform().SetPosition({10, 0, 0});
    SceneObject& first = Instantiate(gun);
    // The position and rotation are those in the world, even with a parent. The holder stands at x
    // = 10 and the copy must still end up at (0, 0, 5).
    SceneObject& second =
        Instantiate(gun, Vector3(0, 0, 5), Quaternion::Euler(0, 180, 0), &holder.transform());
    // Two copies with two Probes each, one on the root and one on "Tip", make 4 entries.
    EXPECT_EQ(CreationLog().size(), 4u);  // both copies ran their creation steps before Instantiate returned

    for (SceneObject* copy : {&first, &second}) {
        Probe& p = *copy->GetComponent<Probe>();
        SceneObject& tip = copy->transform().Find("Barrel")->Find("Tip")->sceneObject();
        EXPECT_EQ(p.target.get(), &tip);
        EXPECT_EQ(p.settings.get(), &store().Load("assets/Main.asset.json"));
        p.onPoke.Invoke();
        // Exactly one "Ping" on each copy's own tip: the second copy would have none if its
        // callback still pointed into the first.
        EXPECT_EQ(tip.GetComponent<Probe>()->calls, std::vector<std::string>{"Ping"});
    }
    EXPECT_EQ(second.transform().parent(), &holder.transform());
    EXPECT_NEAR((second.transform().position() - Vector3(0, 0, 5)).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(second.transform().eulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(ContentTest, CloneOfALiveObjectRemapsInsideReferencesOnly) {
    // "Unit/Eye" lies inside the object that is copied and "Outside" doesn't. Each kind of
    // reference appears both in a field and in a callback list, and "Outside" is also the argument
    // of a call.
    auto roots = Load(R"({"objects": [
        {"name": "Outside"},
        {"name": "Unit", "transform": {"position": [1, 0, 0]}, "components": [
            {"type": "Probe", "target": {"ref": "Unit/Eye"}, "peer": {"ref": "Unit/Eye", "component": "Probe"},
             "settings": {"asset": "assets/Main.asset.json"},
             "onPoke": [{"target": {"ref": "Unit/Eye"}, "call": "Aim", "arg": {"ref": "Outside"}},
                        {"target": {"ref": "Outside"}, "call": "SetActive", "arg": true}]}],
         "children": [{"name": "Eye", "active": false, "components": [{"type": "Probe", "target": {"ref": "Outside"}}]}]}
    ]})");
    SceneObject& unit = *roots[1];
    // Set after the load, so a copy made from the scene text would not have it.
    unit.GetComponent<Probe>()->order = 42;  // live state is copied too
    SceneObject& copy = Instantiate(unit);
    Probe& p = *copy.GetComponent<Probe>();
    SceneObject& eye = copy.transform().Find("Eye")->sceneObject();
    EXPECT_NE(&copy, &unit);
    EXPECT_EQ(p.order, 42);
    EXPECT_EQ(p.target.get(), &eye);
    EXPECT_EQ(p.peer.get(), eye.GetComponent<Probe>());
    EXPECT_EQ(eye.GetComponent<Probe>()->target.get(), roots[0]);  // outside: unchanged
    // Assets are shared and not copied, so both objects refer to the same Settings.
    EXPECT_EQ(p.settings.get(), unit.GetComponent<Probe>()->settings.get());
    EXPECT_FALSE(eye.activeSelf());
    EXPECT_EQ(copy.transform().position(), Vector3(1, 0, 0));
    p.onPoke.Invoke();
    // The callback now calls the copy's own Eye, while its argument is still the original
    // "Outside". The next check makes sure that the first Eye heard nothing.
    EXPECT_EQ(eye.GetComponent<Probe>()->calls, std::vector<std::string>{"Aim Outside"});
    EXPECT_TRUE(unit.transform().Find("Eye")->sceneObject().GetComponent<Probe>()->calls.empty());
}

TEST_F(ContentTest, CallbackListsFromContentCallWithAllThreeArgumentKinds) {
    // The three kinds are no argument (Ping), the value the list passes (TakeHit), and a fixed
    // value from the content (those with an "arg"). SetActive works on Panel, which has no
    // components, so it is an operation of the object itself.
    auto roots = Load(R"({"objects": [
        {"name": "Panel"},
        {"name": "Sender", "components": [{"type": "Probe", "onHit": [
            {"target": {"ref": "Receiver", "component": "Probe"}, "call": "Ping"},
            {"target": {"ref": "Receiver"}, "call": "TakeHit"},
            {"target": {"ref": "Receiver"}, "call": "Probe.SetLevel", "arg": 4},
            {"target": {"ref": "Receiver"}, "call": "Scale", "arg": 1.5},
            {"target": {"ref": "Receiver"}, "call": "Say", "arg": "go"},
            {"target": {"ref": "Receiver"}, "call": "Aim", "arg": {"ref": "Panel"}},
            {"target": {"ref": "Panel"}, "call": "SetActive", "arg": false}
        ]}]},
        {"name": "Receiver", "components": [{"type": "Probe"}]}
    ]})");
    roots[1]->GetComponent<Probe>()->onHit.Invoke(Hit{6});
    // The calls run in the order of the list. Only TakeHit sees the 6 that was passed, and the
    // others keep the arguments written in the content.
    EXPECT_EQ(
        roots[2]->GetComponent<Probe>()->calls,
        (std::vector<std::string>{"Ping", "TakeHit 6", "SetLevel 4", "Scale 15", "Say go", "Aim Panel"}));
    EXPECT_FALSE(roots[0]->activeSelf());
}

// A store reads only from a root it was given: without one, every read is one line naming the fix, never a
// read of the working folder or of a folder compiled into the build.
TEST_F(ContentTest, AStoreWithoutAContentRootRefusesToReadAndNamesTheFix) {
    // The file exists, so the refusals below can't be put down to a missing file.
    Write("assets/Speed.asset.json", R"({"type": "Settings", "level": 4})");
    store().SetContentRoot("");
    const std::string fix = "no content root: name the content folder first (AssetStore::SetContentRoot";
    // Four ways to read: an asset by path, a check that a file exists, a plain content file and a
    // scene by name. Exists throws here too, since without a root it has nothing on which to base
    // an answer.
    const std::function<void()> reads[] = {
        [&] { store().Load("assets/Speed.asset.json"); },
        [&] { store().Exists("assets/Speed.asset.json"); },
        [&] { ContentFile("fonts/DejaVuSans.ttf"); },
        [&] { world().LoadScene("Boot"); },
    };
    // Has to be in place before the loop runs, so that LoadScene reaches the store and fails for
    // want of a root.
    InstallSceneSource(world());
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "read without a content root";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(fix), std::string::npos) << e.what();
        }
    }
    // Text handed over in code needs no root; a root given later is read.
    EXPECT_EQ(store().LoadFromText("assets/Made.asset.json", R"({"type": "Settings", "level": 2})").name(),
              "Made");
    store().SetContentRoot(contentDir_.path());
    EXPECT_EQ(store().Load<Settings>("assets/Speed.asset.json").level, 4);
}

TEST_F(ContentTest, LoadSceneReadsTheScenesFolderAndKeepsSurvivors) {
    Write("scenes/First.scene.json", R"({"objects": [{"name": "Keeper"}, {"name": "Temp"}]})");
    Write("scenes/Second.scene.json",
          R"({"objects": [{"name": "Fresh", "components": [{"type": "Probe", "order": 2}]}]})");
    InstallSceneSource(world());
    world().LoadScene("First");
    // The mark belongs to the live object and not to the scene file, so it is set after the first
    // load. Temp, from the same scene, is left unmarked to show the difference.
    world().FindByName("Keeper")->MarkSurviveSceneLoads();
    world().LoadScene("Second");
    EXPECT_NE(world().FindByName("Keeper"), nullptr);
    EXPECT_EQ(world().FindByName("Temp"), nullptr);
    ASSERT_NE(world().FindByName("Fresh"), nullptr);
    // Keeper and Temp have no Probe, so the one entry comes from the second scene.
    EXPECT_EQ(CreationLog(), std::vector<std::string>{"Fresh:2:-"});
    // There is no file for "Third", so the load has to throw.
    EXPECT_THROW(world().LoadScene("Third"), std::runtime_error);
}

TEST_F(ContentTest, AssetsReferOnlyToAssets) {
    // An asset is shared by scenes and isn't part of one, so it has no objects among which
    // "Player" could be looked up.
    Write("assets/Bad.asset.json", R"({"type": "Settings", "next": {"ref": "Player"}})");
    Write("assets/Typo.asset.json", R"({"type": "Setings"})");
    struct Case {
        const char* path;
        const char* location;
        const char* problem;
    };
    for (const Case& c : {Case{"assets/Bad.asset.json", "/next", "not to scene objects"},
                          Case{"assets/Typo.asset.json", "/type", "unknown asset type 'Setings'"}}) {
        try {
            store().Load(c.path);
            ADD_FAILURE() << c.path;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.location(), c.location);
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
        // Find only looks at what is already loaded, so null means that the failed load left no
        // entry.
        EXPECT_EQ(store().Find(c.path), nullptr);
    }
}

TEST_F(ContentTest, ValidateNamesEveryBadFileAndRunsNoCreationStep) {
    Write("scenes/Good.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Write("templates/Good.template.json", R"({"name": "T", "components": [{"type": "Probe"}]})");
    // This covers the fixture's assets as well as the two good files. The scene and the template
    // both hold a Probe, so the empty log below shows that checking them ran no creation step.
    EXPECT_TRUE(ValidateContent(world()).empty());
    EXPECT_TRUE(CreationLog().empty());
    EXPECT_TRUE(world().AllObjects().empty());

    Write("scenes/Bad.scene.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Probe", "order": true}]}]})");
    // The text ends in the middle of an object, so there is no JSON path to give and the error
    // names a line instead.
    Write("assets/Broken.asset.json", "{\"type\": ");
    auto errors = ValidateContent(world());
    // An ASSERT, so the test stops here when the count is wrong and doesn't index past the end
    // below.
    ASSERT_EQ(errors.size(), 2u);
    // Only the beginning is compared, up to the line number, so the rest of the message is left
    // open. The asset comes before the scene in the list.
    EXPECT_EQ(errors[0].rfind(store().FullPath("assets/Broken.asset.json") + ": line 1", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], store().FullPath("scenes/Bad.scene.json") +
                             ": /objects/0/components/0/order: expected a whole number, got true");
}

// A store loads for its own world: what an asset does when it is loaded (a navigation mesh built from its
// template) goes there even while another world is the current one.
TEST_F(ContentTest, AnAssetIsLoadedInItsStoresWorldWhileAnotherWorldIsCurrent) {
    WorldSettings settings;
    settings.dataDir = dataDir_.File("other");
    // Creating a second World makes it the current one, which the next line confirms. It gets a
    // data folder of its own.
    World other(settings);
    ASSERT_EQ(&World::Current(), &other);
    auto& loaded = store().Load<Settings>("assets/Main.asset.json");
    // OnLoaded noted the current world while it ran, so the store must have made its own world
    // current for that time.
    EXPECT_EQ(loaded.loadedIn, &world());
    // The switch lasts only for the load, and the caller finds the same current world as before.
    EXPECT_EQ(&World::Current(), &other);
}

}  // namespace
