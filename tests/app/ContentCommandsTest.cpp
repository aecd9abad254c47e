/*
 * Runs the new-asset, validate and bake-navigation commands in process on temporary content roots,
 * and compares their exit status, their text on the standard streams and the files they leave.
 * Most of the tests first have MakeGameRoot write a root that validates without a message, then
 * add or spoil something in it and expect the exact lines for that fault. Validate captures
 * standard error around the command, so its result holds what the command wrote and nothing
 * printed before it. The navigation cache has a folder apart from the content root, which keeps it
 * out of what is validated.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ContentCommands.h"
#include "Registration.h"
#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshCache.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::content;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace fs = std::filesystem;

namespace {

// An asset type with a number, a list and a reference. The initial values matter: new-asset writes
// them out, and a test compares them as 2.5, [1, 2] and null.
class Tuning : public Asset {
public:
    float speed = 2.5f;
    std::vector<int> steps{1, 2};
    // Left unset, the reference is written as null.
    Ref<Tuning> fallback;
};

// GoogleTest makes a new fixture object for each test, so the registration below runs again and
// both folders are new every time.
class CommandsTest : public ::testing::Test {
protected:
    // cacheDir_ is declared further down but is already built here, since members are constructed
    // before the constructor's body runs.
    CommandsTest() {
        // The commands may build navigation data (validate, bake-navigation); its cache stays in the test's
        // own folder, never the user's.
        engine::NavMeshCache::SetDirectory(cacheDir_.File("navmesh"));
        // The first name is the "type" value in the JSON, the second is the menu path that
        // RunNewAsset takes, and the third is the stem of the new file: "New Tuning" becomes "New
        // Tuning.asset.json".
        Types()
            .Asset<Tuning>("Tuning", "Game/Tuning", "New Tuning")
            .Field("speed", &Tuning::speed)
            .Field("steps", &Tuning::steps)
            .Field("fallback", &Tuning::fallback);
    }
    /// Makes `dir` a content root the game could start from (an empty first scene, the game's font, a
    /// project file naming its physics settings).
    static void MakeGameRoot(const TempDir& dir) {
        bulwark::RegisterAllTypes();  // the project's settings are of the game's types
        // Makes the parent folders and not the files, which are written below. The font's folder
        // has to exist first, because copy_file does not create folders.
        for (const RequiredContent& r : bulwark::GameContentRequirements()) {
            fs::create_directories(fs::path(dir.File(r.path)).parent_path());
        }
        WriteFile(dir.File("scenes/Boot.scene.json"), R"({"objects": []})");
        // This has to be a real font, since validate reads its tables and reports one that is
        // empty or cut short. copy_file fails when the target exists, so MakeGameRoot can run once
        // per folder.
        fs::copy_file(testing_support::ShippedFont(), dir.File("fonts/DejaVuSans.ttf"));
        // All four keys are present because validate also reports a missing one; tests that
        // replace this file must keep the keys they do not mean to spoil.
        WriteFile(dir.File("project.json"),
                  R"({"physics": "Physics.asset.json", "quality": "Quality.asset.json",
                      "navigation": "Navigation.asset.json", "time": "Time.asset.json"})");
        // Naming just the type is enough: fields left out of a settings file keep their defaults,
        // and those defaults validate.
        WriteFile(dir.File("Physics.asset.json"), R"({"type": "PhysicsSettings"})");
        WriteFile(dir.File("Quality.asset.json"), R"({"type": "QualitySettings"})");
        WriteFile(dir.File("Navigation.asset.json"), R"({"type": "NavigationSettings"})");
        WriteFile(dir.File("Time.asset.json"), R"({"type": "TimeSettings"})");
    }
    /// Runs `validate DIR` and returns what it wrote on standard error.
    static std::string Validate(const std::string& dir, int expectedStatus) {
        testing::internal::CaptureStderr();
        // EXPECT carries on after a wrong status, so the capture begun above is still closed below
        // and the next capture can start.
        EXPECT_EQ(bulwark::RunValidate(dir), expectedStatus) << dir;
        return testing::internal::GetCapturedStderr();
    }
    // Kept apart from dir_, which one test expects to be empty after a refused command.
    TempDir cacheDir_;
    TempDir dir_;
};

TEST_F(CommandsTest, NewAssetWritesDefaultsThatValidate) {
    MakeGameRoot(dir_);
    std::string assets = dir_.File("assets/tuning");
    // The test does not create assets/tuning, so the command has to. ASSERT stops here on failure,
    // as there would be no file to read.
    ASSERT_EQ(bulwark::RunNewAsset("Game/Tuning", assets), 0);
    std::string text = ReadFile(assets + "/New Tuning.asset.json");
    // Both sides are parsed, so spacing and line breaks in the written file do not matter, while a
    // missing or extra field does.
    EXPECT_EQ(Json::parse(text),
              Json::parse(R"({"type": "Tuning", "speed": 2.5, "steps": [1, 2], "fallback": null})"));
    EXPECT_EQ(Validate(dir_.path(), 0), "");

    testing::internal::CaptureStderr();
    // The second run aims at the same folder and so at the same file name. It gives 1, whereas an
    // unknown menu path gives 2.
    EXPECT_EQ(bulwark::RunNewAsset("Game/Tuning", assets), 1);  // never overwrites
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
}

// Walks the type registry instead of a fixed list, so a newly registered asset type with a menu
// path is covered without a change here.
TEST_F(CommandsTest, EveryMenuPathOfTheGameWritesAnAssetThatValidates) {
    bulwark::RegisterAllTypes();
    int menus = 0;
    for (const TypeInfo* type : Types().All()) {
        // Skips what new-asset is not meant to make: types that are not assets, assets without a
        // menu path and those without a maker function.
        if (type->kind != TypeKind::Asset || type->menuPath.empty() || !type->makeAsset) {
            continue;
        }
        SCOPED_TRACE(type->menuPath);
        ++menus;
        // A new root for each type keeps the assets apart, so a message from validate belongs to
        // the type named in the trace.
        TempDir root;
        MakeGameRoot(root);
        // A failed ASSERT ends the whole test, not just this round, while the EXPECT below lets
        // the loop go on to the next type.
        ASSERT_EQ(bulwark::RunNewAsset(type->menuPath, root.File("assets/new")), 0);
        EXPECT_EQ(Validate(root.path(), 0), "");
    }
    // A lower bound guards against a loop that skips everything and passes without checking, yet
    // leaves room for more menu paths.
    EXPECT_GE(menus, 17);  // the game's own menu paths, and this file's "Game/Tuning"
}

TEST_F(CommandsTest, AnUnknownMenuPathIsABadArgumentListingTheKnownOnes) {
    testing::internal::CaptureStderr();
    // The path has one "n" too many. A bad argument gives status 2, apart from the 1 of a command
    // that failed at its work.
    EXPECT_EQ(bulwark::RunNewAsset("Game/Tunning", dir_.path()), 2);
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" check. The list after "known: " depends on the registered types and is not compared
    // whole.
    EXPECT_EQ(err.rfind("bulwark: new-asset: unknown asset menu path \"Game/Tunning\"; known: ", 0), 0u)
        << err;
    EXPECT_NE(err.find("\"Game/Tuning\""), std::string::npos) << err;
    // A refused path must leave nothing behind, not even a folder.
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(CommandsTest, ValidateListsEveryProblemWithTheFileAndLocation) {
    MakeGameRoot(dir_);
    // Holds three faults beside one good element. Locations count from 0, so the good 1 is
    // /steps/0 and the faults are at /steps/1 and /steps/2. Reading goes on after a fault, so one
    // run tells all three.
    WriteFile(dir_.File("a.asset.json"), R"({"type": "Tuning", "steps": [1, "two", 3.5], "sped": 1})");
    EXPECT_EQ(Validate(dir_.path(), 1),
              "bulwark: " + dir_.File("a.asset.json") +
                  ": /steps/1: expected a whole number, got a string\n" +
                  "bulwark: " + dir_.File("a.asset.json") + ": /steps/2: expected a whole number, got 3.5\n" +
                  "bulwark: " + dir_.File("a.asset.json") + ": /sped: unknown field 'sped' of Tuning\n");
}

TEST_F(CommandsTest, ValidateReportsEveryProblemOfTheProjectFileAtItsKey) {
    MakeGameRoot(dir_);
    // This asset is good in itself. The fault is that the "physics" key below names it, so the
    // message belongs to project.json and not to this file.
    WriteFile(dir_.File("Play.asset.json"), R"({"type": "GameEvent"})");
    WriteFile(dir_.File("project.json"), R"({"physics": "Play.asset.json", "gravity": [0, -9.81, 0],
                                              "quality": "Quality.asset.json",
                                              "navigation": "Navigation.asset.json", "time": "Time.asset.json"})");
    const std::string project = "bulwark: " + dir_.File("project.json");
    // The unknown key is told before the wrong type, although "physics" stands first in the file.
    // The whole text is compared, so this order is part of what is tested.
    EXPECT_EQ(
        Validate(dir_.path(), 1),
        project + ": /gravity: unknown project setting; known: physics, quality, navigation, time\n" +
            project +
            ": /physics: Play.asset.json is a GameEvent, not an asset of type PhysicsSettings (the layer "
            "matrix and gravity)\n");

    // With the project file gone, the single line shows a whole example with all four keys instead
    // of one line per missing key.
    fs::remove(dir_.File("project.json"));
    EXPECT_EQ(
        Validate(dir_.path(), 1),
        project +
            ": missing: the content root names its project settings here, as in "
            "{\"physics\":\"<path of a PhysicsSettings asset>\",\"quality\":\"<path of a QualitySettings "
            "asset>\",\"navigation\":\"<path of a NavigationSettings asset>\",\"time\":\"<path of a "
            "TimeSettings asset>\"}\n");
}

// Baking writes the data file of every navigation asset that names one beside its template, leaves alone the
// assets that name none, names each asset whose data cannot be built, and rewrites nothing that is current.
TEST_F(CommandsTest, BakeNavigationWritesEachNamedDataFileAndNamesTheAssetsThatCannotBeBuilt) {
    MakeGameRoot(dir_);
    fs::create_directories(dir_.File("templates"));
    fs::create_directories(dir_.File("assets"));
    // One box collider is enough ground for navigation data to be built from this template.
    WriteFile(dir_.File("templates/Level.template.json"), R"({"name": "Level", "children": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}]})");
    // `more` goes in before the closing brace, so it is either empty or begins with a comma;
    // otherwise the asset would not be valid JSON.
    auto navAsset = [](const std::string& level, const std::string& more) {
        return R"({"type": "NavMeshData", "sourceTemplate": {"asset": "templates/)" + level + R"("})" + more +
               "}";
    };
    WriteFile(dir_.File("assets/Good.asset.json"),
              navAsset("Level.template.json", R"(, "dataFile": "assets/nav/Good.navdata")"));
    // Names a template that is never written, so its data cannot be built, but its dataFile still
    // makes it count as one to bake.
    WriteFile(dir_.File("assets/Bad.asset.json"),
              navAsset("Gone.template.json", R"(, "dataFile": "assets/nav/Bad.navdata")"));
    // Has no dataFile, so baking passes over it: it is in no count and gives no message, though
    // its template exists.
    WriteFile(dir_.File("assets/Unshipped.asset.json"), navAsset("Level.template.json", ""));
    // Returns the standard output and hands the errors back through the pointer. Both captures are
    // closed on every call, which the second bake needs before it can start its own.
    auto bake = [&](int expectedStatus, std::string* errors) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(bulwark::RunBakeNavigation(dir_.path()), expectedStatus);
        *errors = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    };

    std::string errors;
    // One asset that fails makes the status 1, but the others are still baked, as the checks on
    // Good.navdata show.
    std::string out = bake(1, &errors);
    EXPECT_NE(out.find("assets/nav/Good.navdata: written ("), std::string::npos) << out;
    // The 2 are Good and Bad, the assets that name a data file: one written and one failed.
    EXPECT_NE(out.find(dir_.path() + ": 2 navigation data files, 1 written, 1 failed\n"), std::string::npos)
        << out;
    EXPECT_NE(errors.find("bulwark: " + dir_.File("assets/Bad.asset.json") + ": /sourceTemplate"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Gone.template.json"), std::string::npos) << errors;
    // Counting line ends proves that the bad asset gives one line and that nothing else is
    // reported.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(fs::is_regular_file(dir_.File("assets/nav/Good.navdata")));
    // A failed bake must not leave an empty or partial data file.
    EXPECT_FALSE(fs::exists(dir_.File("assets/nav/Bad.navdata")));

    // Without the bad asset the second run can end with status 0, and Good is the one data file
    // left to count.
    fs::remove(dir_.File("assets/Bad.asset.json"));
    // Taken before the second bake and compared after it, so that a rewrite with the same bytes
    // would show too.
    const auto writtenAt = fs::last_write_time(dir_.File("assets/nav/Good.navdata"));
    out = bake(0, &errors);
    // The summary has no "failed" part when nothing failed, so the text differs from the first run
    // in more than its numbers.
    EXPECT_EQ(out, "assets/nav/Good.navdata: up to date\n" + dir_.path() +
                       ": 1 navigation data files, 0 written\n");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(fs::last_write_time(dir_.File("assets/nav/Good.navdata")), writtenAt);
    // The asset without a dataFile is still there, so this also shows that validate does not count
    // it as a fault.
    EXPECT_EQ(Validate(dir_.path(), 0), "");
}

TEST_F(CommandsTest, ValidateTellsEachFaultOfTheTimeSettingsInOneLine) {
    // The keys common to all cases, without braces. What a case adds is empty or begins with a
    // comma, so the two joined between braces are valid JSON.
    const std::string game = R"("physics": "Physics.asset.json", "quality": "Quality.asset.json",
                                   "navigation": "Navigation.asset.json")";
    struct Case {
        const char* name;
        std::string project;  ///< the project file's keys besides physics, quality and navigation
        std::string time;     ///< Time.asset.json
        std::string line;     ///< what validate says, after "bulwark: <content root>/"
    };
    // In the last case both values are within their own ranges (0.05 is at most 0.1, and 0.02 at
    // most 1), so it is the comparison 0.02 < 0.05 that fails. That fault lies between two fields,
    // and its line has no JSON location.
    const Case cases[] = {
        {"not named", "", R"({"type": "TimeSettings"})",
         "project.json: /time: missing: it names an asset of type TimeSettings (the fixed physics step)"},
        {"an asset of another type", R"(, "time": "Quality.asset.json")", R"({"type": "TimeSettings"})",
         "project.json: /time: Quality.asset.json is a QualitySettings, not an asset of type TimeSettings "
         "(the "
         "fixed physics step)"},
        {"a step that is not a number", R"(, "time": "Time.asset.json")",
         R"({"type": "TimeSettings", "fixedDeltaTime": "fast"})",
         "Time.asset.json: /fixedDeltaTime: expected a number, got a string"},
        {"no step", R"(, "time": "Time.asset.json")", R"({"type": "TimeSettings", "fixedDeltaTime": 0})",
         "Time.asset.json: /fixedDeltaTime: the value 0 is below the least allowed, 0.001"},
        {"a step too long", R"(, "time": "Time.asset.json")",
         R"({"type": "TimeSettings", "fixedDeltaTime": 0.5})",
         "Time.asset.json: /fixedDeltaTime: the value 0.5 is above the most allowed, 0.1"},
        {"a catch-up limit too long", R"(, "time": "Time.asset.json")",
         R"({"type": "TimeSettings", "maximumDeltaTime": 3})",
         "Time.asset.json: /maximumDeltaTime: the value 3 is above the most allowed, 1"},
        {"a catch-up limit shorter than a step", R"(, "time": "Time.asset.json")",
         R"({"type": "TimeSettings", "fixedDeltaTime": 0.05, "maximumDeltaTime": 0.02})",
         "Time.asset.json: maximumDeltaTime (0.02 s) is shorter than one physics step (fixedDeltaTime 0.05 "
         "s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a root of its own, so nothing spoiled by one case reaches the next.
        TempDir root;
        MakeGameRoot(root);
        WriteFile(root.File("project.json"), "{" + game + c.project + "}");
        WriteFile(root.File("Time.asset.json"), c.time);
        // The expected line begins with a file name, so File() on the whole text puts the root in
        // front of it. Comparing the full output also proves that there is one line and no more.
        EXPECT_EQ(Validate(root.path(), 1), "bulwark: " + root.File(c.line) + "\n");
    }
    // The extremes of each range are good values.
    TempDir root;
    MakeGameRoot(root);
    WriteFile(root.File("Time.asset.json"),
              R"({"type": "TimeSettings", "fixedDeltaTime": 0.1, "maximumDeltaTime": 1})");
    EXPECT_EQ(Validate(root.path(), 0), "");
    // Both values are the least allowed and also equal: a limit of exactly one step is accepted,
    // and just a shorter one is refused.
    WriteFile(root.File("Time.asset.json"),
              R"({"type": "TimeSettings", "fixedDeltaTime": 0.001, "maximumDeltaTime": 0.001})");
    EXPECT_EQ(Validate(root.path(), 0), "");
}

TEST_F(CommandsTest, ValidateTellsEachFaultOfTheQualityLevelsAtItsValue) {
    struct Case {
        const char* level;
        const char* field;
        int value;
        std::string line;  ///< what validate says, "" when the value is good
    };
    // 0 is allowed for samples while 1 is not, so the allowed values have a gap. The cases try 1
    // inside it, -2 below it and 16 above the range.
    const Case cases[] = {
        {"low", "shadowMapSize", 255, "the value 255 is below the least allowed, 256"},
        {"high", "shadowMapSize", 8192, "the value 8192 is above the most allowed, 4096"},
        {"medium", "samples", 1, "the value 1 is neither 0 nor from 2 to 8"},
        {"high", "samples", 16, "the value 16 is neither 0 nor from 2 to 8"},
        {"low", "samples", -2, "the value -2 is neither 0 nor from 2 to 8"},
        // The ends of each range are good values.
        {"low", "shadowMapSize", 256, ""},
        {"high", "shadowMapSize", 4096, ""},
        {"low", "samples", 0, ""},
        {"medium", "samples", 2, ""},
        {"high", "samples", 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + "." + c.field + " = " + std::to_string(c.value));
        TempDir root;
        MakeGameRoot(root);
        // The first case gives {"type": "QualitySettings", "low": {"shadowMapSize": 255}}. Levels
        // and fields left out are no fault, so a message can come from the one value alone.
        WriteFile(root.File("Quality.asset.json"), R"({"type": "QualitySettings", ")" + std::string(c.level) +
                                                       R"(": {")" + c.field +
                                                       "\": " + std::to_string(c.value) + "}}");
        const std::string at = "Quality.asset.json: /" + std::string(c.level) + "/" + c.field + ": ";
        // An empty line stands for a good value, which means status 0 and no output at all.
        EXPECT_EQ(Validate(root.path(), c.line.empty() ? 0 : 1),
                  c.line.empty() ? "" : "bulwark: " + root.File(at + c.line) + "\n");
    }
    // Every fault of the file is told, each at its value.
    TempDir root;
    MakeGameRoot(root);
    // One fault in each of two levels: stopping at the first would lose the line about "high".
    WriteFile(root.File("Quality.asset.json"),
              R"({"type": "QualitySettings", "low": {"shadowMapSize": 100}, "high": {"samples": 1}})");
    const std::string file = "bulwark: " + root.File("Quality.asset.json");
    EXPECT_EQ(Validate(root.path(), 1),
              file + ": /low/shadowMapSize: the value 100 is below the least allowed, 256\n" + file +
                  ": /high/samples: the value 1 is neither 0 nor from 2 to 8\n");
}

TEST_F(CommandsTest, ASoundFileMissingOrNotASoundIsOneLineAtItsClip) {
    bulwark::RegisterAllTypes();
    MakeGameRoot(dir_);
    fs::create_directories(dir_.File("assets/audio"));
    fs::create_directories(dir_.File("audio"));
    WriteFile(dir_.File("assets/audio/Missing.asset.json"),
              R"({"type": "AudioClip", "file": "audio/none.wav"})");
    // The name ends in .wav but the bytes are text, so the check has to look at the content and
    // not at the extension.
    WriteFile(dir_.File("audio/notes.wav"), "these are not samples");
    WriteFile(dir_.File("assets/audio/Notes.asset.json"),
              R"({"type": "AudioClip", "file": "audio/notes.wav"})");
    // The first scene plays both: each problem is told once, at the clip.
    WriteFile(dir_.File("scenes/Boot.scene.json"), R"({"objects": [{"name": "Speaker", "components": [
        {"type": "Sound", "clip": {"asset": "assets/audio/Missing.asset.json"}, "playOnStart": true},
        {"type": "MusicPlayer", "clip": {"asset": "assets/audio/Notes.asset.json"}}]}]})");
    // The lines stand at the clip's "file" key and give the sound's path with the content root in
    // front, not as the clip spells it.
    EXPECT_EQ(Validate(dir_.path(), 1),
              "bulwark: " + dir_.File("assets/audio/Missing.asset.json") + ": /file: the sound file " +
                  dir_.File("audio/none.wav") + " does not exist\n" +
                  "bulwark: " + dir_.File("assets/audio/Notes.asset.json") + ": /file: the sound file " +
                  dir_.File("audio/notes.wav") + " is neither a WAV nor an Ogg Vorbis file\n");
}

TEST_F(CommandsTest, AFontOrPictureThatCannotBeUsedIsOneLineNamingTheFile) {
    bulwark::RegisterAllTypes();
    MakeGameRoot(dir_);
    const std::string font = dir_.File("fonts/DejaVuSans.ttf");
    // The game's font, empty and cut short: a font the game would fail on at its first drawn frame.
    struct Case {
        std::uintmax_t size;
        std::string line;
    };
    // The order matters, as both cases shrink the same file: 300000 bytes first, then 0. The other
    // way round, resize_file would grow an empty file with zero bytes, which is not a font cut
    // short.
    for (const Case& c : {Case{300000, font + ": the font file is cut short: its \"glyf\" table ends at byte "
                                              "614156, past the end of the file (300000 bytes)"},
                          Case{0, font + ": the font file is empty"}}) {
        fs::resize_file(font, c.size);
        EXPECT_EQ(Validate(dir_.path(), 1), "bulwark: " + c.line + "\n");
    }
    // A picture whose header declares more pixels than the game reads, refused before it is decoded.
    fs::remove(font);
    // The spoiled font was removed first because copy_file does not overwrite. Without a good font
    // here, its line would join the picture's in the output.
    fs::copy_file(testing_support::ShippedFont(), font);
    fs::create_directories(dir_.File("sprites"));
    fs::create_directories(dir_.File("assets"));
    fs::copy_file(std::string(BULWARK_CONTENT_DIR) +
                      "/../fuzz/regressions/picture_fuzz/"
                      "16000-by-16000-declared-in-the-header.png",
                  dir_.File("sprites/Huge.png"));
    WriteFile(dir_.File("assets/Huge.asset.json"), R"({"type": "Sprite", "file": "sprites/Huge.png"})");
    // The line stands at the asset's "file" key and names the picture as well; 16000 is over the
    // 4096 allowed on a side.
    EXPECT_EQ(Validate(dir_.path(), 1), "bulwark: " + dir_.File("assets/Huge.asset.json") +
                                            ": /file: " + dir_.File("sprites/Huge.png") +
                                            ": the picture is 16000x16000 pixels, larger than the 4096x4096 "
                                            "allowed\n");
}

TEST_F(CommandsTest, AFolderWithoutWhatTheGameNeedsIsNotValid) {
    // An empty folder, the file system's root and a process folder hold no content: one line each, and
    // nothing below them is read.
    for (const std::string& folder : {dir_.path(), std::string("/"), std::string("/proc/self")}) {
        // Two things are missing but share one line, and the exact comparison shows that no file
        // below the folder adds another.
        EXPECT_EQ(Validate(folder, 1),
                  "bulwark: " + folder +
                      ": not a content folder: it has no scenes/Boot.scene.json (the scene the game starts "
                      "with), no fonts/DejaVuSans.ttf (the font of the interface)\n");
    }
    // A folder with only some of it says what is missing, and is checked.
    WriteFile(dir_.File("broken.asset.json"), "{");
    // With the scene in place the folder passes for a content root, so validate goes on to read
    // its files and finds the broken one.
    fs::create_directories(dir_.File("scenes"));
    WriteFile(dir_.File("scenes/Boot.scene.json"), R"({"objects": []})");
    std::string err = Validate(dir_.path(), 1);
    EXPECT_EQ(err.rfind("bulwark: " + dir_.path() +
                            ": missing fonts/DejaVuSans.ttf (the font of the interface)\nbulwark: " +
                            dir_.File("broken.asset.json") + ": line 1, column 2: malformed JSON",
                        0),
              0u)
        << err;
}

TEST_F(CommandsTest, LinksThatLoopOrLeadNowhereAreOneLineEach) {
    MakeGameRoot(dir_);
    // A relative link target is read from the link's own folder, so "." is the content root itself
    // and the next two links point at themselves.
    fs::create_symlink(".", dir_.File("again"));                          // a folder loop: not followed
    fs::create_symlink("self", dir_.File("self"));                        // loops, not content: ignored
    fs::create_symlink("Loop.asset.json", dir_.File("Loop.asset.json"));  // loops, named as content
    EXPECT_EQ(Validate(dir_.path(), 1), "bulwark: " + dir_.File("Loop.asset.json") +
                                            ": the link leads nowhere (Too many levels of symbolic links)\n");

    // Here the content root is itself a looping link, which fails as a whole and not as one entry
    // inside a root.
    fs::create_symlink("loop", dir_.File("loop"));
    EXPECT_EQ(Validate(dir_.File("loop"), 1),
              "bulwark: " + dir_.File("loop") +
                  ": the content folder cannot be read (Too many levels of symbolic links)\n");
    // The path exists but is a plain file, which has a message of its own.
    EXPECT_EQ(Validate(dir_.File("scenes/Boot.scene.json"), 1),
              "bulwark: " + dir_.File("scenes/Boot.scene.json") + ": not a folder\n");
}

TEST_F(CommandsTest, AnUnreadableFolderIsOneLine) {
    MakeGameRoot(dir_);
    fs::create_directories(dir_.File("assets/locked"));
    // Broken on purpose: if the folder could be read after all, this file would give a different
    // line and the pattern below would not match.
    WriteFile(dir_.File("assets/locked/x.asset.json"), "{");
    chmod(dir_.File("assets/locked").c_str(), 0);
    // The child may run as another user, who must be able to enter and list the root to reach the
    // locked folder.
    chmod(dir_.path().c_str(), 0755);
    // The superuser reads every folder, so the check runs as an ordinary user in a child process.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                // The group is given up before the user, because a process that is no longer the
                // superuser may not change its group. 99 is not the status expected below, so
                // failing to change user fails the test.
                std::exit(99);
            }
            std::exit(bulwark::RunValidate(dir_.path()));
        },
        testing::ExitedWithCode(1),
        "^bulwark: [^\n]*/assets/locked: the folder cannot be read \\(Permission denied\\)\n$");
    // Gives the rights back, since an ordinary user cannot delete what is inside a folder of mode
    // 0.
    chmod(dir_.File("assets/locked").c_str(), 0755);
}

}  // namespace
