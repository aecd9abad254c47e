#pragma once
// `bulwark map LEVEL FILE.png`: a top-down picture of one level for its
// author. The level's template is placed in a world of its own (nothing runs)
// and drawn from above: the ground and props flat-shaded in their material
// colours, the navigation mesh, the path with its stops and other triggers,
// the packs with their detection circles and members, the fail zones, the
// finish, mirrors and boxes, and the player's start.

#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace app {

/// One key of the map's legend: what a colour marks.
struct MapKey {
    std::string name;
    engine::Color color;
};
/// The legend under every map picture, in the order drawn.
std::vector<MapKey> MapLegend();

/// Draws level `level` (its number in the playtest table, or its level content's name) of the game
/// scene under `contentDir` into `pngPath`. Returns the exit status: 0 written, 1 with one error line on
/// stderr (an unknown level, content that cannot be loaded, a file that cannot be written).
int RunLevelMap(const std::string& contentDir, const std::string& level, const std::string& pngPath);

}  // namespace app
