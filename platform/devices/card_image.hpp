#pragma once
// The host file behind a memory card.  It is written in place, sector by
// sector as DOS writes the card, so that a run that is killed loses no more
// than a card pulled from the slot at that moment would; a file's close and
// the run's end push what was written to the medium.  An exclusive lock keeps
// a second run from writing the same card; an image the host does not let us
// write, or one opened read-only, is a write-protected card.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

class CardImage {
public:
    enum class Access { read_write, read_only };
    // The largest card the slot takes; a larger image is refused unread.
    static constexpr std::uint64_t largest_card_bytes = 4u << 20;

    // Opens and locks `path`; a host failure is a runtime_error of one line naming it.
    CardImage(const std::filesystem::path& path, Access access);
    ~CardImage();
    CardImage(const CardImage&) = delete;
    CardImage& operator=(const CardImage&) = delete;

    std::vector<std::uint8_t> read_all() const;
    bool writable() const { return writable_; }

    // Puts `bytes` at `offset` of the image; a failure is kept, not thrown: the
    // card goes on working, and the run's end reports it.
    void write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // What was written reaches the medium.
    void sync();
    // The first host failure since the image was opened, empty when none.
    const std::string& failure() const { return failure_; }

private:
    void fail(const std::string& what);

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_bytes_ = 0;
    bool writable_ = false;
    bool unsynced_ = false;
    std::string failure_;
};

}  // namespace platform
