#include "platform/content/ContentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <vector>

namespace engine::content {

namespace fs = std::filesystem;

std::string ContentPathProblem(std::string_view relativePath) {
    if (relativePath.empty()) {
        return "the path is empty";
    }
    if (relativePath.find('\0') != std::string_view::npos) {
        return "the path holds a NUL character";
    }
    fs::path path{std::string(relativePath)};
    if (path.is_absolute() || relativePath.front() == '/') {
        return "the path '" + std::string(relativePath) +
               "' is absolute; content paths are relative to the content root";
    }
    fs::path normal = path.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
        return "the path '" + std::string(relativePath) + "' climbs out of the content root";
    }
    return {};
}

namespace {

/// Builds the document like the JSON library's own reader, and also keeps the JSON location of the value
/// being read (for error lines), refuses keys given twice and nesting deeper than kMaxJsonDepth.
class LimitedReader {
public:
    explicit LimitedReader(const std::string& file) : file_(file) {}

    Json& root() { return root_; }
    /// The problem that stopped the parse, if it was found here rather than by the library.
    std::optional<ContentError>& problem() { return problem_; }

    // The library's reading events.
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value); }
    bool string(Json::string_t& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(std::move(value)); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& name) {
        Level& level = levels_.back();
        level.key = EscapeToken(name);
        if (!level.keys.insert(name).second) {
            return Refuse("the key '" + name + "' appears twice in this object");
        }
        // Appended without the lookup the library's object would make, which is linear in its keys.
        level.container->get_ref<Json::object_t&>().emplace_back(name, nullptr);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        if (e.id == 406) {  // a number beyond the range of a double: say where it stands
            problem_.emplace(file_, Pointer(),
                             "the number is too large (" + std::string(Detail(e.what())) + ")");
            return false;
        }
        std::string message(Detail(e.what()));
        std::string location;
        size_t at = message.find("parse error at ");
        size_t colon = at == std::string::npos ? std::string::npos : message.find(": ", at);
        if (colon != std::string::npos) {
            location = message.substr(at + 15, colon - at - 15);
            message = message.substr(colon + 2);
        }
        problem_.emplace(file_, location, "malformed JSON: " + message);
        return false;
    }

private:
    struct Level {
        Json* container = nullptr;
        std::unordered_set<std::string> keys;  // objects only: every key so far
        std::string key;                       // objects only: the last key, escaped for a JSON pointer
    };

    static std::string EscapeToken(std::string_view token) {
        std::string out;
        for (char ch : token) {
            out += ch == '~' ? "~0" : ch == '/' ? "~1" : std::string(1, ch);
        }
        return out;
    }
    /// The library's message without its "[json.exception.parse_error.101] " tag.
    static std::string_view Detail(std::string_view what) {
        size_t tag = what.find("] ");
        return tag == std::string_view::npos ? what : what.substr(tag + 2);
    }

    /// The JSON pointer of the value being read: in an open list, the next entry (or, for lists below the
    /// innermost level, the entry that is open).
    std::string Pointer() const {
        std::string out;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            if (level.container->is_array()) {
                size_t size = level.container->size();
                out += "/" + std::to_string(i + 1 == levels_.size() ? size : size - 1);
            } else {
                out += "/" + level.key;
            }
        }
        return out;
    }

    /// Where the next value goes: the top, the last key of the open object, or the end of the open list.
    Json* Slot() {
        if (levels_.empty()) {
            return &root_;
        }
        Level& level = levels_.back();
        if (level.container->is_array()) {
            level.container->push_back(nullptr);
            return &level.container->back();
        }
        return &level.container->get_ref<Json::object_t&>().back().second;
    }
    template <class V>
    bool Put(V&& value) {
        *Slot() = std::forward<V>(value);
        return true;
    }
    bool Open(Json container) {
        if (levels_.size() >= kMaxJsonDepth) {
            return Refuse("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        Json* slot = Slot();
        *slot = std::move(container);
        levels_.push_back({slot, {}, {}});
        return true;
    }
    bool Close() {
        levels_.pop_back();
        return true;
    }
    bool Refuse(const std::string& what) {
        problem_.emplace(file_, Pointer(), what);
        return false;
    }

    const std::string& file_;
    Json root_;
    std::vector<Level> levels_;
    std::optional<ContentError> problem_;
};

}  // namespace

Json ParseJson(std::string_view text, const std::string& file) {
    LimitedReader reader(file);
    bool read = false;
    try {
        read = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const Json::exception& e) {
        throw ContentError(file, "", std::string("unreadable JSON: ") + e.what());
    }
    if (!read) {
        if (reader.problem()) {
            throw *reader.problem();
        }
        throw ContentError(file, "", "malformed JSON");
    }
    return std::move(reader.root());
}

Json ReadJsonFile(const std::string& path) {
    // Opened without waiting (a pipe would block for ever), then refused unless it is a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        throw ContentError(path, "",
                           error == ENOENT
                               ? std::string("the file does not exist")
                               : "the file cannot be read (" + std::string(std::strerror(error)) + ")");
    }
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw ContentError(path, "",
                           S_ISDIR(info.st_mode) ? "a folder, not a content file" : "not a regular file");
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxContentFileBytes) {
        throw ContentError(path, "",
                           "the file is larger than " + std::to_string(kMaxContentFileBytes >> 20) +
                               " MiB (" + std::to_string(info.st_size) +
                               " bytes); content files must be smaller");
    }
    std::string text;
    // One byte more than the cap: a file that grew since fstat is still refused.
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    while (filled < text.size()) {
        ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw ContentError(path, "",
                               "the file cannot be read (" + std::string(std::strerror(errno)) + ")");
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<size_t>(n);
        if (filled > kMaxContentFileBytes) {
            throw ContentError(path, "",
                               "the file is larger than " + std::to_string(kMaxContentFileBytes >> 20) +
                                   " MiB; content files must be smaller");
        }
        if (filled == text.size()) {
            text.resize(std::min(text.size() * 2, kMaxContentFileBytes + 1));
        }
    }
    text.resize(filled);
    return ParseJson(text, path);
}

}  // namespace engine::content
