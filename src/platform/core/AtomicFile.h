#pragma once
// Writing a file so that a reader never sees it half-written: the bytes go to
// a temporary file of this writer's own in the same folder, which is flushed
// to disk and then renamed over the target; the folder is flushed after the
// rename so that the new name survives a power cut too. Whatever fails, the
// temporary file is removed and no descriptor stays open.

#include <string>
#include <string_view>

namespace engine {

/// Writes `bytes` to `path` atomically, creating the folder if needed. Throws std::runtime_error naming the
/// path and the reason when the new contents could not be put in place; the old file, if any, is then left
/// as it was. A folder that cannot be flushed after the rename only logs a warning: the file is in place.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

/// The steps of an atomic write, in order.
enum class AtomicWriteStep { Create, Write, Flush, Rename, FlushFolder };

/// Test hook: from now on `step` of every atomic write fails with the errno value `error`, as the system
/// call would (an `error` of 0 ends it). One fault at a time.
void SetAtomicWriteFaultForTests(AtomicWriteStep step, int error);

}  // namespace engine
