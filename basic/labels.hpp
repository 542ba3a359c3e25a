#pragma once
// Code labels: places in the program's code segment that the library jumps
// to (the targets of ON n GOTO and ON n GOSUB, the ON ERROR handler).  Each
// label holds a host escape that the binding recognises when the machine
// reaches it; the jump then reaches the C++ program as an exception that
// unwinds to the statement waiting for it.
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

// The machine reached a label: thrown from its host escape.
struct TargetReached {
    std::uint16_t offset = 0;
};

// The library entered an ON ERROR handler: thrown from its host escape,
// caught where the program waits for errors (`trap_errors`).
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
