// Fuzz target: the text of "preferences.json". The reader either accepts it,
// with values that save and read back unchanged, or names the damage and keeps
// only values it could read.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/core/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int> values;
    std::string problem;
    const bool good = engine::ParsePreferences(text, values, &problem);
    FUZZ_CHECK(good == problem.empty());

    // What the store would save reads back as the same values.
    nlohmann::json saved = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        saved[key] = value;
    }
    std::map<std::string, int> again;
    FUZZ_CHECK(engine::ParsePreferences(saved.dump(), again, &problem));
    FUZZ_CHECK(again == values);
    return 0;
}
