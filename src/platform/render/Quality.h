#pragma once
// How much drawing work a frame may take: the named quality levels and what each one sets. The level
// belongs to the player or the device, never to a scene; the app picks one and gives its settings to the
// render world (RenderWorld::quality) and to whoever makes the framebuffer (multisampling).

#include <string_view>

#include "platform/core/Asset.h"

namespace engine {

/// The named quality levels, from the cheapest to the finest.
enum class QualityLevel {
    Low = 0,     ///< small hard-edged shadows, no multisampling
    Medium = 1,  ///< the default: soft shadows; keeps a 1080x1920 frame within budget on a software renderer
    High = 2,    ///< large soft shadows, 4x multisampling
};

/// The settings of one quality level. The content registration refuses authored values outside the
/// ranges below.
struct RenderQuality {
    /// Shadow map edge in texels, kLeastShadowMapSize..kMostShadowMapSize (a scene's shadowMapSize may ask
    /// for less).
    int shadowMapSize = 1024;
    /// Four filtered shadow samples a pixel (soft edges) instead of one.
    bool softShadows = false;
    /// Samples per pixel of the window or offscreen picture: 0 for no multisampling, else
    /// kLeastSamples..kMostSamples. The drawing layer does not make the framebuffer: whoever makes it (the
    /// app's display) reads this.
    int samples = 0;

    static constexpr int kLeastShadowMapSize = 256;
    static constexpr int kMostShadowMapSize = 4096;
    static constexpr int kLeastSamples = 2;
    static constexpr int kMostSamples = 8;
};

/// The level the game starts with unless told otherwise.
inline constexpr QualityLevel kDefaultQualityLevel = QualityLevel::Medium;

/// The settings of a named level.
RenderQuality QualityPreset(QualityLevel level);
/// "low", "medium" or "high" (any case); false for anything else, `out` untouched.
bool ParseQualityLevel(std::string_view name, QualityLevel& out);
/// "low", "medium" or "high".
const char* QualityLevelName(QualityLevel level);

/// The project's quality levels: what each one sets, authored as a content asset that the project file
/// names ("quality"). Made in code, it holds QualityPreset's values.
class QualitySettings : public Asset {
public:
    RenderQuality low = QualityPreset(QualityLevel::Low);
    RenderQuality medium = QualityPreset(QualityLevel::Medium);
    RenderQuality high = QualityPreset(QualityLevel::High);

    /// The settings of `level`.
    const RenderQuality& Preset(QualityLevel level) const;
};

}  // namespace engine
