#pragma once
// What a compiled program is made of, and the program file built from it:
// loader stub, `int 62h` + 2Fh, the 34-byte header, the code (a host entry
// naming the C++ body, and the window through which the body makes service
// calls, the labels the library jumps to), the DATA table, the constant
// area and the data image.
//
// The data segment has fixed regions, so every offset handed out stays
// valid however much is declared later:
//   work area | variables | initialized data | arrays | stack
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basic/labels.hpp"
#include "installer/program_image.hpp"
#include "platform/host_entry.hpp"

namespace basic {

struct ProgramRegions {
    std::uint16_t code_bytes = 0;  // from 021Ah, at least: entry, call windows and labels always fit
    std::uint16_t variables_bytes = 0x0200;
    std::uint16_t initialized_bytes = 0x0200;
    std::uint16_t arrays_bytes = 0x0400;
    std::uint16_t stack_bytes = 0x0800;
    std::uint16_t serial_buffer_bytes = 0x0100;
};

namespace code_layout {
constexpr std::uint16_t start_call = installer::program_layout::start_call;
constexpr std::uint16_t header = installer::program_layout::header;
constexpr std::uint16_t entry = installer::program_layout::entry;
// Service calls run from here.  A GOSUB or ON n GOSUB runs from just before
// the one hand-back at the end of the windows, which every RETURN comes back
// to: a subroutine's calls use the same window as its caller's, so nesting
// takes room on the program's stack only (where the library checks it),
// never in the code.
constexpr std::uint16_t call_window = 0x0220;
constexpr std::uint16_t call_windows_end = 0x0620;
constexpr std::uint16_t gosub_return = call_windows_end - platform::host_escape_size;
constexpr std::uint16_t labels = call_windows_end;  // one host escape per label
}  // namespace code_layout

class ProgramDefinition {
public:
    explicit ProgramDefinition(std::string file_name, ProgramRegions regions = {});

    const std::string& file_name() const { return file_name_; }
    const ProgramRegions& regions() const { return regions_; }

    // A counted string in the constant area; the same text gives the same offset.
    std::uint16_t constant(std::string_view text);
    // One DATA item, its text exactly as written in the source.
    void data_item(std::string_view text);
    // Data-segment offsets of new storage.
    std::uint16_t variable(std::uint16_t bytes);                      // zero at every run
    std::uint16_t initialized(std::span<const std::uint8_t> bytes);  // copied from the image
    std::uint16_t array_body(std::uint16_t bytes);                   // zero at every run
    // Places in the code that the library can jump to.
    Label label();                  // ON n GOTO, ON n GOSUB
    ErrorHandler error_handler();  // ON ERROR GOTO

    // The header words the image carries (data-segment and base-segment offsets).
    using Header = installer::ImageHeader;
    Header header() const;

    // The program file; its first byte is loaded at 0100h.
    std::vector<std::uint8_t> image(platform::HostEntryId entry) const;

private:
    std::uint16_t place_label(platform::HostEntryId escape);

    std::string file_name_;
    ProgramRegions regions_;
    installer::ConstantArea constants_;
    std::vector<std::uint16_t> data_items_;
    std::uint16_t variables_used_ = 0;
    std::vector<std::uint8_t> initialized_;
    std::uint16_t arrays_used_ = 0;
    std::vector<platform::HostEntryId> labels_;  // the escape of each label, in code order
};

}  // namespace basic
