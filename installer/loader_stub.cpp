#include "installer/loader_stub.hpp"

#include <string_view>

#include "platform/devices/memory_card.hpp"
#include "platform/machine.hpp"
#include "runtime/dispatch/library_layout.hpp"

namespace installer {

namespace {
using platform::FarPtr;
using platform::Machine;

// Offsets in the stub: it runs at 0100h of a loaded program, and at 0000h
// of a program run in place, so everything is found relative to its start.
constexpr std::uint16_t message_offset = 0x08;  // "No valid KTRUN$"
constexpr std::uint16_t name_offset = 0x18;     // the directory name field searched for
constexpr std::uint16_t start_call = loader_stub_size;  // int 62h, 2Fh
constexpr std::string_view no_library_message = "No valid KTRUN$";
constexpr std::string_view library_name_field = "KTRUN   RUN";

bool signature_present(Machine& machine) {
    const FarPtr entry = machine.vector(0x62);
    for (int k = 0; k < 3; ++k) {
        const std::uint16_t at = std::uint16_t(entry.offset - 6 + 2 * k);
        if (machine.memory().read16(entry.segment, at) != runtime::library_layout::signature_words[k]) return false;
    }
    return true;
}

void give_mapping_back(Machine& machine, std::uint16_t mapping) {
    machine.regs().ax = 0x2401;
    machine.regs().dx = mapping;
    machine.call_interrupt(0x61);
}

void fail(Machine& machine, std::uint16_t stub_start) {
    auto& r = machine.regs();
    r.ds = r.cs;
    r.dx = std::uint16_t(stub_start + message_offset);
    r.ax = 0x0900;
    machine.call_interrupt(0x21);
    machine.memory().write16(0, 0x62 * 4 + 2, 0);
    r.ax = 0x4C00;
    machine.call_interrupt(0x21);
}

// Steps 3 to 10; answers the mapping to hand to start_program, or nothing.
std::optional<std::uint16_t> library_from_card(Machine& machine, std::uint16_t stub_start) {
    auto& r = machine.regs();
    auto& memory = machine.memory();
    r.ax = 0x0B00;
    machine.call_interrupt(0x61);
    if (r.carry()) return std::nullopt;
    r.ax = 0x2401;
    r.dx = 0x0101;
    machine.call_interrupt(0x61);
    if (r.carry()) return std::nullopt;
    const std::uint16_t kept = r.dx;

    r.ax = 0x1C00;
    r.set_dl(1);
    const std::uint16_t ds = r.ds;
    machine.call_interrupt(0x21);
    r.ds = ds;
    const platform::CardGeometry g = platform::card_geometry(r.cx);
    const std::uint16_t root_seg = std::uint16_t(platform::layout::card_window_seg + g.root_dir_offset / 16);
    const std::uint16_t data_seg = std::uint16_t(platform::layout::card_window_seg + g.data_offset / 16);
    const std::uint8_t paragraphs_per_cluster = std::uint8_t(g.cluster_bytes / 16);

    std::optional<std::uint16_t> first_cluster;
    for (std::uint16_t e = 0; e < g.root_entries && !first_cluster; ++e) {
        const std::uint16_t entry = std::uint16_t(e * platform::MemoryCard::directory_entry_size);
        bool same = true;
        for (std::uint16_t i = 0; i < library_name_field.size() && same; ++i)
            same = memory.read8(root_seg, std::uint16_t(entry + i)) ==
                   memory.read8(r.cs, std::uint16_t(stub_start + name_offset + i));
        if (same) first_cluster = memory.read16(root_seg, std::uint16_t(entry + 0x1A));
    }
    if (!first_cluster) {
        give_mapping_back(machine, kept);
        return std::nullopt;
    }
    // Only the cluster's low byte, through an 8-bit by 8-bit multiply.
    const std::uint8_t cluster_index = std::uint8_t(std::uint8_t(*first_cluster) - 2);
    const std::uint16_t file_seg = std::uint16_t(data_seg + cluster_index * paragraphs_per_cluster);
    machine.set_vector(0x62, FarPtr{memory.read16(file_seg, 0x0003), std::uint16_t(file_seg - 0x10)});
    if (!signature_present(machine)) {
        give_mapping_back(machine, kept);
        return std::nullopt;
    }
    return kept;
}
}  // namespace

std::vector<std::uint8_t> loader_stub_bytes() {
    std::vector<std::uint8_t> stub(loader_stub_size, 0x90);
    const auto escape = platform::host_escape(runtime::library_entry::loader_stub);
    std::copy(escape.begin(), escape.end(), stub.begin());
    std::copy(no_library_message.begin(), no_library_message.end(), stub.begin() + message_offset);
    std::copy(library_name_field.begin(), library_name_field.end(), stub.begin() + name_offset);
    return stub;
}

void run_loader_stub(Machine& machine) {
    auto& r = machine.regs();
    const std::uint16_t stub_start = std::uint16_t(r.ip - platform::host_escape_size);
    r.ax = 0x0000;
    machine.call_interrupt(0x61);
    std::uint16_t mapping = 0xFFFF;
    if (!signature_present(machine)) {
        const auto from_card = library_from_card(machine, stub_start);
        if (!from_card) return fail(machine, stub_start);
        mapping = *from_card;
    }
    r.dx = mapping;
    r.ip = std::uint16_t(stub_start + start_call);
}

}  // namespace installer
