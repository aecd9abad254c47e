/*
 * Keeps integer settings in a map backed by one JSON file. Every read or change first runs Load,
 * which reads the file once after Open; a change then rewrites the whole file through Save. The
 * Prefs functions forward to the current world's store.
 */
#include "platform/core/Preferences.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

// Goes on past a bad entry so that the good ones are kept, then reports the first bad key and how
// many follow. For {"a":1,"b":"x","c":2.5} it stores a = 1, names "b" and adds "nor are 1 more".
// The caller must pass a non-null problem.
bool ParsePreferences(std::string_view text, std::map<std::string, int>& values, std::string* problem) {
    values.clear();
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        *problem = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        *problem = std::string("the file holds ") + j.type_name() + ", not a JSON object";
        return false;
    }
    std::string firstBad;
    size_t bad = 0;
    for (auto& [key, value] : j.items()) {
        // A number written as 2.0 parses as a float and counts as bad; so does 2147483648, one
        // above the int range.
        if (value.is_number_integer()) {
            // Unsigned values above the signed range read as negative through get<long long>: ask which it
            // is.
            if (value.is_number_unsigned()
                    ? value.get<unsigned long long>() <= std::numeric_limits<int>::max()
                    : value.get<long long>() >= std::numeric_limits<int>::min() &&
                          value.get<long long>() <= std::numeric_limits<int>::max()) {
                values[key] = static_cast<int>(value.get<long long>());
                continue;
            }
        }
        if (bad++ == 0) {
            firstBad = key;
        }
    }
    if (bad > 0) {
        *problem = "preference \"" + firstBad + "\" is not a 32-bit integer" +
                   (bad > 1 ? " (nor are " + std::to_string(bad - 1) + " more)" : std::string());
        return false;
    }
    return true;
}

void Preferences::Open(std::string path) {
    path_ = std::move(path);
    file_.reset();
    values_.clear();
}

void Preferences::Load() {
    if (file_ || path_.empty()) {
        return;
    }
    // Set before reading, so it also marks the load as tried: a Read that yields nothing is not
    // repeated until Open resets it.
    file_.emplace(path_, "using the defaults for what it held");
    std::optional<std::string> text = file_->Read();
    if (!text) {
        return;
    }
    std::string problem;
    if (!ParsePreferences(*text, values_, &problem)) {
        file_->Damaged(problem);  // the values that could be read stay
    }
}

void Preferences::Save() {
    // With an empty path file_ stays unset, and changes then live in memory only.
    if (!file_ || !file_->writable()) {
        return;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        j[key] = value;
    }
    try {
        // dump throws on a key that is not valid UTF-8, so it belongs inside the try along with
        // the write.
        WriteFileAtomically(path_, j.dump());
    } catch (const std::exception& e) {
        Log::Warning(std::string("preferences not saved: ") + e.what());
    }
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    Load();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Preferences::HasKey(const std::string& key) {
    Load();
    return values_.contains(key);
}

void Preferences::SetInt(const std::string& key, int value) {
    Load();
    values_[key] = value;
    Save();
}

void Preferences::DeleteKey(const std::string& key) {
    Load();
    // Deleting an absent key leaves the file untouched, while SetInt writes even when the value is
    // the same.
    if (values_.erase(key) > 0) {
        Save();
    }
}

namespace Prefs {
int GetInt(const std::string& key, int defaultValue) {
    return World::Current().preferences().GetInt(key, defaultValue);
}
bool HasKey(const std::string& key) {
    return World::Current().preferences().HasKey(key);
}
void SetInt(const std::string& key, int value) {
    World::Current().preferences().SetInt(key, value);
}
void DeleteKey(const std::string& key) {
    World::Current().preferences().DeleteKey(key);
}
}  // namespace Prefs

}  // namespace engine
