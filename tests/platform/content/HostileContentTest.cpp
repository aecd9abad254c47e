// Broken and hostile content files: each is refused with clear lines (file, JSON location, problem), never
// a crash, a hang or a flood of memory, and a load that fails leaves nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/content/AssetStore.h"
#include "platform/content/Builder.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/TypeRegistry.h"
#include "support/ContentFolderTest.h"

using namespace engine;
using namespace engine::content;
using testing_support::ContentFolderTest;

namespace {

// A minimal asset whose one number lets a test break the asset file itself and not the scene that
// names it.
class Dial : public Asset {
public:
    float reading = 0.0f;
};

// The underlying type sets the limit for a number given in content: with uint8_t the range is
// 0..255, so 300 is refused.
enum class Shade : uint8_t { Pale, Dark };

// One field for each kind of value with its own limits: an enum, a float, an integer, an asset
// reference and a template reference.
class Gauge : public Behaviour {
public:
    Shade shade = Shade::Pale;
    float level = 0.0f;
    int count = 0;
    Ref<Dial> dial;
    Ref<Template> spare;
};

/// `levels` objects, each the only child of the one before, as a scene document.
std::string NestedChildren(int levels) {
    // Two levels give {"objects": [{"name": "L", "children": [{"name": "L", "children": []}]}]}.
    // The closing parts are all alike, so they can be gathered in the same loop, and the innermost
    // object gets an empty list.
    std::string open;
    std::string close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
}

/// `levels` lists, each the only entry of the one before.
std::string NestedLists(int levels) {
    // Three levels give [[[]]], so the innermost list is empty.
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

/// A scene of one object with one Gauge whose fields are `fields` (JSON members).
std::string GaugeScene(const std::string& fields) {
    // A comma precedes `fields`, so it must hold at least one member and must not end with a
    // comma.
    return R"({"objects": [{"name": "G", "components": [{"type": "Gauge", )" + fields + "}]}]}";
}

class HostileContentTest : public ContentFolderTest {
protected:
    HostileContentTest() {
        Types().Asset<Dial>("Dial").Field("reading", &Dial::reading);
        Types().Enum<Shade>("Shade").Value("Pale", Shade::Pale).Value("Dark", Shade::Dark);
        Types()
            .Component<Gauge>("Gauge")
            .Field("shade", &Gauge::shade)
            .Field("level", &Gauge::level)
            .Field("count", &Gauge::count)
            .Field("dial", &Gauge::dial)
            .Field("spare", &Gauge::spare);
        // A valid asset kept in the folder, so that a test that validates it must find nothing
        // wrong with this file.
        Write("assets/Dial.asset.json", R"({"type": "Dial", "reading": 2})");
    }

    /// The error of loading `scene`, after checking that the load left nothing behind.
    ContentError LoadFails(const std::string& scene) {
        // Counted before the load, because a failed load must also give up the assets it took in
        // on the way.
        size_t assetsBefore = store().Loaded().size();
        try {
            LoadSceneJson(world(), scene, "test.scene.json");
        } catch (const ContentError& e) {
            EXPECT_TRUE(world().AllObjects().empty());
            EXPECT_EQ(store().Loaded().size(), assetsBefore);
            return e;
        }
        // The ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded here and an empty error is returned for the caller to go on with.
        ADD_FAILURE() << "accepted";
        return ContentError("", "", "");
    }
};

TEST_F(HostileContentTest, RefusedDocumentsNameTheirPlaceAndProblem) {
    Write("outside.template.json", R"({"name": "Outside"})");
    struct Case {
        const char* name;
        std::string scene;
        std::string location;  // a prefix of the error's location
        const char* problem;
    };
    // The two depth cases meet different limits. Each object adds two JSON levels, itself and its
    // list, on top of two for the document, so 300 objects make 602 levels: under the JSON limit
    // of 1024 but over the limit of 256 objects. 20000 objects make 40002 levels and are stopped
    // by the JSON limit. Among the paths, "assets/../../Dial.asset.json" returns to the root with
    // its first ".." and leaves it with the second.
    const Case cases[] = {
        {"children nested deeper than the object limit", NestedChildren(300),
         "/objects/0" + std::string("/children/0") + "/children/0",
         "objects are nested deeper than 256 levels"},
        {"children nested far deeper (a stack overflow before)", NestedChildren(20000), "/objects/0",
         "nested deeper than 1024 levels"},
        {"lists nested deeper than the JSON limit", GaugeScene(R"("level": )" + NestedLists(5000)),
         "/objects/0/components/0/level", "nested deeper than 1024 levels"},
        {"a number beyond any double", GaugeScene(R"("level": 1e999)"), "/objects/0/components/0/level",
         "the number is too large (number overflow parsing '1e999')"},
        {"a number beyond a float", GaugeScene(R"("level": -1e300)"), "/objects/0/components/0/level",
         "the number -1e+300 is too large for this field (at most 3.40282e+38)"},
        {"a number beyond an integer", GaugeScene(R"("count": 1e300)"), "/objects/0/components/0/count",
         "the number 1e+300 is out of range -2147483648..2147483647"},
        {"a number beyond a small enum", GaugeScene(R"("shade": 300)"), "/objects/0/components/0/shade",
         "the number 300 is out of range 0..255"},
        {"a number beyond a list of floats",
         R"({"objects": [{"name": "G", "transform": {"position": [0, 1e39, 0]}}]})",
         "/objects/0/transform/position/1", "too large for this field"},
        {"a key given twice", R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})", "/objects/0/name",
         "the key 'name' appears twice in this object"},
        {"an absolute asset path", GaugeScene(R"("dial": {"asset": "/etc/passwd.asset.json"})"),
         "/objects/0/components/0/dial/asset", "is absolute; content paths are relative to the content root"},
        {"an asset path that climbs out", GaugeScene(R"("dial": {"asset": "assets/../../Dial.asset.json"})"),
         "/objects/0/components/0/dial/asset", "climbs out of the content root"},
        {"a template path that climbs out", R"({"objects": [{"template": "../outside.template.json"}]})",
         "/objects/0/template", "climbs out of the content root"},
        {"a template reference that climbs out",
         GaugeScene(R"("spare": {"asset": "../outside.template.json"})"),
         "/objects/0/components/0/spare/asset", "climbs out of the content root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentError e = LoadFails(c.scene);
        EXPECT_EQ(e.file(), "test.scene.json");
        // rfind with position 0 can match only at the start, so this checks a prefix. The deep
        // cases need that, as their full location is very long.
        EXPECT_EQ(e.location().rfind(c.location, 0), 0u) << e.what();
        EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        // more() holds the problems after the first one, so each document here must give exactly
        // one.
        EXPECT_TRUE(e.more().empty()) << e.more().front().what();
    }
}

TEST_F(HostileContentTest, AnObjectTreeAtTheLimitStillLoads) {
    // The limit itself is still allowed. All the objects hang below one another, so there is a
    // single root.
    EXPECT_EQ(LoadSceneJson(world(), NestedChildren(static_cast<int>(kMaxObjectDepth))).size(), 1u);
}

TEST_F(HostileContentTest, APathOutsideTheRootIsRefusedWhenLoadedInCodeToo) {
    for (const char* path : {"/etc/passwd", "../Dial.asset.json", "assets/../../x.asset.json"}) {
        SCOPED_TRACE(path);
        // Exists answers false for such a path, while Load below throws.
        EXPECT_FALSE(store().Exists(path));
        try {
            store().Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // The path comes from code and not from a document, so there is no JSON location to
            // give.
            EXPECT_TRUE(e.location().empty());
            EXPECT_NE(e.problem().find("content root"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(LoadSceneFile(world(), "../scenes/x.scene.json"), ContentError);
    // LoadScene goes through the installed source, so this has to come first for the call below to
    // reach the content folder.
    InstallSceneSource(world());
    EXPECT_THROW(world().LoadScene("../../etc/x"), ContentError);
}

TEST_F(HostileContentTest, AProblemOfAnAssetIsBlamedOnTheAssetAloneAndOnce) {
    // The file is valid JSON in form, and only the number can't be held by a double. The line
    // break shows that the place is still given as /reading and not as a line and column.
    Write("assets/Bad.asset.json", "{\"type\": \"Dial\",\n \"reading\": 1e999}");
    std::string uses = R"({"objects": [{"name": "G", "components": [{"type": "Gauge",
                          "dial": {"asset": "assets/Bad.asset.json"}}]}]})";
    Write("scenes/A.scene.json", uses);
    Write("scenes/B.scene.json", uses);
    Write("templates/T.template.json",
          R"({"name": "T", "components": [{"type": "Gauge", "dial": {"asset": "assets/Bad.asset.json"}}]})");
    // Three files name the bad asset: two scenes and a template. The one line expected is the
    // asset's own, with nothing reported for the files that use it.
    std::vector<std::string> errors = ValidateContent(world());
    ASSERT_EQ(errors.size(), 1u) << errors[1];
    EXPECT_EQ(errors[0], store().FullPath("assets/Bad.asset.json") +
                             ": /reading: the number is too large (number overflow parsing '1e999')");
}

TEST_F(HostileContentTest, FilesThatAreTooLargeOrNotFilesAreRefusedBeforeReading) {
    std::string big = store().FullPath("assets/Big.asset.json");
    Write("assets/Big.asset.json", R"({"type": "Dial"})");
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217, the count in the expected message.
    std::filesystem::resize_file(big, kMaxContentFileBytes + 1);  // sparse: nothing is written
    std::filesystem::create_directories(store().FullPath("assets/Folder.asset.json"));
    // The pipe has no writer, so opening it for a plain read would wait. The test can finish only
    // if the kind of file is checked first.
    ASSERT_EQ(mkfifo(store().FullPath("assets/Pipe.asset.json").c_str(), 0600), 0);  // would block a read
    struct Case {
        const char* path;
        const char* problem;
    };
    // "None" is never created, which makes it the missing file among those that exist but can't be
    // read as content.
    for (const Case& c : {Case{"assets/Big.asset.json", "the file is larger than 16 MiB (16777217 bytes)"},
                          Case{"assets/Folder.asset.json", "a folder, not a content file"},
                          Case{"assets/Pipe.asset.json", "not a regular file"},
                          Case{"assets/None.asset.json", "the file does not exist"}}) {
        SCOPED_TRACE(c.path);
        try {
            store().Load(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // A load by path in code blames the file itself by its full path, not a document that
            // names it.
            EXPECT_EQ(e.file(), store().FullPath(c.path));
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST_F(HostileContentTest, EveryProblemOfAFileIsReportedInDocumentOrder) {
    // The mistakes are spread over objects, component types, field values and an asset path, so
    // that a loader that stops at the first problem would miss the others.
    Write("scenes/Many.scene.json", R"({"objects": [
        {"name": "A", "colour": 1, "components": [{"type": "Gauge", "level": "high", "cont": 2},
                                                  {"type": "Nothing"}]},
        {"name": "B", "layer": 40, "children": [{"name": "C", "components": [{"type": "Gauge", "count": 1.5,
            "dial": {"asset": "assets/Missing.asset.json"}}]}]}
    ]})");
    std::vector<std::string> errors = ValidateContent(world());
    std::string file = store().FullPath("scenes/Many.scene.json") + ": ";
    // The expected order has two runs. Problems of the objects and component types come first for
    // the whole document, then problems of the fields, each run in document order. That is why the
    // layer of object 1 comes before the level of object 0. The missing asset is blamed on the
    // place that names it, since there is no file to blame.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          file + "/objects/0/colour: unknown key 'colour' of an object (expected name, tag, "
                                 "layer, active, transform, components, children)",
                          file + "/objects/0/components/1/type: unknown component type 'Nothing'",
                          file + "/objects/1/layer: the number 40 is out of range 0..31",
                          file + "/objects/0/components/0/level: expected a number, got a string",
                          file + "/objects/0/components/0/cont: unknown field 'cont' of Gauge",
                          file + "/objects/1/children/0/components/0/count: expected a whole number, got 1.5",
                          file + "/objects/1/children/0/components/0/dial/asset: the asset "
                                 "'assets/Missing.asset.json' does not exist",
                      }));
}

TEST_F(HostileContentTest, AFileWithVeryManyProblemsStopsAtTheLimit) {
    std::string fields;
    // Each entry ends with a comma, so the valid "level" added below is needed to close the list
    // of members.
    for (int i = 0; i < 500; ++i) {
        fields += "\"unknown" + std::to_string(i) + "\": 0, ";
    }
    ContentError e = LoadFails(GaugeScene(fields + "\"level\": 1"));
    // The error itself is the first problem. With the 100 named in the notice, the other 99 and
    // the notice make 100 entries in more().
    ASSERT_EQ(e.more().size(), ContentErrors::kLimit);
    EXPECT_EQ(e.more().back().problem(), "stopped after 100 problems; there may be more");
}

// A broken asset that many objects name is one problem, reported once, and does not use up the limit that
// stops a load.
TEST_F(HostileContentTest, ABrokenAssetNamedByManyObjectsIsOneProblem) {
    Write("assets/Broken Dial.asset.json", R"({"type": "Dial", "reading": "high"})");
    std::string objects;
    // 150 uses are more than the 100 problems that stop a load, so counting each use would fill
    // the list and end it with the stop notice.
    for (int i = 0; i < 150; ++i) {
        objects +=
            std::string(i ? ", " : "") + R"({"name": "G)" + std::to_string(i) +
            R"(", "components": [{"type": "Gauge", "dial": {"asset": "assets/Broken Dial.asset.json"}}]})";
    }
    ContentError e = LoadFails(R"({"objects": [)" + objects + "]}");
    // Lines() covers the first problem and those after it, so the exact match shows that no scene
    // line and no stop notice was added.
    EXPECT_EQ(e.Lines(), (std::vector<std::string>{store().FullPath("assets/Broken Dial.asset.json") +
                                                   ": /reading: expected a number, got a string"}));
}

}  // namespace
