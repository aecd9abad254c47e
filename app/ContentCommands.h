#pragma once
// The content commands of the `bulwark` executable. They expect every layer's
// Register...Types() to have run, so that all authored types are known. Their
// error lines start with "bulwark: ", as every error line of the executable does.

#include <string>
#include <vector>

#include "platform/content/ContentValidation.h"

namespace bulwark {

/// The files a content root must hold for the game to start: the first scene and the interface font.
const std::vector<engine::content::RequiredContent>& GameContentRequirements();

/// `bulwark validate [DIR]`: checks every *.scene.json, *.template.json and *.asset.json under
/// `contentDir` without running any creation step, and that the folder holds what the game needs to start.
/// Prints every problem of every bad file, one a line, on standard error; returns 0 when all is well,
/// 1 otherwise.
int RunValidate(const std::string& contentDir);

/// `bulwark bake-navigation [DIR]`: builds the navigation data of every NavMeshData asset under
/// `contentDir` that names both a source template and a `dataFile`, as a start would build it, and writes
/// it to that data file (only when its bytes changed), so that starts read it instead of building. Touches
/// no asset file and no navigation cache. Prints a line a data file on standard output and every problem on
/// standard error; returns 0 when every data file is written or up to date, 1 otherwise.
int RunBakeNavigation(const std::string& contentDir);

/// `bulwark new-asset MENU DIR`: writes "<default file name>.asset.json" into `dir` with the defaults of
/// the asset type whose menu path is `menuPath`. Returns 0 when written; 1 when the file exists or cannot
/// be written; 2 for an unknown menu path (a bad argument; the known ones are listed).
int RunNewAsset(const std::string& menuPath, const std::string& dir);

}  // namespace bulwark
