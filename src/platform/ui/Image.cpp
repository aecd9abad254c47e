#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A white disc of radius kMaskRadius pixels, edges anti-aliased: its four quarters are the corners of a
// rounded rectangle and its centre texel the solid middle (nine-slice).
constexpr int kMaskRadius = 32;

std::shared_ptr<const UiBitmap> RoundedMask() {
    static std::shared_ptr<const UiBitmap> mask = [] {
        auto bitmap = std::make_shared<UiBitmap>();
        const int size = kMaskRadius * 2;
        bitmap->width = size;
        bitmap->height = size;
        bitmap->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float dx = x + 0.5f - kMaskRadius;
                float dy = y + 0.5f - kMaskRadius;
                float coverage = std::clamp(kMaskRadius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                bitmap->Pixel(x, y)[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
            }
        }
        return bitmap;
    }();
    return mask;
}

}  // namespace

void Image::Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) {
    if (pixels.width <= 0 || pixels.height <= 0 || color.a <= 0) {
        return;
    }
    if (Sprite* s = sprite.get(); s && s->bitmap()) {
        out.push_back({pixels, {0, 0, 1, 1}, s->bitmap(), color});
        return;
    }
    float r = std::min({cornerRadius * scaleFactor, pixels.width * 0.5f, pixels.height * 0.5f});
    if (shape == ImageShape::Rectangle || r < 0.5f) {
        out.push_back({pixels, {0, 0, 1, 1}, nullptr, color});
        return;
    }
    // Nine slices: corners from the mask's quarters, edges and middle from its solid centre line.
    auto mask = RoundedMask();
    const float xs[4] = {pixels.x, pixels.x + r, pixels.x + pixels.width - r, pixels.x + pixels.width};
    const float ys[4] = {pixels.y, pixels.y + r, pixels.y + pixels.height - r, pixels.y + pixels.height};
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect cell(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            if (cell.width <= 0 || cell.height <= 0) {
                continue;
            }
            Rect uv(us[col], us[row], us[col + 1] - us[col], us[row + 1] - us[row]);
            out.push_back({cell, uv, mask, color});
        }
    }
}

}  // namespace engine
