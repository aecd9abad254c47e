#pragma once
// Outlines of glyphs: a glyph's coverage grown outwards by a round brush, drawn
// under the glyph itself in the outline colour.

#include <vector>

namespace engine {

/// Grows the coverage bitmap `coverage` (`width` x `height`, one byte a pixel) by `radius` pixels: each
/// pixel takes the highest coverage within that distance.
void DilateCoverage(std::vector<unsigned char>& coverage, int width, int height, int radius);

}  // namespace engine
