#pragma once
// A shared data asset (event channel, level content, tween step, material,
// navigation data, settings). The content layer loads each asset file once and
// owns the instance; scenes and components refer to it with Ref<T>.

#include <string>

#include "platform/core/Object.h"

namespace engine {

class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override = default;

    /// The asset's file, relative to the content root ("assets/events/Play.asset.json"); empty for an
    /// asset made in code.
    const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

    /// Called once after the asset's fields have been read from its file.
    virtual void OnLoaded() {}

private:
    std::string assetPath_;
};

}  // namespace engine
