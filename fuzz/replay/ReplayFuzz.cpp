// Fuzz target: the text of a replay file. The reader either throws a
// ReplayError naming the file and the line, or gives events in frame order
// with positions that every view size turns into finite pixels.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/input/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ReplayEvent> events;
    try {
        events = engine::ParseReplay(text, "fuzz.jsonl");
    } catch (const engine::ReplayError& e) {
        FUZZ_CHECK(std::string_view(e.what()).substr(0, 11) == "fuzz.jsonl:");
        return 0;
    }
    uint64_t frame = 1;
    for (const engine::ReplayEvent& e : events) {
        FUZZ_CHECK(e.frame >= frame);
        frame = e.frame;
        for (engine::Vector2 view : {engine::Vector2(540, 960), engine::Vector2(8192, 16)}) {
            engine::Vector2 at = e.At(view).position;
            FUZZ_CHECK(std::isfinite(at.x) && std::isfinite(at.y));
            if (e.inViewFractions) {
                FUZZ_CHECK(at.x >= 0 && at.x <= view.x && at.y >= 0 && at.y <= view.y);
            }
        }
    }
    return 0;
}
