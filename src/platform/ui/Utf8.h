#pragma once
// UTF-8 decoding for text drawing.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// The code points of UTF-8 text; a malformed sequence yields U+FFFD and decoding resumes at the next byte.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
