// Fuzz target: the text of "level.dat". The reader either refuses the text with
// a reason or gives a record in range that saves and reads back unchanged.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "save/JsonSerializer.h"
#include "save/LevelData.h"

using bulwark::save::LevelData;
using bulwark::save::ParseRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    std::optional<LevelData> read = ParseRecord<LevelData>(text, &problem);
    if (!read) {
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    FUZZ_CHECK(read->currentLevelIndex >= 0);
    FUZZ_CHECK(read->currentLevelToDisplay >= 1);
    for (int32_t index : read->levelIndicesToRepeat) {
        FUZZ_CHECK(index >= 0);
    }
    std::optional<LevelData> again = ParseRecord<LevelData>(ToJson(*read).dump(), &problem);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->currentLevelIndex == read->currentLevelIndex);
    FUZZ_CHECK(again->currentLevelToDisplay == read->currentLevelToDisplay);
    FUZZ_CHECK(again->levelIndicesToRepeat == read->levelIndicesToRepeat);
    return 0;
}
