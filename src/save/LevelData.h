#pragma once
// The progress record kept in "level.dat".

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace bulwark::save {

struct LevelData {
    /// Index of the level content to play (>= 0): into the authored levels while they last, then into the
    /// repeatable levels.
    int32_t currentLevelIndex = 0;
    /// The level number shown to the player, from 1.
    int32_t currentLevelToDisplay = 1;
    /// Indices (>= 0) into the repeatable levels still to play in the current shuffled loop, next one first.
    std::vector<int32_t> levelIndicesToRepeat;
};

/// The record as the file holds it: keys in declaration order.
nlohmann::ordered_json ToJson(const LevelData& data);
/// Reads a record: keys that name a field set it, other keys are ignored, missing keys keep the new-record
/// values, a null list reads as empty. Throws std::runtime_error naming the key when a value has the wrong
/// type or is out of range (a negative index or queue entry, a shown number below 1), or when `json` is not
/// an object. Indices past the end of the level lists are the level manager's to handle.
void FromJson(const nlohmann::json& json, LevelData& data);

}  // namespace bulwark::save
