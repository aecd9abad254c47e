#pragma once
// Shared test helpers: a world in a fresh temporary data folder, stepped with
// the headless frame time, and a capture of log lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace testing_support {

inline constexpr float kFrame = 1.0f / 60.0f;

/// A unique, empty folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Collects every log line written while it exists.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    int Count(engine::LogLevel level) const;
    bool Contains(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    int sink_ = 0;
    std::vector<Line> lines_;
};

/// Fixture base: a fresh world per test, in its own data folder.
class WorldTest : public ::testing::Test {
protected:
    WorldTest();
    ~WorldTest() override;

    engine::World& world() { return *world_; }
    /// Steps `frames` frames of 1/60 s.
    void StepFrames(int frames);
    /// Steps whole frames until at least `seconds` of game time have passed.
    void StepSeconds(double seconds);
    /// Steps one frame at a time until `done()` holds or `seconds` have passed; returns whether it held.
    template <class F>
    bool StepUntil(double seconds, F&& done) {
        const double end = world().time() + seconds;
        while (world().time() < end) {
            StepFrames(1);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    /// Destroys the world and makes a new one on the same data folder (a restart of the game).
    void RestartWorld();

    TempDir dataDir_;
    std::unique_ptr<engine::World> world_;
};

/// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace testing_support
