// The authoring rules declared at type registration (TypeBuilder.h): one case per kind of rule, each a
// change to a scene that keeps them all and the line the loader reports for it; every problem of a load
// reported; an asset checked where it is used; a rule that cannot apply refused at registration.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/ContentValidation.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "support/ContentFolderTest.h"

using namespace engine;
using namespace engine::content;
using testing_support::ContentFolderTest;

namespace {

// Leaving out "prefab" still gives a file that loads, but the asset then counts as incomplete. The
// tests use this to show that the gap is reported where a required reference names the asset.
class RuleLevel : public Asset {
public:
    Ref<Template> prefab;
};

// A record has no object of its own, so its rule is reported through the list that holds it, as in
// "RuleSubject.parts[0].bone".
struct RulePart {
    Ref<SceneObject> bone;
};

// RuleMarker and RuleMember carry no data because only their presence on an object matters.
// RuleMarker serves the rules on "handle", "own" and the sibling, and RuleMember serves the rule
// on children.
class RuleMarker : public Component {};
class RuleMember : public Component {};

// Each field takes a different rule or mix of rules, so a broken one can be told from the line it
// gives. GoodScene leaves "samples" out, and its default of 0 is a value that RangeOrZero(2, 8)
// accepts.
class RuleSubject : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> handle;
    // This reference has no Required rule, so a null here is accepted. Only a reference to a
    // component on another object breaks OnOwnObject.
    Ref<RuleMarker> own;
    std::vector<Ref<RuleLevel>> levels;
    std::vector<RulePart> parts;
    std::string key;
    float speed = 0.0f;
    int samples = 0;
};

class RuleBase : public Component {
public:
    Ref<SceneObject> anchor;
};
class RuleDerived : public RuleBase {};

// Holds one number and one single reference, the two kinds of field on which the last test tries
// rules that don't fit. It is left out of RegisterRuleTypes because that test registers it itself.
class RuleMisuse : public Component {
public:
    float weight = 0.0f;
    Ref<SceneObject> target;
};

// The fixture's constructor calls this, so it runs once for each test.
void RegisterRuleTypes() {
    Types().Asset<RuleLevel>("RuleLevel").Field("prefab", &RuleLevel::prefab).Required();
    Types().Record<RulePart>("RulePart").Field("bone", &RulePart::bone).Required();
    Types().Component<RuleMarker>("RuleMarker");
    Types().Component<RuleMember>("RuleMember");
    // A rule call applies to the field named just before it, so the order of the chain matters. On
    // "levels", Required looks at each entry while Count(2, 3) looks at the number of entries, so
    // a null second entry and a list of one entry give different lines. Requires and ChildrenWith
    // concern the object, and their lines name no field.
    Types()
        .Component<RuleSubject>("RuleSubject")
        .Field("target", &RuleSubject::target)
        .Required()
        .Field("handle", &RuleSubject::handle)
        .Carrying<RuleMarker>()
        .Field("own", &RuleSubject::own)
        .OnOwnObject()
        .Field("levels", &RuleSubject::levels)
        .Required()
        .Count(2, 3)
        .Field("parts", &RuleSubject::parts)
        .NonEmpty()
        .Field("key", &RuleSubject::key)
        .Required()
        .Field("speed", &RuleSubject::speed)
        .Range(0, 10)
        .Field("samples", &RuleSubject::samples)
        .RangeOrZero(2, 8)
        .Requires<RuleMarker>()
        .ChildrenWith<RuleMember>();
    // A derived type may register a base's field again to add rules; the field is still checked once.
    Types().Component<RuleBase>("RuleBase").Field("anchor", &RuleBase::anchor).Required();
    // The member pointer is RuleBase's, but the problem lines name RuleDerived. Carrying is added
    // here only, so a plain RuleBase accepts an anchor without a RuleMarker.
    Types()
        .Component<RuleDerived>("RuleDerived")
        .Field("anchor", &RuleBase::anchor)
        .Required()
        .Carrying<RuleMarker>();
}

using Json = nlohmann::ordered_json;

/// A scene that keeps every rule of RuleSubject (the first component of the first object).
Json GoodScene() {
    // The two entries of "levels" name the same asset and still count as two, which meets Count(2,
    // 3). "Elsewhere" carries a RuleMarker so that "handle" is valid, and gives the cases below a
    // marker on a different object to point "own" at.
    return Json::parse(R"({"objects": [
        {"name": "Subject", "components": [
            {"type": "RuleSubject", "target": {"ref": "Subject"}, "handle": {"ref": "Elsewhere"},
             "own": {"ref": "Subject", "component": "RuleMarker"},
             "levels": [{"asset": "assets/Level.asset.json"}, {"asset": "assets/Level.asset.json"}],
             "parts": [{"bone": {"ref": "Subject/Member"}}], "key": "haptic", "speed": 5},
            {"type": "RuleMarker"}],
         "children": [{"name": "Member", "components": [{"type": "RuleMember"}]}]},
        {"name": "Elsewhere", "components": [{"type": "RuleMarker"}]}]})");
}

class AuthoringRulesTest : public ContentFolderTest {
protected:
    AuthoringRulesTest() {
        RegisterRuleTypes();
        Write("templates/Level.template.json", R"({"name": "Level"})");
        Write("assets/Level.asset.json",
              R"({"type": "RuleLevel", "prefab": {"asset": "templates/Level.template.json"}})");
        // No "prefab" here, which makes this the incomplete asset of the tests below.
        Write("assets/Empty.asset.json", R"({"type": "RuleLevel"})");
    }

    /// The lines a load of `scene` reports, first one first; empty when it loads.
    std::vector<std::string> Problems(const Json& scene) {
        try {
            // The name is only a label that opens each reported line, as the scene comes from
            // memory and not from a file.
            LoadSceneJson(world(), scene.dump(), "test.scene.json");
        } catch (const ContentError& e) {
            // Only ContentError is turned into lines. An exception of another type leaves this
            // method and fails the test.
            return e.Lines();
        }
        return {};
    }
};

// The baseline for the cases below: a reported line can be put down to one change only if the
// unchanged scene reports nothing.
TEST_F(AuthoringRulesTest, ASceneThatKeepsEveryRuleLoads) {
    EXPECT_EQ(Problems(GoodScene()), std::vector<std::string>{});
}

TEST_F(AuthoringRulesTest, EachKindOfRuleReportsTheFileTheObjectTheFieldAndWhatIsWrong) {
    // `change` gets a copy of the RuleSubject component and the whole scene. Edits to that
    // component must go through `subject`, because the copy is written back over it afterwards.
    struct Case {
        const char* name;
        std::function<void(Json& subject, Json& scene)> change;
        const char* line;
    };
    // The same place serves every case, even for a missing sibling or a stray child, because those
    // rules belong to the component that declares them.
    const std::string at = "test.scene.json: /objects/0/components/0: ";
    const Case cases[] = {
        {"required reference left out", [](Json& s, Json&) { s.erase("target"); },
         "RuleSubject.target: the reference is empty"},
        {"required reference null", [](Json& s, Json&) { s["target"] = nullptr; },
         "RuleSubject.target: the reference is empty"},
        {"empty entry of a required list", [](Json& s, Json&) { s["levels"][1] = nullptr; },
         "RuleSubject.levels[1]: the reference is empty"},
        {"required reference to an incomplete asset",
         [](Json& s, Json&) {
             // The file exists and has the right type, so the reference itself resolves. The line
             // gives the place in the scene and then the asset's own problem.
             s["levels"][0] = {{"asset", "assets/Empty.asset.json"}};
         },
         "RuleSubject.levels[0]: the asset 'assets/Empty.asset.json' is incomplete: RuleLevel.prefab: the "
         "reference is empty"},
        {"too few entries", [](Json& s, Json&) { s["levels"].erase(1); },
         "RuleSubject.levels: holds 1 entry; at least 2 are needed"},
        {"too many entries",
         [](Json& s, Json&) {
             // Two more entries on top of the two in GoodScene make 4, one above the limit of 3.
             for (int i = 0; i < 2; ++i) {
                 s["levels"].push_back(s["levels"][0]);
             }
         },
         "RuleSubject.levels: holds 4 entries; at most 3 are allowed"},
        {"empty list", [](Json& s, Json&) { s["parts"] = Json::array(); },
         "RuleSubject.parts: the list is empty"},
        {"required field of a record in a list", [](Json& s, Json&) { s["parts"][0].erase("bone"); },
         "RuleSubject.parts[0].bone: the reference is empty"},
        {"required text", [](Json& s, Json&) { s["key"] = ""; }, "RuleSubject.key: the text is empty"},
        {"reference to an object without the component",
         [](Json& s, Json&) {
             // "Member" exists but carries only a RuleMember, so the reference resolves and just
             // the Carrying rule is broken.
             s["handle"] = {{"ref", "Subject/Member"}};
         },
         "RuleSubject.handle: the object it names carries no RuleMarker"},
        {"reference to another object's component",
         [](Json& s, Json&) {
             // "Elsewhere" does carry a RuleMarker, so the only thing wrong is whose component it
             // is.
             s["own"] = {{"ref", "Elsewhere"}, {"component", "RuleMarker"}};
         },
         "RuleSubject.own: must name a component of its own object 'Subject', not of 'Elsewhere'"},
        {"required sibling missing",
         [](Json& s, Json& scene) {
             // Cleared first, because "own" names the RuleMarker that the next line removes.
             // Otherwise the scene would also hold a reference to a component that is gone.
             s["own"] = nullptr;
             scene["objects"][0]["components"].erase(1);
         },
         "RuleSubject: its object carries no RuleMarker"},
        {"child without the components",
         [](Json&, Json& scene) {
             // "Member" still carries its RuleMember, so the line shows that one child without it
             // is enough to break the rule.
             scene["objects"][0]["children"].push_back({{"name", "Stray"}});
         },
         "RuleSubject: the child 'Stray' carries no RuleMember"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json scene = GoodScene();
        Json subject = scene["objects"][0]["components"][0];
        c.change(subject, scene);
        // Index 0 is still the subject here, since the cases that change the scene remove or add
        // entries behind it.
        scene["objects"][0]["components"][0] = subject;
        EXPECT_EQ(Problems(scene), std::vector<std::string>{at + c.line});
        // The cases share one world, so an object left by one of them would also spoil the next.
        EXPECT_TRUE(world().AllObjects().empty()) << "nothing of a refused scene stays";
    }
}

TEST_F(AuthoringRulesTest, AValueOutOfRangeIsReportedAtTheValue) {
    Json scene = GoodScene();
    // 11 is one above Range(0, 10). Unlike the rules in the table above, the location goes down to
    // the field's key and the message doesn't repeat the type and field.
    scene["objects"][0]["components"][0]["speed"] = 11;
    EXPECT_EQ(Problems(scene), std::vector<std::string>{"test.scene.json: /objects/0/components/0/speed: the "
                                                        "value 11 is above the most allowed, 10"});
}

TEST_F(AuthoringRulesTest, AValueThatMayAlsoBeZeroIsReportedAtTheValue) {
    const std::string at = "test.scene.json: /objects/0/components/0/samples: ";
    // An empty line means that the load must succeed. 2 and 8 are the two ends and must pass, 1
    // and 9 lie just outside them, and -1 shows that the exception for 0 doesn't open the way to
    // other small values.
    for (auto [samples, line] : {std::pair{0, ""}, std::pair{2, ""}, std::pair{8, ""},
                                 std::pair{1, "the value 1 is neither 0 nor from 2 to 8"},
                                 std::pair{9, "the value 9 is neither 0 nor from 2 to 8"},
                                 std::pair{-1, "the value -1 is neither 0 nor from 2 to 8"}}) {
        SCOPED_TRACE(samples);
        Json scene = GoodScene();
        scene["objects"][0]["components"][0]["samples"] = samples;
        EXPECT_EQ(Problems(scene), *line ? std::vector<std::string>{at + line} : std::vector<std::string>{});
    }
}

TEST_F(AuthoringRulesTest, ValidateReportsEveryProblemOfAnObject) {
    Json scene = GoodScene();
    // A reference this time, so the two edits below land in `scene` itself.
    Json& subject = scene["objects"][0]["components"][0];
    subject["target"] = nullptr;
    subject["key"] = "";
    scene["objects"][0]["children"].push_back({{"name", "Stray"}});
    // ValidateContent reads the content folder, so the scene has to be a file, and the expected
    // lines start with its full path.
    Write("scenes/Rules.scene.json", scene.dump(2));
    const std::string at = store().FullPath("scenes/Rules.scene.json") + ": /objects/0/components/0: ";
    // The list must match exactly. The field problems come before the one about the children, and
    // the incomplete Empty.asset.json in the same folder adds no line.
    EXPECT_EQ(ValidateContent(world()),
              (std::vector<std::string>{at + "RuleSubject.target: the reference is empty",
                                        at + "RuleSubject.key: the text is empty",
                                        at + "RuleSubject: the child 'Stray' carries no RuleMember"}));
}

TEST_F(AuthoringRulesTest, ATemplateOverrideIsHeldToTheRulesToo) {
    Write("templates/Subject.template.json", R"({"name": "Subject", "components": [
            {"type": "RuleSubject", "target": {"ref": "."}, "own": {"ref": ".", "component": "RuleMarker"},
             "levels": [{"asset": "assets/Level.asset.json"}, {"asset": "assets/Level.asset.json"}],
             "parts": [{"bone": {"ref": "Member"}}], "key": "haptic"},
            {"type": "RuleMarker"}],
        "children": [{"name": "Member", "components": [{"type": "RuleMember"}]}]})");
    // Loading the template alone shows that it keeps the rules, so the problem below can only come
    // from the override.
    EXPECT_NO_THROW(store().Load<Template>("templates/Subject.template.json"));
    // Only "key" is overridden, and the line must point at that override in the scene and not into
    // the template file.
    Json scene = Json::parse(R"({"objects": [{"template": "templates/Subject.template.json",
        "overrides": [{"components": [{"type": "RuleSubject", "key": ""}]}]}]})");
    EXPECT_EQ(Problems(scene), std::vector<std::string>{
                                   "test.scene.json: /objects/0/overrides/0/components/0: RuleSubject.key: "
                                   "the text is empty"});
}

TEST_F(AuthoringRulesTest, AFieldADerivedTypeRegistersAgainIsCheckedOnceWithItsRules) {
    // `anchor` is raw JSON put into the scene text below. The first value breaks Required and the
    // second breaks Carrying, since "Bare" has no components.
    const struct {
        const char* anchor;
        const char* line;
    } cases[] = {
        {"null", "RuleDerived.anchor: the reference is empty"},
        {R"({"ref": "Bare"})", "RuleDerived.anchor: the object it names carries no RuleMarker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        Json scene = Json::parse(std::string(R"({"objects": [{"name": "Bare"},
            {"name": "D", "components": [{"type": "RuleDerived", "anchor": )") +
                                 c.anchor + "}]}]}");
        // "D" is the second object, hence /objects/1. Both RuleBase and RuleDerived require the
        // anchor, and comparing with a list of one line shows that a null isn't reported twice.
        EXPECT_EQ(Problems(scene), std::vector<std::string>{
                                       std::string("test.scene.json: /objects/1/components/0: ") + c.line});
    }
}

TEST_F(AuthoringRulesTest, AnIncompleteAssetLoadsAndValidatesAlone) {
    // A new asset starts with its references empty; a required reference to it is refused (the table above).
    EXPECT_NO_THROW(store().Load<RuleLevel>("assets/Empty.asset.json"));
    // The folder also holds Level.asset.json and its template, so this covers the fixture's whole
    // content.
    EXPECT_EQ(ValidateContent(world()), std::vector<std::string>{});
}

TEST_F(AuthoringRulesTest, ARuleThatCannotApplyToItsFieldIsAProgrammingError) {
    // The builder is kept so that each line below can name a field again and try another rule on
    // it. The refusal comes from the rule call itself, before any content is read.
    auto builder = Types().Component<RuleMisuse>("RuleMisuse");
    EXPECT_THROW(builder.Field("weight", &RuleMisuse::weight).Required(), std::logic_error);
    EXPECT_THROW(builder.Field("weight", &RuleMisuse::weight).NonEmpty(), std::logic_error);
    EXPECT_THROW(builder.Field("weight", &RuleMisuse::weight).Carrying<RuleMarker>(), std::logic_error);
    EXPECT_THROW(builder.Field("target", &RuleMisuse::target).Count(1, 2), std::logic_error);
    // Required fits a reference, and it is still accepted after the refused Count on the same
    // field.
    EXPECT_NO_THROW(builder.Field("target", &RuleMisuse::target).Required());
}

}  // namespace
