#pragma once
// Drive A:, the memory card in the slot, as a DOS drive.  Whether a card is
// there at all (drive not ready) and whether it is write-protected are
// critical errors that DOS checks before it asks the drive; an open file
// keeps its card even when the card is taken out.
#include "platform/dos/drive.hpp"

namespace platform {

class CardSlot;

class CardDrive : public Drive {
public:
    explicit CardDrive(CardSlot& slot) : slot_(slot) {}

    Outcome<std::unique_ptr<OpenFile>> open(const Path& file, bool writing) override;
    Outcome<std::unique_ptr<OpenFile>> create(const Path& file, std::uint8_t attributes, DosStamp stamp) override;
    std::uint16_t remove(const Path& file) override;
    std::uint16_t rename(const Path& from, const Path& to) override;
    std::uint16_t make_directory(const Path& directory, DosStamp stamp) override;
    std::uint16_t remove_directory(const Path& directory) override;
    std::uint16_t check_directory(const Path& directory) override;
    Outcome<std::vector<DirectoryEntry>> list(const Path& directory) override;

private:
    CardSlot& slot_;
};

}  // namespace platform
