#pragma once
// A DOS drive as the file functions see it: files and directories named by
// paths of 11-character name fields from the drive's root.  Errors are DOS
// error codes (dos_error.hpp).  Critical errors (drive not ready, write
// protection, media errors) are DOS's business, not the drive's.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/directory_entry.hpp"

namespace platform {

// An open file: bytes read and written at positions the caller keeps.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual std::uint32_t size() const = 0;
    virtual std::size_t read(std::uint32_t position, std::span<std::uint8_t> out) = 0;
    // Writes at `position`, growing the file (a gap reads as zeros); the bytes that fitted.
    virtual std::size_t write(std::uint32_t position, std::span<const std::uint8_t> data) = 0;
    // Cuts or grows the file to `size`; false when the drive has no room.
    virtual bool resize(std::uint32_t size) = 0;
    // The date and time of the last change, as DOS stamps a written file at its close.
    virtual void stamp(DosStamp stamp) = 0;
    // Bytes that wait in a buffer go to the drive.
    virtual void flush() {}
    // What was written reaches the drive's medium: at a written file's close, and when DOS is asked to commit it.
    virtual void commit() { flush(); }
};

class Drive {
public:
    using Path = std::vector<std::string>;  // name fields from the root; empty = the root
    template <class T>
    struct Outcome {
        std::uint16_t error = 0;
        T value{};
    };

    virtual ~Drive() = default;

    virtual Outcome<std::unique_ptr<OpenFile>> open(const Path& file, bool writing) = 0;
    // A new file with `attributes`, or an existing one emptied.
    virtual Outcome<std::unique_ptr<OpenFile>> create(const Path& file, std::uint8_t attributes, DosStamp stamp) = 0;
    virtual std::uint16_t remove(const Path& file) = 0;
    // Moves a file, or renames a directory within its parent; the target must not exist.
    virtual std::uint16_t rename(const Path& from, const Path& to) = 0;
    virtual std::uint16_t make_directory(const Path& directory, DosStamp stamp) = 0;
    virtual std::uint16_t remove_directory(const Path& directory) = 0;
    // 0 when `directory` is one, else path not found.
    virtual std::uint16_t check_directory(const Path& directory) = 0;
    // The entries of a directory in a fixed order, "." and ".." first in a subdirectory.
    virtual Outcome<std::vector<DirectoryEntry>> list(const Path& directory) = 0;
};

}  // namespace platform
