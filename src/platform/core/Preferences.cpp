#include "platform/core/Preferences.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

void Preferences::Open(std::string path) {
    path_ = std::move(path);
    loaded_ = false;
    values_.clear();
}

void Preferences::Load() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    std::error_code ec;
    if (path_.empty() || !std::filesystem::exists(path_, ec)) {
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(text.str());
        if (!j.is_object()) {
            throw std::runtime_error("not a JSON object");
        }
        for (auto& [key, value] : j.items()) {
            if (value.is_number_integer()) {
                auto v = value.get<long long>();
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                    values_[key] = static_cast<int>(v);
                    continue;
                }
            }
            Log::Warning(path_ + ": preference \"" + key + "\" is not a 32-bit integer; ignored.");
        }
    } catch (const std::exception& e) {
        Log::Warning(path_ + ": unreadable preferences (" + e.what() + "); using defaults, file kept as " +
                     path_ + ".bad");
        std::filesystem::copy_file(path_, path_ + ".bad", std::filesystem::copy_options::overwrite_existing,
                                   ec);
        values_.clear();
    }
}

void Preferences::Save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        j[key] = value;
    }
    WriteFileAtomically(path_, j.dump());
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
