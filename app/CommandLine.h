#pragma once
// The `bulwark` command line: options and sub-commands, parsed without side effects.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AutoplayMode.h"
#include "GameWorld.h"
#include "platform/core/Log.h"
#include "platform/render/Quality.h"

namespace app {

struct Options {
    enum class Command { Play, Validate, BakeNavigation, NewAsset, Playtest, Map, Help, Version };
    Command command = Command::Play;

    bool headless = false;
    /// The least important log lines shown: Warning with --quiet (the summary of the run stays), Detail with
    /// --verbose (how the run was set up, too).
    engine::LogLevel logLevel = engine::LogLevel::Info;
    bool profile = false;                         ///< print the frame profile's table at the end
    bool overlay = false;                         ///< show the frame-time overlay from the start
    std::optional<AutoplayMode> autoplay;         ///< none: nobody plays but the window's mouse or touch
    std::optional<engine::QualityLevel> quality;  ///< none: the stored preference, else the default
    std::optional<int> levels;      ///< stop at the end of the frame of this many level outcomes
    std::optional<int64_t> frames;  ///< stop after this many frames
    std::optional<uint32_t> seed;
    std::string startLevel;  ///< --level: the level to start at (number or name); empty: the saved progress
    std::string dataDir;
    std::string contentDir;
    std::string eventsFile;
    std::string traceFile;
    std::string replayFile;
    std::string screenshotFile;
    int width = 540;
    int height = 960;
    /// The command as it was invoked (argv[0]), so that hints name a command that runs; not an option.
    std::string invokedAs = "bulwark";

    // validate [DIR]; bake-navigation [DIR]; new-asset MENU DIR; playtest [DIR]; map LEVEL FILE.png [DIR]
    std::string commandDir;
    std::string menuPath;
    std::string mapLevel;
    std::string mapFile;
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
/// The text of `bulwark --help`, also shown in the README's command section.
const char* UsageText();

/// The game world a run of these options plays in: headless runs are repeatable without a seed, a window
/// (or the page) draws a fresh one.
GameWorldOptions WorldOptionsFor(const Options& options);
/// The line of `bulwark --version`: "bulwark" and the build's version.
std::string VersionText();

}  // namespace app
