// The game in a real window: an X server without a screen (Xvfb) and xdotool
// as the mouse. The game starts, the mouse clicks PLAY where the game's trace
// says the button is drawn, the character walks to its first stop, the mouse
// drags to aim, and the picture the game saves when it is closed shows that
// the menu went away. Skipped, with the reason, where Xvfb or xdotool is not
// installed (scripts/deps installs both).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "Executable.h"
#include "support/RunProgram.h"
#include "support/TestWorld.h"

extern char** environ;

namespace fs = std::filesystem;
using e2e::Quoted;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::RunResult;
using testing_support::TempDir;

namespace {

using Clock = std::chrono::steady_clock;

bool Installed(const std::string& program) {
    return RunProgram("command -v " + program + " >/dev/null 2>&1").status == 0;
}

// A program started in the background through the shell (`exec` keeps its pid).
pid_t Start(const std::string& commandLine, const std::string& log) {
    const std::string line = "exec " + commandLine + " >" + Quoted(log) + " 2>&1";
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        return -1;
    }
    return pid;
}

// Waits for `pid` to end, at most `seconds`; its exit status, or -1.
int Wait(pid_t pid, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A PNG's pixels, origin bottom-left like the game's pointer.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    static Picture Read(const std::string& path) {
        Picture p;
        int channels = 0;
        if (unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4)) {
            p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        return p;
    }
    Rgb At(int x, int y) const {
        const unsigned char* q = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return {q[0], q[1], q[2]};
    }
};

int Difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool"}) {
            if (!Installed(program)) {
                GTEST_SKIP() << program << " is not installed, so the game cannot be played in a window here "
                             << "(scripts/deps installs xvfb and xdotool)";
            }
        }
        // Xvfb takes the first free display number itself and says which (-displayfd), so that window tests
        // running side by side never share one.
        const std::string number = dir_.File("display.txt");
        xvfb_ = Start("Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp 3>" + Quoted(number),
                      dir_.File("xvfb.txt"));
        ASSERT_GT(xvfb_, 0);
        const auto until = Clock::now() + std::chrono::seconds(10);
        std::string said;
        while (said.find('\n') == std::string::npos && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            said = ReadFile(number);
        }
        ASSERT_NE(said.find('\n'), std::string::npos) << "Xvfb did not start:\n"
                                                      << ReadFile(dir_.File("xvfb.txt"));
        display_ = ":" + said.substr(0, said.find('\n'));
    }

    void TearDown() override {
        if (game_ > 0) {
            kill(game_, SIGKILL);
            waitpid(game_, nullptr, 0);
        }
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            Wait(xvfb_, 5);
        }
    }

    std::string Env() const { return "env DISPLAY=" + display_ + " " + e2e::OwnFolders(dir_); }
    RunResult Xdotool(const std::string& arguments) const {
        return RunProgram(Env() + "xdotool " + arguments);
    }

    // The last whole line of the game's trace, or null.
    nlohmann::json LastTraceLine() const {
        std::istringstream lines(ReadFile(trace_));
        nlohmann::json last;
        for (std::string line; std::getline(lines, line);) {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (parsed.is_object()) {
                last = std::move(parsed);
            }
        }
        return last;
    }
    // Waits (at most `seconds`) for a trace line that `wanted` accepts.
    template <class F>
    nlohmann::json WaitForTrace(double seconds, F wanted) const {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            nlohmann::json line = LastTraceLine();
            if (line.is_object() && wanted(line)) {
                return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }

    TempDir dir_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t game_ = -1;
    std::string trace_ = dir_.File("trace.jsonl");
};

std::optional<nlohmann::json> ButtonCaptioned(const nlohmann::json& line, const std::string& caption) {
    for (const auto& b : line["buttons"]) {
        if (b["caption"] == caption) {
            return b;
        }
    }
    return std::nullopt;
}

TEST_F(WindowTest, ClickingPlayAndDraggingTurnsTheCharacterInAWindow) {
    const std::string shot = dir_.File("window.png");
    game_ = Start(Env() + BULWARK_EXE + " --content " + Quoted(BULWARK_CONTENT_DIR) + " --data-dir " +
                      Quoted(dir_.File("data")) + " --seed 3 --trace " + Quoted(trace_) + " --screenshot " +
                      Quoted(shot),
                  dir_.File("game.txt"));
    ASSERT_GT(game_, 0);

    // The menu with its PLAY button, as the game drew it.
    nlohmann::json menu = WaitForTrace(60, [](const nlohmann::json& l) {
        return l["phase"] == "menu" && ButtonCaptioned(l, "PLAY").has_value();
    });
    ASSERT_TRUE(menu.is_object()) << "no menu with PLAY:\n" << ReadFile(dir_.File("game.txt"));
    RunResult window = Xdotool("search --sync --onlyvisible --name '^Bulwark$'");
    ASSERT_EQ(window.status, 0) << window.output;
    const std::string id = window.output.substr(0, window.output.find('\n'));
    // The game stands still while its window has no focus, and Xvfb runs no window manager to give it.
    ASSERT_EQ(Xdotool("windowfocus --sync " + id).status, 0);
    const auto rect = (*ButtonCaptioned(menu, "PLAY"))["rect"];
    const int viewHeight = 960;
    const int x = static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
    const int y = viewHeight - static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2);
    ASSERT_EQ(
        Xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1")
            .status,
        0);

    // The character walks to its first stop; there the mouse drags to the right.
    nlohmann::json standing =
        WaitForTrace(90, [](const nlohmann::json& l) { return l["phase"] == "standing"; });
    ASSERT_TRUE(standing.is_object()) << "the character never stood at a stop after PLAY:\n"
                                      << LastTraceLine().dump();
    const double before = standing["heading"].get<double>();
    std::string drag = "mousemove --window " + id + " 200 620 mousedown 1";
    for (int step = 1; step <= 12; ++step) {
        drag += " sleep 0.03 mousemove --window " + id + " " + std::to_string(200 + step * 8) + " 620";
    }
    drag += " sleep 0.2 mouseup 1";
    ASSERT_EQ(Xdotool(drag).status, 0);
    auto turnedFrom = [before](const nlohmann::json& l) {
        return l["heading"].is_number()
                   ? std::fabs(std::remainder(l["heading"].get<double>() - before, 360.0))
                   : 0.0;
    };
    nlohmann::json turned = WaitForTrace(10, [&](const nlohmann::json& l) { return turnedFrom(l) > 15.0; });
    EXPECT_TRUE(turned.is_object())
        << "a drag of 96 pixels (about 64 degrees, within the aim limit) left the "
           "character at "
        << LastTraceLine()["heading"] << " from " << before;

    // Closing the window ends the run; the picture it saves shows play, not the menu.
    kill(game_, SIGTERM);
    const int status = Wait(game_, 30);
    game_ = -1;
    testing_support::ExpectNoSanitizerReport(ReadFile(dir_.File("game.txt")), "the game in the window");
    ASSERT_EQ(status, 0) << ReadFile(dir_.File("game.txt"));
    RunResult menuShot = e2e::RunBulwarkIn(
        dir_, "--headless --frames 30 --content " + Quoted(BULWARK_CONTENT_DIR) + " --data-dir " +
                  Quoted(dir_.File("menu-data")) + " --screenshot " + Quoted(dir_.File("menu.png")));
    ASSERT_EQ(menuShot.status, 0) << menuShot.output;
    Picture played = Picture::Read(shot);
    Picture atMenu = Picture::Read(dir_.File("menu.png"));
    ASSERT_EQ(played.width, 540);
    ASSERT_EQ(atMenu.width, 540);
    int changed = 0;
    int samples = 0;
    for (int sx = static_cast<int>(rect[0].get<double>()) + 4;
         sx < rect[0].get<double>() + rect[2].get<double>() - 4; sx += 6) {
        for (int sy = static_cast<int>(rect[1].get<double>()) + 4;
             sy < rect[1].get<double>() + rect[3].get<double>() - 4; sy += 6) {
            ++samples;
            changed += Difference(played.At(sx, sy), atMenu.At(sx, sy)) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, samples / 2)
        << "where PLAY was drawn, the window's last picture still looks like the menu";
}

TEST_F(WindowTest, AWindowSaysWhenItsFirstFrameIsOnScreenAndLooksForSoundOnlyAfterIt) {
    // bench/game/window_start times launches by this line; the audio device, slow to find, comes after it.
    game_ = Start(Env() + BULWARK_EXE + " --content " + Quoted(BULWARK_CONTENT_DIR) + " --data-dir " +
                      Quoted(dir_.File("data")) + " --frames 1 --verbose",
                  dir_.File("game.txt"));
    ASSERT_GT(game_, 0);
    const int status = Wait(game_, 60);
    game_ = -1;
    const std::string output = ReadFile(dir_.File("game.txt"));
    ASSERT_EQ(status, 0) << output;
    const std::string said = "[detail] first frame on screen ";
    const size_t firstFrame = output.find(said);
    ASSERT_NE(firstFrame, std::string::npos) << output;
    EXPECT_NE(output.find(" ms after the start", firstFrame), std::string::npos) << output;
    EXPECT_EQ(output.find(said, firstFrame + said.size()), std::string::npos) << "said once:\n" << output;
    // Without a sound card the search for one leaves a line; with one, nothing. Either way not before.
    const size_t sound = output.find("no sound (");
    if (sound != std::string::npos) {
        EXPECT_GT(sound, firstFrame) << output;
    }
}

}  // namespace
