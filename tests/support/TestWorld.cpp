/*
 * Gives each test its own world and data folder, and ties temporary folders and log sinks to
 * object lifetime. The folder outlives the world that uses it, since RestartWorld replaces only
 * the world.
 */
#include "support/TestWorld.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    // The sink keeps this object's address, so the destructor must remove it before lines_ goes
    // away.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
        lines_.push_back({level, text});
    });
}

LogCapture::~LogCapture() {
    engine::Log::RemoveSink(sink_);
}

int LogCapture::Count(engine::LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) {
        n += l.level == level ? 1 : 0;
    }
    return n;
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& l : lines_) {
        if (l.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

WorldTest::WorldTest() {
    RestartWorld();
}
WorldTest::~WorldTest() {
    world_.reset();
}

void WorldTest::RestartWorld() {
    // Assignment alone would build the new world while the old one still lived on the same folder.
    world_.reset();
    engine::WorldSettings settings;
    settings.dataDir = dataDir_.path();
    world_ = std::make_unique<engine::World>(settings);
}

void WorldTest::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_->Step(kFrame);
    }
}

void WorldTest::StepSeconds(double seconds) {
    // The small slack keeps rounding in the summed time from costing an extra frame: 0.5 s should
    // take 30 steps, not 31.
    double end = world_->time() + seconds - 1e-9;
    while (world_->time() < end) {
        world_->Step(kFrame);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testing_support
