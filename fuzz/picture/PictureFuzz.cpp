// Fuzz target: the bytes of a picture file (PNG; anything else is refused). The decoder either
// refuses them with one error naming the file, or gives a picture within the
// size limit whose pixels fill it exactly.

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto texture = engine::Texture2D::DecodeBytes(data, size, "fuzz.png", &error);
    if (!texture) {
        FUZZ_CHECK(error.rfind("fuzz.png: ", 0) == 0 && error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(texture->width() > 0 && texture->width() <= engine::Texture2D::kMaxPictureSide);
    FUZZ_CHECK(texture->height() > 0 && texture->height() <= engine::Texture2D::kMaxPictureSide);
    FUZZ_CHECK(texture->pixels().size() == static_cast<size_t>(texture->width()) * texture->height() * 4);
    return 0;
}
