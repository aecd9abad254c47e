#include "platform/render/Quality.h"

#include <cctype>
#include <string>

#include "platform/content/ContentError.h"

namespace engine {

RenderQuality QualityPreset(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low:
            return {512, false, 0};
        case QualityLevel::Medium:
            return {1024, true, 0};
        case QualityLevel::High:
            return {2048, true, 4};
    }
    return {};
}

bool ParseQualityLevel(std::string_view name, QualityLevel& out) {
    std::string lower;
    for (char c : name) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High}) {
        if (lower == QualityLevelName(level)) {
            out = level;
            return true;
        }
    }
    return false;
}

const char* QualityLevelName(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low:
            return "low";
        case QualityLevel::Medium:
            return "medium";
        case QualityLevel::High:
            return "high";
    }
    return "medium";
}

const RenderQuality& QualitySettings::Preset(QualityLevel level) const {
    switch (level) {
        case QualityLevel::Low:
            return low;
        case QualityLevel::High:
            return high;
        case QualityLevel::Medium:
            break;
    }
    return medium;
}

void QualitySettings::OnLoaded() {
    for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High}) {
        const RenderQuality& q = Preset(level);
        const std::string at = std::string("/") + QualityLevelName(level);
        if (q.shadowMapSize < 256 || q.shadowMapSize > 4096) {
            throw content::ContentError(
                assetPath(), at + "/shadowMapSize",
                "a shadow map edge is 256 to 4096 texels, not " + std::to_string(q.shadowMapSize));
        }
        if (q.samples != 0 && (q.samples < 2 || q.samples > 8)) {
            throw content::ContentError(
                assetPath(), at + "/samples",
                "samples per pixel are 0 (no multisampling) or 2 to 8, not " + std::to_string(q.samples));
        }
    }
}

}  // namespace engine
