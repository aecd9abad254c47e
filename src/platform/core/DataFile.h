#pragma once
// Reading the player's own files (progress, preferences) and the files given on
// the command line (replays) without trusting them: only regular files are
// read, never more than a fixed size, so a FIFO, a device, a folder or a huge
// file cannot hang the game or eat its memory. A file that holds damaged data
// is kept aside under one rule for every file: "<path>.bad", then
// "<path>.bad.2", "<path>.bad.3", ..., never overwriting an older one.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// Largest progress or preferences file read: 1 MiB (a progress record is a few dozen bytes).
inline constexpr std::uintmax_t kMaxDataFileBytes = 1024 * 1024;

/// What reading a file found.
enum class FileReadStatus {
    Read,          ///< `text` holds the whole file
    Missing,       ///< nothing at the path
    NotPermitted,  ///< it exists but we may not read it: not damaged, leave it alone
    Folder,        ///< a folder stands where the file should be
    Unreadable,    ///< not a regular file, larger than the limit, or a read error
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    /// The file's bytes when `status` is Read.
    std::string text;
    /// Why the file was not read, for a message after its path ("is a FIFO, not a regular file"); empty when
    /// Read or Missing.
    std::string problem;
};

/// Reads the whole file at `path` if it is a regular file of at most `maxBytes` bytes. Opens nothing else (no
/// FIFO, device or folder), never blocks and never reads more than `maxBytes` + 1 bytes.
FileRead ReadFileSafely(const std::string& path, std::uintmax_t maxBytes = kMaxDataFileBytes);

/// "1 MiB", "16 MiB", "512 bytes": a size limit as messages state it.
std::string DescribeByteCount(std::uintmax_t bytes);

/// The result of keeping a damaged file aside.
struct KeptAside {
    /// The name the file now has ("<path>.bad", "<path>.bad.2", ...); empty when it could not be moved.
    std::string keptAs;
    /// Why it could not be moved; empty on success.
    std::string error;
    explicit operator bool() const { return !keptAs.empty(); }
};

/// Renames the file (or whatever stands) at `path` to the first free "<path>.bad", "<path>.bad.2", ...
/// An older kept file is never overwritten.
KeptAside KeepAside(const std::string& path);

/// One store's file (progress, preferences) under the rules above. The store reads it with Read, parses the
/// text itself and calls Damaged when the text holds no good record. Every problem is one warning naming
/// the file, what is wrong and what happens next; after it the store starts from a new record.
class DataFile {
public:
    /// `freshStart` says what the store does instead, for the warning: "starting from new progress".
    DataFile(std::string path, std::string freshStart);

    const std::string& path() const { return path_; }
    /// The file's text when it could be read. Otherwise nothing, after one warning: an unreadable file (not
    /// a regular file, too large) is kept aside; one we may not read, or a folder, is left alone and never
    /// written over. A missing file is no problem and no warning.
    std::optional<std::string> Read();
    /// True when the last Read found no file at all.
    bool missing() const { return missing_; }
    /// The text from Read holds no good record (`reason` says why): the file is kept aside, with one warning.
    void Damaged(const std::string& reason);
    /// False once the file must not be written over: we may not read it, a folder stands there, or a damaged
    /// file could not be kept aside. The store then plays on without saving.
    bool writable() const { return writable_; }

private:
    std::string path_;
    std::string freshStart_;
    bool missing_ = false;
    bool writable_ = true;
};

}  // namespace engine
