/*
 * Maps each quality level to its built-in settings and its name, and a name back to its level;
 * parsing compares with QualityLevelName, so the spellings live in one switch.
 */
#include "platform/render/Quality.h"

#include <cctype>
#include <string>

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
    // Reached only by a value outside the enum; gives the member defaults: 1024 texels, one shadow
    // sample, no multisampling.
    return {};
}

bool ParseQualityLevel(std::string_view name, QualityLevel& out) {
    std::string lower;
    for (char c : name) {
        // The cast matters: std::tolower is undefined for negative values other than EOF, and a
        // plain char may be negative.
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

}  // namespace engine
