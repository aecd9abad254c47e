#pragma once
// A picture for interface images, read from a PNG file into a CPU bitmap.

#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/ui/DrawList.h"

namespace engine {

class Sprite : public Asset {
public:
    /// The PNG file, relative to the content root (authored).
    std::string file;

    /// Reads a PNG file (8-bit grey, grey+alpha, RGB or RGBA). Throws std::runtime_error naming the file
    /// and the reason when it cannot be read.
    void LoadPng(const std::string& path);
    /// Uses an existing bitmap (made in code).
    void SetBitmap(std::shared_ptr<UiBitmap> bitmap) { bitmap_ = std::move(bitmap); }

    /// The pixels, or nullptr before anything was loaded.
    const std::shared_ptr<UiBitmap>& bitmap() const { return bitmap_; }
    int width() const { return bitmap_ ? bitmap_->width : 0; }
    int height() const { return bitmap_ ? bitmap_->height : 0; }

private:
    std::shared_ptr<UiBitmap> bitmap_;
};

}  // namespace engine
