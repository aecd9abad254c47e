#pragma once
// A store for one record of type T in one JSON file. T needs a public
// parameterless constructor and functions found by lookup: ToJson(const T&)
// returning the JSON to write, FromJson(const nlohmann::json&, T&) reading it.
// The file is read under the engine's rules for the player's files
// (platform/core/DataFile.h): regular files of at most 1 MiB; damaged ones are
// kept aside as "<path>.bad", "<path>.bad.2", ...; one we may not read is left
// alone and not written over.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/DataFile.h"
#include "save/FileUtils.h"

namespace bulwark::save {

/// Reads a record from the text of its file: a byte-order mark is honoured, an empty file, text that is not
/// JSON and values that FromJson refuses are damage. Returns nothing, with `problem` set, for damage; never
/// throws.
template <class T>
std::optional<T> ParseRecord(std::string_view text, std::string* problem) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        *problem = "the file is empty";
        return std::nullopt;
    }
    try {
        T read{};
        // Parsed into sorted keys: the ordered kind finds each key by a linear search, so a file of many keys
        // would take minutes to read (order only matters when we write).
        FromJson(nlohmann::json::parse(text), read);
        return read;
    } catch (const nlohmann::json::exception& e) {
        *problem = std::string("not valid JSON (") + e.what() + ")";
    } catch (const std::exception& e) {
        *problem = e.what();
    }
    return std::nullopt;
}

template <class T>
class IDataSerializer {
public:
    virtual ~IDataSerializer() = default;
    /// The record in memory.
    virtual const T& Data() const = 0;
    /// Writes the record to its file.
    virtual void SaveData() = 0;
    /// Reads the record from its file when the file exists.
    virtual void LoadData() = 0;
    /// Resets the record to a new one and writes it.
    virtual void ClearData() = 0;
};

template <class T>
class JsonSerializer : public IDataSerializer<T> {
public:
    /// Binds the store to `path` and loads the file if it exists.
    explicit JsonSerializer(std::string path)
        : file_(std::move(path), "starting from new progress"), data_() {
        LoadData();
    }

    const std::string& Path() const { return file_.path(); }
    const T& Data() const override { return data_; }
    T& Data() { return data_; }
    /// False when saves are skipped because the file there must not be written over (see DataFile).
    bool Saving() const { return file_.writable(); }

    /// Compact JSON, keys in declaration order, no byte-order mark, no line break. Does nothing when the file
    /// must not be written over (said once, when it was read).
    void SaveData() override {
        if (file_.writable()) {
            FileUtils::SaveToDisk(ToJson(data_).dump(), file_.path());
        }
    }

    /// A missing file leaves the record as it is. Any other file that holds no good record gives one warning
    /// and a new record, so that the next save neither fails nor destroys what the player had.
    void LoadData() override {
        std::optional<std::string> text = file_.Read();
        if (!text) {
            if (!file_.missing()) {
                data_ = T{};
            }
            return;
        }
        std::string problem;
        if (std::optional<T> read = ParseRecord<T>(*text, &problem)) {
            data_ = std::move(*read);
            return;
        }
        file_.Damaged(problem);
        data_ = T{};
    }

    void ClearData() override {
        data_ = T{};
        SaveData();
    }

private:
    engine::DataFile file_;
    T data_;
};

}  // namespace bulwark::save
