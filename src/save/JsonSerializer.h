#pragma once
// A store for one record of type T in one JSON file. T needs a public
// parameterless constructor and ToJson/FromJson functions found by lookup.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"
#include "save/FileUtils.h"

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
    explicit JsonSerializer(std::string path) : path_(std::move(path)), data_() { LoadData(); }

    const std::string& Path() const { return path_; }
    const T& Data() const override { return data_; }
    T& Data() { return data_; }

    /// Compact JSON, keys in declaration order, no byte-order mark, no line break.
    void SaveData() override { FileUtils::SaveToDisk(ToJson(data_).dump(), path_); }

    /// A missing file leaves the record as it is. A file that cannot be read or parsed, or holds the wrong
    /// types, is moved aside (to "<path>.bad") with one warning, and the record starts new, so that the
    /// next save neither fails nor destroys what the player had.
    void LoadData() override {
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) {
            return;
        }
        try {
            std::string text = FileUtils::LoadFromDisk(path_);
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
                text.erase(0, 3);  // a byte-order mark is honoured on read
            }
            if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
                throw std::runtime_error("the file is empty");
            }
            T read{};
            FromJson(nlohmann::ordered_json::parse(text), read);
            data_ = std::move(read);
        } catch (const std::exception& e) {
            std::string kept = SetAside();
            engine::Log::Warning(path_ + ": " + Describe(e) + "; starting from new progress" +
                                 (kept.empty() ? std::string(" (the file could not be moved aside)")
                                               : " (the old file is kept as " + kept + ")"));
            data_ = T{};
        }
    }

    void ClearData() override {
        data_ = T{};
        SaveData();
    }

private:
    static std::string Describe(const std::exception& e) {
        if (dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
            return std::string("not valid JSON (") + e.what() + ")";
        }
        return e.what();
    }

    // Moves the unreadable file to the first free "<path>.bad", "<path>.bad.2", ...; returns that name.
    std::string SetAside() const {
        std::error_code ec;
        std::string target = path_ + ".bad";
        for (int n = 2; std::filesystem::exists(target, ec); ++n) {
            target = path_ + ".bad." + std::to_string(n);
        }
        std::filesystem::rename(path_, target, ec);
        return ec ? std::string() : target;
    }

    std::string path_;
    T data_;
};
