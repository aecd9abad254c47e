#pragma once
// Stored integer preferences: a small JSON object in "preferences.json" in the
// persistent data folder, read on first use and written on every change.

#include <map>
#include <string>

namespace engine {

class Preferences {
public:
    Preferences() = default;
    /// Binds the store to its file; nothing is read until first use.
    void Open(std::string path);

    int GetInt(const std::string& key, int defaultValue = 0);
    bool HasKey(const std::string& key);
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    const std::string& path() const { return path_; }

private:
    void Load();
    void Save();
    std::string path_;
    bool loaded_ = false;
    std::map<std::string, int> values_;
};

namespace Prefs {
int GetInt(const std::string& key, int defaultValue = 0);
bool HasKey(const std::string& key);
void SetInt(const std::string& key, int value);
void DeleteKey(const std::string& key);
}  // namespace Prefs

}  // namespace engine
