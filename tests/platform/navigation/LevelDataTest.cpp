// Navigation data assets that name a level template: loading builds the
// template's mesh without bringing the template to life, through the disk
// cache, and the level code places and adds it like any other data.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentValidation.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavigationSettings.h"
#include "platform/navigation/NavigationTestSupport.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/navigation/TileBytes.h"
#include "platform/physics/PhysicsTypes.h"

using namespace engine;
using navigation_test::NavigationTest;
using testing_support::WriteFile;

namespace {

/// Counts creation steps, to show that reading a template for its geometry runs none.
class CreationCounter : public Behaviour {
public:
    // The count is one static for the whole process and nothing sets it back, so a check against
    // zero says that no counter has had its creation step so far, in whichever world.
    static int& count() {
        static int n = 0;
        return n;
    }

protected:
    // The level template carries one counter on its root and one on its wall, so a creation step
    // run on either the root or a child shows up in the count.
    void OnCreate() override { ++count(); }
};

// A 14 x 30 ground with a wall across its middle that leaves a way round at either end, and an inactive
// "Characters" branch whose big block is no part of the level's floor plan.
constexpr const char* kLevelTemplate = R"({
  "name": "Level",
  "components": [{"type": "CreationCounter"}],
  "children": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [14, 1, 30]}]},
    {"name": "Wall", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "BoxCollider", "size": [8, 2, 1]}, {"type": "CreationCounter"}]},
    {"name": "Characters", "active": false, "children": [
      {"name": "Crate", "components": [{"type": "BoxCollider", "size": [14, 4, 30]}]}]}
  ]
})";

// The origin puts the data's own zero 14 units before the level's centre along z. A template point
// at z = 0 is therefore at z = 14 in the data, which is why tests that add the data without moving
// it sample the open way beside the wall, (6, 0, 0) in the template, at (6, 0, 14).
constexpr const char* kLevelData = R"({
  "type": "NavMeshData",
  "sourceTemplate": {"asset": "templates/Level.template.json"},
  "origin": [0, 0, -14],
  "sourceSettings": {"agentRadius": 0.5, "agentClimb": 0.3}
})";

// Gives each test a content folder of its own holding the level template and one asset built from
// it, on top of the private mesh cache of the base class. Files belong to the fixture and last
// through RestartWorld(), while the store and its loaded assets belong to the world. A test that
// restarts therefore has to call UseContent() before it loads again.
class LevelDataTest : public NavigationTest {
protected:
    // The types are registered before anything is loaded, because the JSON names components and
    // assets by these strings and an unknown name makes a load fail.
    LevelDataTest() {
        RegisterPhysicsTypes();
        RegisterNavigationTypes();
        content::Types().Component<CreationCounter>("CreationCounter");
        Write("templates/Level.template.json", kLevelTemplate);
        Write("assets/LevelNav.asset.json", kLevelData);
        UseContent();
    }

    // Takes a path relative to the content root and makes its folders first, since the temporary
    // folder starts out empty. Tests call it again on the same path to replace a file between
    // loads.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(content_.File(path)).parent_path());
        WriteFile(content_.File(path), text);
    }
    // The root is set on the store of the current world, so it has to be set again after every
    // RestartWorld().
    void UseContent() { store().SetContentRoot(content_.path()); }
    // Asks the current world on each call instead of keeping a reference, so it is still right
    // after a restart.
    content::AssetStore& store() { return world().GetSystem<content::AssetStore>(); }

    /// How many files the mesh cache holds.
    static size_t CacheFileCount() {
        // With an error code the iterator does not throw when the folder is missing: it sets the
        // code and the loop ends at once. A cache that was never written thus counts as 0 files,
        // which is what the tests that expect no caching rely on.
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(NavMeshCache::Directory(), ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            ++n;
        }
        return n;
    }

    /// Builds the level's data as `bulwark bake-navigation` does (never through the cache) into
    /// "assets/Level.navdata", and writes "assets/Baked.asset.json" naming both the template and that file;
    /// then starts a fresh world on the content. Returns the baked data's bytes.
    std::string Bake() {
        // This mode is set on the world, so the restart below also drops it, and the test's own
        // load runs in whatever mode it chooses.
        NavigationLoading(world()).shipped = ShippedNavigationData::Rebuild;
        // The bytes are kept as a string of their own because the loaded data does not outlive the
        // restart. LevelNav names the same template, origin and settings as the Baked asset
        // written below, which is what lets the file pass as current for it.
        const std::string bytes = store().Load<NavMeshData>("assets/LevelNav.asset.json").ToBytes();
        Write("assets/Level.navdata", bytes);
        Write("assets/Baked.asset.json", BakedAsset(R"({"agentRadius": 0.5, "agentClimb": 0.3})"));
        RestartWorld();
        UseContent();
        return bytes;
    }
    // The settings are spliced in as a raw JSON object. Passing other values than the bake used,
    // such as a climb of 0.2 instead of 0.3, makes the asset disagree with a data file that has
    // not changed.
    static std::string BakedAsset(const std::string& settings) {
        return R"({"type": "NavMeshData", "sourceTemplate": {"asset": "templates/Level.template.json"},
                   "origin": [0, 0, -14], "dataFile": "assets/Level.navdata", "sourceSettings": )" +
               settings + "}";
    }

    /// The one file in the mesh cache.
    std::filesystem::path CacheFile() const {
        // Unlike CacheFileCount(), this iterator throws when the folder is missing, so call it
        // after a load that should have written the cache. A wrong number of files fails the test
        // but still returns: an empty path for none, or whichever file the folder lists first for
        // several.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(NavMeshCache::Directory())) {
            files.push_back(entry.path());
        }
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    // Held by the fixture and not by a world, so the files written here are still there after
    // RestartWorld().
    testing_support::TempDir content_;
};

TEST_F(LevelDataTest, LoadingBuildsTheTemplatesMeshWithoutBringingItToLife) {
    // Taken before the load, because reading the template makes a copy that must not leave objects
    // behind in the world.
    const size_t objectsBefore = world().AllObjects().size();
    NavMeshData& data = store().Load<NavMeshData>("assets/LevelNav.asset.json");
    EXPECT_FALSE(data.empty());
    EXPECT_FLOAT_EQ(data.settings().agentClimb, 0.3f);
    EXPECT_EQ(CreationCounter::count(), 0) << "no creation step of the template ran";
    EXPECT_EQ(world().AllObjects().size(), objectsBefore) << "the copy read for geometry is gone";
    // A creation step that was only put off until the next frame would show up after this one.
    StepFrames(1);
    EXPECT_EQ(CreationCounter::count(), 0);

    // Placed as the level code places it: the level at z, its data at z - 14.
    auto& level = store().Load<Template>("templates/Level.template.json");
    Instantiate(level, Vector3{0, 0, 100});
    // The template's centre goes to z = 100 and the data's origin is at -14 from it: 100 - 14 =
    // 86. With any other offset the mesh and the visible level would not line up.
    data.position = {0, 0, 86};
    Navigation::AddNavMeshData(data);

    NavMeshHit hit;
    // With the level at z = 100 the ground runs from 85 to 115 and the wall covers x from -4 to 4
    // around z = 100. So 92 is open floor, x = 6 lies in the gap between the wall's end at 4 and
    // the ground's edge at 7, and 118 is 3 units past the edge. The inactive crate is as wide and
    // long as the ground and 4 high, so the first check would fail if it had been read too.
    EXPECT_TRUE(Navigation::SamplePosition({0, 0, 92}, 0.3f, hit));
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, 100}, 0.3f, hit)) << "the wall stands on the level";
    EXPECT_TRUE(Navigation::SamplePosition({6, 0, 100}, 0.3f, hit)) << "the way round the wall is open";
    EXPECT_FALSE(Navigation::SamplePosition({0, 0, 118}, 0.3f, hit)) << "nothing beyond the ground";

    NavMeshAgent& agent = MakeAgent("Enemy", {0, 0, 92});
    agent.SetDestination({0, 0, 108});
    float widest = 0.0f;
    // The greatest sideways distance is recorded on every step, since the agent starts and ends at
    // x = 0 and its final position says nothing about the way it took. The wall is 8 wide, so a
    // path round either end has to pass |x| = 4.
    EXPECT_TRUE(StepUntil(20.0, [&] {
        widest = std::max(widest, std::fabs(agent.transform().position().x));
        return FlatDistance(agent.transform().position(), {0, 0, 108}) < 0.1f;
    }));
    EXPECT_GT(widest, 4.0f) << "the agent went round the wall's end";
}

TEST_F(LevelDataTest, ASecondLoadInANewWorldReadsTheCache) {
    NavMeshData& first = store().Load<NavMeshData>("assets/LevelNav.asset.json");
    EXPECT_FALSE(first.builtFromCache());
    // A copy, because the first data belongs to the world that RestartWorld() is about to end.
    const std::vector<uint8_t> built = first.tileData();
    const std::filesystem::path file = CacheFile();
    const auto writtenAt = std::filesystem::last_write_time(file);

    RestartWorld();
    UseContent();
    NavMeshData& second = store().Load<NavMeshData>("assets/LevelNav.asset.json");
    // Equal bytes alone would not prove a cache read, since a second build of the same level could
    // give them as well. The flag and the unchanged write time tell the two apart.
    EXPECT_TRUE(second.builtFromCache());
    EXPECT_EQ(second.tileData(), built);
    EXPECT_EQ(std::filesystem::last_write_time(file), writtenAt) << "the cache file was read, not rewritten";
    EXPECT_EQ(CacheFile(), file);
}

// One line naming the file at fault: the data asset, except when the template itself is bad, where the
// content layer names the template's file and place as it does for every reference to a bad file.
TEST_F(LevelDataTest, AMissingOrBadSourceIsOneLineNamingTheFileAtFault) {
    // The unknown component type makes the template itself unreadable, so the error has to point
    // into this file and not into the asset that refers to it.
    Write("templates/Broken.template.json", R"({"name": "Level", "components": [{"type": "NoSuchThing"}]})");
    // This template loads without complaint, but its only collider is a trigger, which gives no
    // floor, so the build comes out empty.
    Write("templates/Bare.template.json", R"({"name": "Level", "children": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "size": [10, 1, 10], "isTrigger": true}]}]})");
    // Here `file` is the path and JSON place that must take the blame, and `says` is the part of
    // the message that tells the reason. For an asset of the wrong kind that is the type found,
    // NavMeshData.
    const struct {
        const char* name;
        const char* source;
        const char* file;
        const char* says;
    } cases[] = {
        {"missing template", R"({"asset": "templates/Gone.template.json"})",
         "assets/Bad.asset.json: /sourceTemplate", "does not exist"},
        {"template that does not load", R"({"asset": "templates/Broken.template.json"})",
         "templates/Broken.template.json: /components/0/type", "NoSuchThing"},
        {"not a template", R"({"asset": "assets/LevelNav.asset.json"})",
         "assets/Bad.asset.json: /sourceTemplate", "NavMeshData"},
        {"nothing walkable", R"({"asset": "templates/Bare.template.json"})",
         "assets/Bad.asset.json: /sourceTemplate", "no navigation data from templates/Bare.template.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses this path. That works because a failed load leaves nothing in the
        // store under it, as the Find() check below confirms; otherwise the next case could get
        // the earlier result.
        Write("assets/Bad.asset.json",
              std::string(R"({"type": "NavMeshData", "sourceTemplate": )") + c.source + "}");
        // The template copy read for its geometry has to be gone after a failed load as well, so
        // the count is compared again after the exception.
        const size_t objectsBefore = world().AllObjects().size();
        try {
            store().Load<NavMeshData>("assets/Bad.asset.json");
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            const std::string line = e.what();
            EXPECT_NE(line.find(c.file), std::string::npos) << line;
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
        EXPECT_EQ(store().Find("assets/Bad.asset.json"), nullptr);
        EXPECT_EQ(world().AllObjects().size(), objectsBefore);
    }
}

// With neither a template nor a data file there is nothing to build, and that is no error: the
// load succeeds, the data is empty and the other fields are still read. Naming a source that
// yields nothing walkable does fail, as the test above shows.
TEST_F(LevelDataTest, DataWithoutASourceLoadsEmpty) {
    Write("assets/Plain.asset.json", R"({"type": "NavMeshData", "position": [0, 0, 5]})");
    NavMeshData& data = store().Load<NavMeshData>("assets/Plain.asset.json");
    EXPECT_TRUE(data.empty());
    EXPECT_FLOAT_EQ(data.position.z, 5.0f);
}

// Data built beforehand and shipped with the content: read instead of a build, and checked whole, since a
// damaged file would otherwise reach Detour as it stands.
TEST_F(LevelDataTest, AShippedDataFileIsReadInsteadOfABuild) {
    const NavMeshData& built = store().Load<NavMeshData>("assets/LevelNav.asset.json");
    Write("assets/Level.navmesh", built.ToBytes());
    // No template is named, so there is nothing to compare the file with or to build from, and the
    // mesh has to come out of the data file.
    Write("assets/Shipped.asset.json", R"({"type": "NavMeshData", "dataFile": "assets/Level.navmesh"})");
    NavMeshData& shipped = store().Load<NavMeshData>("assets/Shipped.asset.json");
    EXPECT_EQ(shipped.tileData(), built.tileData());
    // The asset gives no settings of its own, so the climb has to come from the file, which
    // carries the settings together with the tile.
    EXPECT_FLOAT_EQ(shipped.settings().agentClimb, 0.3f);
    Navigation::AddNavMeshData(shipped);
    NavMeshHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({6, 0, 14}, 0.3f, hit));
}

// Data baked beside its template is read as long as it was built from the template as it is now: nothing is
// built and nothing goes into the disk cache.
TEST_F(LevelDataTest, ShippedDataOfTheTemplateAsItIsNowIsReadWithoutABuild) {
    const std::string baked = Bake();
    EXPECT_EQ(CacheFileCount(), 0u) << "baking writes no cache";
    // Capturing starts after the bake, so only messages from the load under test are counted.
    testing_support::LogCapture log;
    NavMeshData& data = store().Load<NavMeshData>("assets/Baked.asset.json");
    EXPECT_TRUE(data.readFromDataFile());
    // Compares the whole saved form, settings included, and not just the tile.
    EXPECT_EQ(data.ToBytes(), baked);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(CacheFileCount(), 0u);
    EXPECT_EQ(CreationCounter::count(), 0);
    Navigation::AddNavMeshData(data);
    NavMeshHit hit;
    EXPECT_TRUE(Navigation::SamplePosition({6, 0, 14}, 0.3f, hit));
}

// A level changed since its data was baked (or never baked): where content is checked that is an error
// naming the data file, the level and the fix; a run says so once and builds the data as the level is now.
TEST_F(LevelDataTest, ShippedDataOfAnotherVersionOfTheLevelIsAnErrorWhenCheckedAndABuildWhenRun) {
    const std::string baked = Bake();
    // Each `change` spoils one thing in content that is otherwise current, and `says` must appear
    // both in the validation error and in the warning of the run.
    const struct {
        const char* name;
        std::function<void()> change;
        const char* says;
    } cases[] = {
        {"the wall moved",
         [&] {
             std::string level = kLevelTemplate;
             // The search text is 21 characters long and matches only the wall, because the ground
             // stands at [0, -0.5, 0]. The wall moves from z = 0 to z = 3, so the geometry differs
             // while the data file stays as baked.
             level.replace(level.find(R"("position": [0, 1, 0])"), 21, R"("position": [0, 1, 3])");
             Write("templates/Level.template.json", level);
         },
         "assets/Level.navdata: built from other geometry or settings than templates/Level.template.json "
         "has now; run bulwark bake-navigation"},
        {"other build settings",
         [&] { Write("assets/Baked.asset.json", BakedAsset(R"({"agentRadius": 0.5, "agentClimb": 0.2})")); },
         "built from other geometry or settings than templates/Level.template.json"},
        {"not baked yet", [&] { std::filesystem::remove(content_.File("assets/Level.navdata")); },
         "assets/Level.navdata: there is no such file; run bulwark bake-navigation"},
        {"damaged", [&] { Write("assets/Level.navdata", baked.substr(0, 100)); },
         "assets/Level.navdata: its header gives a tile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three files are restored before the change, since the cases overwrite or remove
        // them. Without this the moved wall of the first case would still be there in the second
        // and hide what that one tests.
        Write("templates/Level.template.json", kLevelTemplate);
        Write("assets/Level.navdata", baked);
        Write("assets/Baked.asset.json", BakedAsset(R"({"agentRadius": 0.5, "agentClimb": 0.3})"));
        c.change();

        RestartWorld();
        UseContent();
        // Has to be set on the new world before validating, because this mode is what turns stale
        // data into an error instead of a rebuild.
        NavigationLoading(world()).shipped = ShippedNavigationData::RequireCurrent;
        const std::vector<std::string> errors = content::ValidateContent(world());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("assets/Baked.asset.json: /dataFile: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];

        // Empties the cache so that the load below has to build and write. The last two cases
        // share the same level and settings, so a mesh cached in one could otherwise serve the
        // other, and the count of 1 would not show that this load wrote it.
        std::filesystem::remove_all(NavMeshCache::Directory());
        // The new world also goes back to the default mode, in which the same problem is a warning
        // followed by a build.
        RestartWorld();
        UseContent();
        testing_support::LogCapture log;
        NavMeshData& data = store().Load<NavMeshData>("assets/Baked.asset.json");
        EXPECT_FALSE(data.readFromDataFile());
        EXPECT_FALSE(data.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_EQ(CacheFileCount(), 1u) << "content being edited is what the cache is for";
    }
}

TEST_F(LevelDataTest, TheProjectCanTurnTheDiskCacheOff) {
    Write("assets/Navigation.asset.json", R"({"type": "NavigationSettings", "useDiskCache": false})");
    // Loading the settings asset is not enough: they take effect when applied to the world, and
    // that has to happen before the data is loaded.
    ApplyNavigationSettings(world(), store().Load<NavigationSettings>("assets/Navigation.asset.json"));
    NavMeshData& data = store().Load<NavMeshData>("assets/LevelNav.asset.json");
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(CacheFileCount(), 0u);

    // The settings asset is still in the content, but nothing applies it to the new world, so
    // caching is on again and the next load writes one file.
    RestartWorld();
    UseContent();
    EXPECT_TRUE(NavigationLoading(world()).useDiskCache) << "a new world starts with the default";
    store().Load<NavMeshData>("assets/LevelNav.asset.json");
    EXPECT_EQ(CacheFileCount(), 1u);
}

TEST_F(LevelDataTest, ABadShippedDataFileIsOneLineNamingItAndWhy) {
    const NavMeshData& built = store().Load<NavMeshData>("assets/LevelNav.asset.json");
    std::string damaged = built.ToBytes();
    // Adds one to the polygon count in the header and leaves the rest of the tile as it was. The
    // length is still right, so only a check of the counts against the tile can find the damage.
    navigation_test::TileBytes(damaged, built.tileData().size()).Header([](dtMeshHeader& h) {
        ++h.polyCount;
    });
    Write("assets/Damaged.navmesh", damaged);
    Write("assets/Short.navmesh", built.ToBytes().substr(0, 100));
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero below never comes to
    // an end. A loader that simply read them would hang the test instead of failing it, so both
    // must be refused by their kind. The device is reached through a symbolic link, so the kind
    // that counts is that of the link's target.
    ASSERT_EQ(mkfifo(content_.File("assets/Pipe.navmesh").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", content_.File("assets/Endless.navmesh"));
    const struct {
        const char* name;
        const char* fields;
        const char* says;
    } cases[] = {
        {"missing file", R"("dataFile": "assets/Gone.navmesh")",
         "assets/Gone.navmesh: there is no such file"},
        {"damaged tile", R"("dataFile": "assets/Damaged.navmesh")",
         "assets/Damaged.navmesh: the tile's counts"},
        {"cut short", R"("dataFile": "assets/Short.navmesh")",
         "assets/Short.navmesh: its header gives a tile"},
        {"a FIFO", R"("dataFile": "assets/Pipe.navmesh")", "assets/Pipe.navmesh: is a FIFO"},
        {"a device", R"("dataFile": "assets/Endless.navmesh")", "assets/Endless.navmesh: is a device"},
        {"outside the content", R"("dataFile": "../Level.navmesh")", "climbs out of the content root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("assets/Bad.asset.json", std::string(R"({"type": "NavMeshData", )") + c.fields + "}");
        try {
            store().Load<NavMeshData>("assets/Bad.asset.json");
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            const std::string line = e.what();
            // The asset and its field come first in the message and the data file with the reason
            // after them, so one line leads to both.
            EXPECT_NE(line.find("assets/Bad.asset.json: /dataFile: "), std::string::npos) << line;
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
        EXPECT_EQ(store().Find("assets/Bad.asset.json"), nullptr);
    }

    // `validate` reports it too, as the content layer reports every bad file.
    Write("assets/Bad.asset.json", R"({"type": "NavMeshData", "dataFile": "assets/Damaged.navmesh"})");
    RestartWorld();
    UseContent();
    // The other unusable files are still in the content folder, but no asset names them any more,
    // so a single error is expected.
    const std::vector<std::string> errors = content::ValidateContent(world());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("assets/Bad.asset.json: /dataFile: assets/Damaged.navmesh: the tile's counts"),
              std::string::npos)
        << errors[0];
}

}  // namespace
