#pragma once
// Code labels: places in the program's code segment that the library jumps
// to (the targets of ON n GOTO and ON n GOSUB, the ON ERROR handler).  Each
// label holds a host escape that stops the machine where it stands; the
// call that ran the machine sees it behind that label and answers it to the
// statement waiting for it (an ON n GOTO), or unwinds the C++ program to the
// trap waiting for the error handler.
#include <cstdint>

#include "platform/host_entry.hpp"

namespace basic {

// A target of ON n GOTO and ON n GOSUB.
struct Label {
    std::uint16_t offset = 0;  // in the program's code segment
    friend bool operator==(Label, Label) = default;
};

// The target of ON ERROR GOTO.
struct ErrorHandler {
    std::uint16_t offset = 0;
    friend bool operator==(ErrorHandler, ErrorHandler) = default;
};

// The library entered an ON ERROR handler: thrown by the call during which
// it did, caught where the program waits for errors (`trap_errors`).
struct ErrorTrapped {
    std::uint16_t handler = 0;
};

// The host entries behind the two kinds of label, at the top of the
// programs' range (the built-in programs are numbered from its bottom).
namespace label_entry {
constexpr platform::HostEntryId jump_target = platform::host_entry_range::end - 1;
constexpr platform::HostEntryId error_handler = platform::host_entry_range::end - 2;
}  // namespace label_entry

}  // namespace basic
