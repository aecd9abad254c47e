// bulwark: the game, its headless runner and its content tools.

#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ContentCommands.h"
#include "Game.h"
#include "Registration.h"
#include "Startup.h"

namespace {

// Options that parse but whose feature has not been built yet.
std::string Unsupported(const app::Options& o) {
    if (o.autoplay) {
        return "--autoplay";
    }
    if (o.levels) {
        return "--levels";
    }
    if (!o.traceFile.empty()) {
        return "--trace";
    }
    return {};
}

}  // namespace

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
    if (std::string missing = Unsupported(options); !missing.empty()) {
        std::fprintf(stderr, "bulwark: %s is not available in this build yet\n", missing.c_str());
        return 2;
    }
    // The content travels with the executable: beside it, or in the installed data folder.
    std::string* contentRoot = nullptr;  // where this command keeps its content root, if it reads content
    if (options.command == app::Options::Command::Play) {
        contentRoot = &options.contentDir;
    } else if (options.command == app::Options::Command::Validate) {
        contentRoot = &options.commandDir;
    }
    if (contentRoot && contentRoot->empty()) {
        std::string looked;
        *contentRoot = app::FindContentRoot(app::ExecutablePath(argv[0]), &looked);
        if (contentRoot->empty()) {
            std::fprintf(stderr, "bulwark: no content folder at %s; give one with --content DIR\n",
                         looked.c_str());
            return 1;
        }
    }
    if (options.command == app::Options::Command::Validate) {
        bulwark::RegisterAllTypes();
        return bulwark::RunValidate(options.commandDir);
    }
    if (options.command == app::Options::Command::NewAsset) {
        bulwark::RegisterAllTypes();
        return bulwark::RunNewAsset(options.menuPath, options.commandDir);
    }
    return app::RunGame(options);
}
