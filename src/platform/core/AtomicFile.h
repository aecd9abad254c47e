#pragma once
// Writing a file so that a reader never sees it half-written: the bytes go to
// a temporary file in the same folder, which is then renamed over the target.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Writes `bytes` to `path` atomically, creating the folder if needed. Throws std::runtime_error naming
/// the path when any step fails; the old file, if any, is then left as it was.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

/// Test hook: called between writing the temporary file and renaming it. A hook that throws leaves the
/// temporary file behind and the target untouched, as a crash at that moment would.
void SetBeforeRenameHookForTests(std::function<void(const std::string& tempPath)> hook);

}  // namespace engine
