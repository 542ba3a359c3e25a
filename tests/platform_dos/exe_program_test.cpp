/*
 * Builds small .EXE files in memory, runs them on an emulated machine and checks how they are
 * loaded or refused. An ExeLayout describes a program, exe_file turns it into header and module
 * bytes, and run_probed registers these as a built-in file and starts it by name. The program's
 * first instruction escapes to a host callback, which copies the registers and two words of memory
 * into a Seen before the program exits with code 7. Files that cannot be loaded must end in a
 * runtime_error whose text is compared in full.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

using platform::Machine;

namespace {
// Segments here count from the start of the module, and the loader adds the segment it loads at.
// Extra memory is given in paragraphs of 16 bytes, and a maximum of FFFFh asks for all there is.
struct ExeLayout {
    std::vector<std::uint8_t> module;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> relocations;  // offset, segment
    std::uint16_t ss = 0, sp = 0x100, cs = 0, ip = 0;
    std::uint16_t min_extra = 0, max_extra = 0xFFFF;
};

// Stores the low byte first, as the header needs it. Both at and at + 1 must already lie inside
// the vector.
void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

// An .EXE file as a linker writes it: the header (relocation table at 1Ch), then the module.
std::vector<std::uint8_t> exe_file(const ExeLayout& layout) {
    // Rounded up to whole paragraphs, because the header states its own size in them. One
    // relocation gives 28 + 4 = 32 bytes, two give 36 and so 48.
    const std::size_t header_bytes = (0x1C + 4 * layout.relocations.size() + 15) / 16 * 16;
    std::vector<std::uint8_t> file(header_bytes, 0);
    file[0] = 'M';
    file[1] = 'Z';
    const std::size_t size = header_bytes + layout.module.size();
    // The size is split into 512-byte pages and the bytes used in the last one. A 32-byte header
    // with a 64-byte module gives 96 and 1 page; a remainder of 0 means that the last page is
    // full.
    put16(file, 0x02, std::uint16_t(size % 512));
    put16(file, 0x04, std::uint16_t((size + 511) / 512));
    put16(file, 0x06, std::uint16_t(layout.relocations.size()));
    put16(file, 0x08, std::uint16_t(header_bytes / 16));
    put16(file, 0x0A, layout.min_extra);
    put16(file, 0x0C, layout.max_extra);
    put16(file, 0x0E, layout.ss);
    put16(file, 0x10, layout.sp);
    put16(file, 0x14, layout.ip);
    put16(file, 0x16, layout.cs);
    put16(file, 0x18, 0x1C);
    for (std::size_t k = 0; k < layout.relocations.size(); ++k) {
        put16(file, 0x1C + 4 * k, layout.relocations[k].first);
        put16(file, 0x1E + 4 * k, layout.relocations[k].second);
    }
    file.insert(file.end(), layout.module.begin(), layout.module.end());
    return file;
}

constexpr platform::HostEntryId probe_entry = platform::host_entry_range::program_first + 0xF00;

// A module whose code (at 10h) is the probe's escape, then mov ax,4C07h; int 21h;
// the word at 30h is 0003h, to be relocated.
ExeLayout probing_program() {
    ExeLayout layout;
    layout.module.assign(0x40, 0);
    const auto escape = platform::host_escape(probe_entry);
    const std::uint8_t end7[] = {0xB8, 0x07, 0x4C, 0xCD, 0x21};
    std::copy(escape.begin(), escape.end(), layout.module.begin() + 0x10);
    // The escape fills the four bytes from 10h on, so the exit code follows directly and runs once
    // the probe has returned.
    std::copy(std::begin(end7), std::end(end7), layout.module.begin() + 0x14);
    put16(layout.module, 0x30, 0x0003);
    layout.relocations = {{0x0030, 0x0000}};
    // Segment 1 with IP 0 is module offset 10h, where the escape stands. The stack top, 0002:0100,
    // is offset 120h, beyond the 40h bytes of the module and so in the extra memory.
    layout.cs = 0x0001;
    layout.ss = 0x0002;
    layout.sp = 0x0100;
    return layout;
}

struct Seen {
    platform::Registers regs;
    std::uint16_t relocated_word = 0, memory_top = 0;
};

// The callback fills seen while run_command is running, so the values are those at the program's
// first instruction.
Seen run_probed(Machine& machine, const ExeLayout& layout) {
    Seen seen;
    machine.host_entries().define(probe_entry, "probe", [&seen](Machine& m) {
        seen.regs = m.regs();
        // At the start DS holds the PSP's segment. The PSP is 100h bytes, or 10h paragraphs, and
        // the module begins right behind it.
        seen.relocated_word = m.memory().read16(std::uint16_t(m.regs().ds + 0x10), 0x30);
        seen.memory_top = m.memory().read16(m.regs().ds, platform::psp::memory_top);
    });
    machine.dos().add_builtin_file("PROBE.EXE", exe_file(layout));
    // The 7 comes from mov ax,4C07h, so it also shows that the program went on after the escape.
    EXPECT_EQ(machine.run_command("PROBE"), 7) << "a bare name finds the .EXE file";
    return seen;
}
}  // namespace

TEST(ExeProgram, StartsWithItsSegmentsRelocatedBehindThePsp) {
    Machine machine;
    const Seen seen = run_probed(machine, probing_program());
    const std::uint16_t psp = seen.regs.ds;
    const auto start = std::uint16_t(psp + 0x10);
    EXPECT_EQ(seen.regs.es, psp);
    EXPECT_EQ(seen.regs.cs, start + 1);
    EXPECT_EQ(seen.regs.ip, 0x0004) << "behind the escape at CS:0000";
    EXPECT_EQ(seen.regs.ss, start + 2);
    EXPECT_EQ(seen.regs.sp, 0x0100);
    // The file holds 0003h at this place, and the loader has added the start segment to it.
    EXPECT_EQ(seen.relocated_word, start + 3);
}

TEST(ExeProgram, GetsWhatItsHeaderAsksForAndNoMore) {
    Machine machine;
    ExeLayout layout = probing_program();
    layout.min_extra = 0x10;
    layout.max_extra = 0x20;
    const Seen seen = run_probed(machine, layout);
    // 40h bytes are 4 paragraphs, so the memory ends 34h paragraphs above the PSP.
    EXPECT_EQ(seen.memory_top, seen.regs.ds + 0x10 + 0x04 + 0x20) << "PSP, 40h bytes of module, the most it takes";

    Machine small;
    // F000h paragraphs are 960 KB.
    layout.min_extra = 0xF000;  // more than the machine has
    small.dos().add_builtin_file("HUGE.EXE", exe_file(layout));
    try {
        small.run_command("HUGE");
        ADD_FAILURE() << "a program that needs more memory than there is ran";
    } catch (const std::runtime_error& refused) {
        // DOS error 8 is insufficient memory. The message repeats the name as it was typed,
        // without .EXE.
        EXPECT_STREQ(refused.what(), "cannot start HUGE: DOS error 8");
    }
}

TEST(ExeProgram, ADamagedHeaderIsRefusedWithOneLine) {
    using Layout = std::function<void(ExeLayout&)>;
    using File = std::function<void(std::vector<std::uint8_t>&)>;
    // A case spoils either the layout, before the file is built, or the finished bytes, for damage
    // that exe_file would not produce. The unused function stays empty and is skipped.
    struct Case {
        const char* what;
        Layout damage_layout;
        File damage_file;
        std::string line;
    };
    // The program's own relocation stays, so the added one is number 2. A word at 3Fh would need
    // bytes 3Fh and 40h, one past the module's 40h. The full file has 96 bytes, cut here to 95. A
    // header of 100h paragraphs would be 4096 bytes, and a table at 1Eh with one entry ends at
    // byte 34 of a 32-byte header.
    const Case cases[] = {
        {"relocation outside the image", [](ExeLayout& l) { l.relocations.push_back({0x003F, 0}); }, {},
         "relocation 2 (0000:003F) lies outside the image"},
        {"relocation segment far away", [](ExeLayout& l) { l.relocations.push_back({0, 0x1000}); }, {},
         "relocation 2 (1000:0000) lies outside the image"},
        {"stack outside memory", [](ExeLayout& l) { l.ss = 0xF000; }, {},
         "its stack F000:0100 lies outside the program's memory"},
        {"file shorter than its size", {}, [](auto& file) { file.resize(file.size() - 1); },
         "its header gives a size of 96 bytes, beyond the file's 95"},
        {"header larger than the file", {}, [](auto& file) { put16(file, 0x08, 0x0100); },
         "its header size lies outside the file"},
        {"relocation table behind the header", {}, [](auto& file) { put16(file, 0x18, 0x001E); },
         "its relocation table lies outside the header"},
        {"no size at all", {}, [](auto& file) { put16(file, 0x04, 0); }, "its header gives no valid file size"},
    };
    for (const Case& c : cases) {
        Machine machine;
        ExeLayout layout = probing_program();
        if (c.damage_layout) c.damage_layout(layout);
        std::vector<std::uint8_t> file = exe_file(layout);
        if (c.damage_file) c.damage_file(file);
        machine.dos().add_builtin_file("BAD.EXE", file);
        try {
            machine.run_command("BAD.EXE");
            ADD_FAILURE() << c.what << ": the program ran";
        } catch (const std::runtime_error& refused) {
            EXPECT_EQ(refused.what(), "cannot start BAD.EXE: " + c.line) << c.what;
        }
    }
}
