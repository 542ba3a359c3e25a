#pragma once
// A host folder presented as a memory card: its files and subfolders are
// copied onto a fresh card (the folder itself never changes).  A host name
// that DOS cannot hold (no 8.3 name, or one DOS name for two host names) is
// left off with a warning naming it; a file too large for the card, or a
// card that is full, is refused.  Links and special files are never followed.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class MemoryCard;

using CardWarning = std::function<void(const std::string&)>;

std::shared_ptr<MemoryCard> card_from_folder(const std::filesystem::path& folder, const CardWarning& warn);

}  // namespace platform
