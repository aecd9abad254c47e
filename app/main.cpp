// bulwark: the game, its headless runner and its content tools.

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "ContentCommands.h"
#include "Game.h"
#include "LevelMap.h"
#include "LevelRun.h"
#include "Playtest.h"
#include "Registration.h"
#include "Startup.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

// Parses the command line, then runs the one command it names and returns that command's status as
// the exit code. Parse errors, help and version return first, before the log level is set. For the
// commands that read content, an empty content folder is then filled in, so that each later branch
// can take its folder from the options as settled. Each tool command returns from its own branch,
// so only Play reaches the end, where a run from a chosen level swaps the data folder before the
// game starts.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "bulwark: %s\n", parsed.error.c_str());
        return 2;
    }
    app::Options options = parsed.options;
    if (options.command == app::Options::Command::Help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    if (options.command == app::Options::Command::Version) {
        std::printf("%s\n", app::VersionText().c_str());
        return 0;
    }
    engine::Log::SetConsoleLevel(options.logLevel);
    options.invokedAs = argc > 0 ? argv[0] : "bulwark";
    // The content travels with the executable: beside it, or in the installed data folder.
    using Command = app::Options::Command;
    // Points into `options` itself, so a folder written through it is the one the branches below
    // read. It stays null for NewAsset, whose `commandDir` is passed on as given.
    std::string* contentRoot = nullptr;  // where this command keeps its content root, if it reads content
    if (options.command == Command::Play) {
        contentRoot = &options.contentDir;
    } else if (options.command == Command::Validate || options.command == Command::BakeNavigation ||
               options.command == Command::Playtest || options.command == Command::Map) {
        contentRoot = &options.commandDir;
    }
    // A folder given by the user is kept as it is; only an empty one is searched for.
    if (contentRoot && contentRoot->empty()) {
        std::string looked;
        *contentRoot = app::FindContentRoot(app::ExecutablePath(argv[0]), &looked);
        if (contentRoot->empty()) {
            std::fprintf(stderr, "bulwark: no content folder at %s; give one with --content DIR\n",
                         looked.c_str());
            return 1;
        }
    }
    if (options.command == Command::Playtest) {
        app::PlaytestOptions playtest;
        playtest.executable = app::ExecutablePath(argv[0]).string();
        playtest.contentDir = options.commandDir;
        // `hardware_concurrency` may return 0 when the count is unknown, which the clamp turns
        // into one job; 16 threads give 4.
        playtest.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        return app::RunPlaytest(playtest, stdout);
    }
    if (options.command == Command::Map) {
        return app::RunLevelMap(options.commandDir, options.mapLevel, options.mapFile);
    }
    if (options.command == Command::Validate) {
        bulwark::RegisterAllTypes();
        return bulwark::RunValidate(options.commandDir);
    }
    if (options.command == Command::BakeNavigation) {
        bulwark::RegisterAllTypes();
        return bulwark::RunBakeNavigation(options.commandDir);
    }
    if (options.command == Command::NewAsset) {
        bulwark::RegisterAllTypes();
        return bulwark::RunNewAsset(options.menuPath, options.commandDir);
    }
    // A run from one level plays in a folder of its own, so the player's progress stays as it was.
    app::LevelRunFolder levelRun;
    if (!options.startLevel.empty()) {
        // Taken before `dataDir` is redirected below, since both `Prepare` and the closing message
        // need the player's own folder.
        const std::string playerData =
            options.dataDir.empty() ? engine::Application::DefaultDataPath() : options.dataDir;
        bool unknownLevel = false;
        if (std::string error =
                levelRun.Prepare(options.contentDir, options.startLevel, playerData, &unknownLevel);
            !error.empty()) {
            std::fprintf(stderr, "bulwark: %s\n", error.c_str());
            // An unknown level exits with 2, as a command line that does not parse does; other
            // failures to prepare exit with 1.
            return unknownLevel ? 2 : 1;
        }
        options.dataDir = levelRun.path();
        const int status = app::RunGame(options);
        std::printf(
            "the run from level %s kept its progress in a folder of its own, now removed; the saved "
            "progress in %s is as it was\n",
            options.startLevel.c_str(), playerData.c_str());
        return status;
    }
    return app::RunGame(options);
}
