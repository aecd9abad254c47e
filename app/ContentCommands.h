#pragma once
// The content commands of the `bulwark` executable. Both expect every layer's
// Register...Types() to have run, so that all authored types are known.

#include <string>

namespace bulwark {

/// `bulwark validate [DIR]`: checks every *.scene.json, *.template.json and *.asset.json under
/// `contentDir` without running any creation step. Prints one line per bad file on standard error;
/// returns 0 when all is well, 1 otherwise.
int RunValidate(const std::string& contentDir);

/// `bulwark new-asset MENU DIR`: writes "<default file name>.asset.json" into `dir` with the defaults of
/// the asset type whose menu path is `menuPath`. An unknown menu path (listing the known ones) or an
/// existing file is an error; returns 0 or 1.
int RunNewAsset(const std::string& menuPath, const std::string& dir);

}  // namespace bulwark
