#pragma once
// Stored integer preferences: a small JSON object in "preferences.json" in the
// persistent data folder, read on first use and written on every change. The
// file is read under the rules for the player's files (DataFile.h): a damaged
// one is kept aside as "preferences.json.bad" (then ".bad.2", ...), one we
// may not read is left alone and not written over.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DataFile.h"

namespace engine {

/// Reads the text of a preferences file into `values`: a JSON object whose values are 32-bit integers.
/// Returns false with `problem` set when the text is damaged; `values` then holds the keys that could still
/// be read. Never throws.
bool ParsePreferences(std::string_view text, std::map<std::string, int>& values, std::string* problem);

class Preferences {
public:
    Preferences() = default;
    /// Binds the store to its file; nothing is read until first use.
    void Open(std::string path);

    int GetInt(const std::string& key, int defaultValue = 0);
    bool HasKey(const std::string& key);
    /// Stores the value and writes the file; a write that fails logs one warning and keeps the value in
    /// memory.
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    const std::string& path() const { return path_; }

private:
    void Load();
    void Save();
    std::string path_;
    std::optional<DataFile> file_;
    std::map<std::string, int> values_;
};

namespace Prefs {
int GetInt(const std::string& key, int defaultValue = 0);
bool HasKey(const std::string& key);
void SetInt(const std::string& key, int value);
void DeleteKey(const std::string& key);
}  // namespace Prefs

}  // namespace engine
