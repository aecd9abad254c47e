// Runs the bulwark executable headless for 30 frames, lets it write its screenshot, reads the PNG back and
// looks at known places: the red box in the middle of the view, sky in the top corners, grass below.
//
// The boot scene always loads "Game Scene", so each run uses a copy of the shipped content (through
// --content) whose "Game Scene" is the drawing demo with its interface; everything else is the shipped
// content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Executable.h"
#include "e2e/Picture.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using e2e::Picture;
using e2e::Quoted;
using e2e::Rgb;
using testing_support::ReadFile;
using testing_support::RunBulwark;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class DemoScreenshotTest : public ::testing::Test {
protected:
    DemoScreenshotTest() {
        CopyContent();
        WriteFile(content_ + "/scenes/Game Scene.scene.json", R"({"objects": [
  {"name": "LevelDataManager", "components": [{"type": "LevelDataManager"}]},
  {"template": "templates/Demo.template.json"},
  {"template": "templates/Rig Demo.template.json"},
  {"template": "templates/Demo Interface.template.json"}
]})");
    }

    void CopyContent() {
        if (fs::exists(content_)) {
            return;
        }
        fs::copy(BULWARK_CONTENT_DIR, content_, fs::copy_options::recursive);
    }
    std::string HeadlessRun(const std::string& extraArguments = {}) {
        return "--headless --frames 30 --seed 7 --screenshot " + Quoted(screenshot_) + " --data-dir " +
               Quoted(dir_.File("data")) + " --content " + Quoted(content_) + extraArguments;
    }

    TempDir dir_;
    std::string content_ = dir_.File("content");
    std::string screenshot_ = dir_.File("shots/out.png");
};

TEST_F(DemoScreenshotTest, HeadlessRunDrawsTheDemoWithTheRedBoxAtTheCentre) {
    fs::create_directories(fs::path(screenshot_).parent_path());
    RunResult run = RunBulwark(HeadlessRun());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ran 30 frames"), std::string::npos) << run.output;

    Picture shot = Picture::Read(screenshot_);
    ASSERT_EQ(shot.width, 540) << "no readable PNG at " << screenshot_;
    ASSERT_EQ(shot.height, 960);

    // The red box stands at the camera's focus.
    for (auto [x, y] : {std::pair{270, 480}, std::pair{250, 460}, std::pair{290, 500}}) {
        Rgb c = shot.At(x, y);
        EXPECT_GT(c.r, 150) << "red box at " << x << "," << y << ": " << c;
        EXPECT_LT(c.g, c.r / 2) << c;
        EXPECT_LT(c.b, c.r / 2) << c;
    }
    // The sky fills both top corners: blue above everything else.
    for (int x : {4, 535}) {
        Rgb c = shot.At(x, 955);
        EXPECT_GT(c.b, 150) << "sky at " << x << ": " << c;
        EXPECT_GT(c.b, c.r) << c;
        EXPECT_GE(c.b, c.g) << c;
    }
    // Grass in the lower corners, in front of the camera.
    for (int x : {4, 535}) {
        Rgb c = shot.At(x, 40);
        EXPECT_GT(c.g, c.r) << "grass at " << x << ": " << c;
        EXPECT_GT(c.g, c.b) << c;
    }
    // The interface: the title's yellow letters near the top, the green button near the bottom.
    int yellow = 0;
    for (int x = 100; x < 440; ++x) {
        Rgb c = shot.At(x, 850);
        yellow += (c.r > 200 && c.g > 160 && c.b < 90) ? 1 : 0;
    }
    EXPECT_GT(yellow, 20) << "no title letters along y = 850";
    Rgb button = shot.At(150, 150);
    EXPECT_GT(button.g, 120) << "button " << button;
    EXPECT_LT(button.r, 80) << button;
    EXPECT_LT(button.b, 120) << button;
}

TEST_F(DemoScreenshotTest, AReplayedClickOnTheButtonRunsItsAuthoredCalls) {
    // The button's calls change its caption from "PLAY" to the wider "PLAYING": white letters appear
    // on the button where "PLAY" leaves it green.
    auto captionInk = [](const Picture& p) {
        int ink = 0;
        for (int x = 172; x < 205; ++x) {
            for (int y = 130; y < 170; ++y) {
                Rgb c = p.At(x, y);
                ink += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
            }
        }
        return ink;
    };
    fs::create_directories(fs::path(screenshot_).parent_path());
    ASSERT_EQ(RunBulwark(HeadlessRun()).status, 0);
    int before = captionInk(Picture::Read(screenshot_));

    std::string replay = dir_.File("click.jsonl");
    WriteFile(replay,
              "{\"frame\":5,\"type\":\"down\",\"x\":270,\"y\":150}\n"
              "{\"frame\":8,\"type\":\"up\",\"x\":270,\"y\":150}\n");
    RunResult clicked = RunBulwark(HeadlessRun(" --replay " + Quoted(replay)));
    ASSERT_EQ(clicked.status, 0) << clicked.output;
    int after = captionInk(Picture::Read(screenshot_));
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 20);

    // The same click as fractions of the view plays at twice the size: the button and its new caption scale.
    WriteFile(replay,
              "{\"frame\":5,\"type\":\"down\",\"view\":[0.5,0.84375]}\n"
              "{\"frame\":8,\"type\":\"up\",\"view\":[0.5,0.84375]}\n");
    RunResult large = RunBulwark(HeadlessRun(" --size 1080x1920 --replay " + Quoted(replay)));
    ASSERT_EQ(large.status, 0) << large.output;
    Picture big = Picture::Read(screenshot_);
    ASSERT_EQ(big.width, 1080);
    Picture halved;  // every other pixel, to look at the same places as at 540x960
    halved.width = 540;
    halved.height = 960;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) {
            size_t from = (static_cast<size_t>(y * 2) * 1080 + static_cast<size_t>(x * 2)) * 4;
            halved.rgba.insert(halved.rgba.end(), big.rgba.begin() + static_cast<long>(from),
                               big.rgba.begin() + static_cast<long>(from) + 4);
        }
    }
    EXPECT_GT(captionInk(halved), 20);

    WriteFile(replay, "{\"frame\":5,\"type\":\"press\",\"x\":270,\"y\":150}\n");
    RunResult bad = RunBulwark(HeadlessRun(" --replay " + Quoted(replay)));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("click.jsonl:1:"), std::string::npos) << bad.output;
}

TEST_F(DemoScreenshotTest, AnUnwritableScreenshotOrBadContentFailWithOneLine) {
    // A screenshot into a folder that does not exist: refused before the first frame, with the reason.
    RunResult unwritable = RunBulwark(HeadlessRun());
    EXPECT_EQ(unwritable.status, 2) << unwritable.output;
    EXPECT_EQ(unwritable.output,
              "bulwark: --screenshot " + screenshot_ + ": cannot be written: No such file or directory\n");

    // A demo material with a shading kind that does not exist: the game refuses to start half-loaded.
    WriteFile(content_ + "/assets/materials/Red.asset.json",
              R"({"type": "Material", "color": [1, 0, 0, 1], "shading": "Shiny"})");
    fs::create_directories(fs::path(screenshot_).parent_path());
    RunResult bad = RunBulwark(HeadlessRun());
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_NE(bad.output.find("Red.asset.json: /shading: unknown value 'Shiny'"), std::string::npos)
        << bad.output;
    EXPECT_FALSE(fs::exists(screenshot_)) << "no picture of a game that did not start";
}

}  // namespace
