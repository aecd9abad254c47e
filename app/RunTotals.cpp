/*
 * Builds the closing text of a run from the world's frame count, game time and profile. A non-zero
 * status leaves out the frame line but not the profile table.
 */
#include "RunTotals.h"

#include <cstdio>

#include "platform/core/World.h"

namespace app {

std::string RunTotals(const engine::World& world, int status, bool profile, const std::string& profileNote) {
    std::string lines;
    if (status == 0) {
        const unsigned long long frames = world.frameCount();
        // snprintf cuts the text at 95 characters.
        char line[96];
        std::snprintf(line, sizeof line, "ran %llu frame%s (%.2f s of game time)\n", frames,
                      frames == 1 ? "" : "s", world.time());
        lines += line;
    }
    if (profile) {
        lines += world.profile().Table() + profileNote;
    }
    return lines;
}

}  // namespace app
