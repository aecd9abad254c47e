#pragma once
// What the command checks and finds before a world exists: the content root,
// and the files and folders the run will write. Each check returns the reason
// for one error line, or an empty string when all is well.

#include <filesystem>
#include <string>

namespace app {

/// The running executable's path (from /proc/self/exe), or `argv0` made absolute when that is unavailable.
std::filesystem::path ExecutablePath(const char* argv0);

/// The content root used when --content is not given, found from the executable's folder: "content" beside
/// it (the build tree, a copied game), else the installed data folder (BULWARK_INSTALLED_CONTENT, relative
/// to the executable's folder). Empty when neither is a folder; `looked` then lists both places.
std::string FindContentRoot(const std::filesystem::path& executable, std::string* looked);

/// Why a run could not write the file `path`, or empty when it can: a folder there, a folder above it that
/// does not exist (created first when `createFolders`), no permission. The check leaves no file behind.
std::string CheckWritableFile(const std::string& path, bool createFolders);

}  // namespace app
