#pragma once
// Reading authored files safely: content paths that stay inside the content root, a size cap read before
// anything else, only regular files, and JSON parsed with limits, so that a hostile or broken file is one
// ContentError line and never a crash, a hang or a flood of memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/content/ContentError.h"
#include "platform/content/ReadContext.h"

namespace engine::content {

/// Content files larger than this are refused before they are read (16 MiB).
inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;
/// JSON nested deeper than this is refused while it is parsed (objects and lists count one level each).
inline constexpr size_t kMaxJsonDepth = 1024;

/// What is wrong with a content path (relative to the content root, with "/" between folders), or "" when
/// it is fine. Absolute paths and paths that climb out of the root ("../") are refused.
std::string ContentPathProblem(std::string_view relativePath);

/// Parses JSON text. Malformed JSON is a ContentError at its line and column; a number beyond the range
/// of a double (1e999), a key that appears twice in one object, and nesting deeper than kMaxJsonDepth are
/// ContentErrors at their JSON location.
Json ParseJson(std::string_view text, const std::string& file);
/// Reads and parses a file of at most kMaxContentFileBytes. A missing or unreadable file, a folder, a
/// device or a pipe is a ContentError.
Json ReadJsonFile(const std::string& path);

}  // namespace engine::content
