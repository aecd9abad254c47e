/*
 * Dilates by brute force: each pixel scans a square of side 2r + 1, so the work grows with the
 * square of the radius.
 */
#include "platform/ui/GlyphOutline.h"

#include <algorithm>
#include <cstddef>

namespace engine {

void DilateCoverage(std::vector<unsigned char>& coverage, int bw, int bh, int r) {
    if (r <= 0) {
        return;
    }
    // A second buffer is needed because reading already grown pixels would spread coverage beyond
    // r.
    std::vector<unsigned char> grown(coverage.size(), 0);
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            unsigned char best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx;
                    int sy = y + dy;
                    // With r = 2, offset (1, 1) counts (2 <= 4) but (2, 1) does not (5 > 4).
                    if (dx * dx + dy * dy <= r * r && sx >= 0 && sy >= 0 && sx < bw && sy < bh) {
                        best = std::max(best, coverage[static_cast<size_t>(sy) * bw + sx]);
                    }
                }
            }
            grown[static_cast<size_t>(y) * bw + x] = best;
        }
    }
    coverage.swap(grown);
}

}  // namespace engine
