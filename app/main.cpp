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
    const bool needsContent = options.command == app::Options::Command::Play ? options.contentDir.empty()
                              : options.command == app::Options::Command::Validate
                                  ? options.commandDir.empty()
                                  : false;
    if (needsContent) {
        std::string looked;
        std::string root = app::FindContentRoot(app::ExecutablePath(argv[0]), &looked);
        if (root.empty()) {
            std::fprintf(stderr, "bulwark: no content folder at %s; give one with --content DIR\n",
                         looked.c_str());
            return 1;
        }
        (options.command == app::Options::Command::Play ? options.contentDir : options.commandDir) = root;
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
