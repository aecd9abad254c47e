#pragma once
// Tests that read the shipped content name its folder: BULWARK_CONTENT_DIR, set by the test build. The
// content layer has no root of its own, so nothing reads the checkout unless a test asks for it here.

#include "platform/content/AssetStore.h"
#include "platform/core/World.h"

namespace testing_support {

/// The shipped content folder of this checkout.
inline const char* ShippedContentDir() {
    return BULWARK_CONTENT_DIR;
}

/// Makes the shipped content folder the content root of `world`.
inline void UseShippedContent(engine::World& world) {
    world.GetSystem<engine::content::AssetStore>().SetContentRoot(ShippedContentDir());
}

}  // namespace testing_support
