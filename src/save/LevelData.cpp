/*
 * Converts the progress record to and from JSON. Reading checks each value's type, then its 32-bit
 * range, then its lower bound, and the first failure throws, which ParseRecord reports as damage.
 */
#include "save/LevelData.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace bulwark::save {

namespace {

int32_t ReadInt32(const nlohmann::json& value, const char* key) {
    // A number written with a fraction, such as 3.0, is refused as well.
    if (!value.is_number_integer()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    }
    // Read at 64 bits so that 3000000000 is seen as out of range instead of wrapping to
    // -1294967296.
    auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        throw std::runtime_error(std::string("\"") + key + "\" is out of the 32-bit range");
    }
    return static_cast<int32_t>(v);
}

// A value below `least` cannot come from our own saves: the record is damaged.
int32_t ReadInt32AtLeast(const nlohmann::json& value, const char* key, int32_t least) {
    int32_t v = ReadInt32(value, key);
    if (v < least) {
        throw std::runtime_error(std::string("\"") + key + "\" is " + std::to_string(v) + ", below " +
                                 std::to_string(least));
    }
    return v;
}

}  // namespace

nlohmann::ordered_json ToJson(const LevelData& data) {
    // The ordered kind keeps insertion order, so these assignments fix the key order in the file.
    nlohmann::ordered_json j;
    j["currentLevelIndex"] = data.currentLevelIndex;
    j["currentLevelToDisplay"] = data.currentLevelToDisplay;
    j["levelIndicesToRepeat"] = data.levelIndicesToRepeat;
    return j;
}

void FromJson(const nlohmann::json& json, LevelData& data) {
    if (!json.is_object()) {
        throw std::runtime_error(std::string("the file holds ") + json.type_name() + ", not a JSON object");
    }
    // Filled apart from `data`, so a throw halfway leaves the caller's record untouched.
    LevelData read;
    if (auto it = json.find("currentLevelIndex"); it != json.end()) {
        read.currentLevelIndex = ReadInt32AtLeast(*it, "currentLevelIndex", 0);
    }
    if (auto it = json.find("currentLevelToDisplay"); it != json.end()) {
        read.currentLevelToDisplay = ReadInt32AtLeast(*it, "currentLevelToDisplay", 1);
    }
    // Only the list may be null; a null number reaches ReadInt32 and throws.
    if (auto it = json.find("levelIndicesToRepeat"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) {
            throw std::runtime_error("\"levelIndicesToRepeat\" is not a list");
        }
        for (const auto& element : *it) {
            read.levelIndicesToRepeat.push_back(ReadInt32AtLeast(element, "levelIndicesToRepeat", 0));
        }
    }
    data = std::move(read);
}

}  // namespace bulwark::save
