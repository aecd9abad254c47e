/*
 * Turns one input into a single load: the selector byte is cut off and the remaining text goes to
 * the scene check or the asset store.
 */
#include "ContentFuzzInput.h"

#include <string>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/ContentValidation.h"

namespace bulwark_fuzz {

void LoadContentFuzzInput(engine::World& world, std::string_view input) {
    if (input.empty()) {
        return;
    }
    std::string_view text = input.substr(1);
    auto& store = world.GetSystem<engine::content::AssetStore>();
    // Unsigned, so the remainder can't be negative: byte 0xFF gives 255 % 3 = 0, a scene, where a
    // signed char would give -1 and reach the default.
    switch (static_cast<unsigned char>(input.front()) % 3) {
        case 0: {
            const std::string file = "fuzz/Input.scene.json";
            engine::content::CheckSceneDocument(world, engine::content::ParseJson(text, file), file);
            break;
        }
        case 1:
            store.LoadFromText("fuzz/Input.template.json", text);
            break;
        default:
            store.LoadFromText("fuzz/Input.asset.json", text);
            break;
    }
}

}  // namespace bulwark_fuzz
