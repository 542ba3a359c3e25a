/*
 * Damages single words in a program's header and checks that the runtime refuses to start it. A
 * helper runs the runtime, patches the program's file, starts it and records what changed; the
 * tests then compare that record. A refusal means the message "Program too big", a body that never
 * runs, and both interrupt vectors and the memory above the machine's end left as they were.
 */
#include <gtest/gtest.h>

#include "platform/dos/dos.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;
namespace hdr = runtime::program_header;

namespace {
constexpr std::uint16_t memory_end = 0x1000;  // 64 KB: the program's block ends here
// A COM file is loaded at offset 0x0100, so the header at 0x01F8 in the segment lies 0xF8 bytes
// into the file.
constexpr std::size_t header_in_file = 0x01F8 - 0x0100;

// The two untouched flags start true and are cleared by the first difference found.
struct Outcome {
    std::uint16_t return_code = 0;
    std::string transcript;
    bool body_ran = false;
    bool memory_above_untouched = true;
    bool vectors_untouched = true;
};

// Runs a program whose header word at `offset` is replaced by `value`.
Outcome run_with_header_word(std::uint16_t offset, std::uint16_t value, basic::ProgramRegions regions = {}) {
    platform::MachineConfig config;
    config.memory_end_seg = memory_end;
    Palmtop palmtop(config);
    // The runtime is started first, so the vectors recorded below already include whatever it
    // changes itself.
    palmtop.run("KTRUN");
    Outcome outcome;
    basic::ProgramDefinition definition("BAD.COM", regions);
    palmtop.programs.add(definition, [&outcome](basic::Basic& b) {
        outcome.body_ran = true;
        b.call(0x15);
    });
    auto image = *palmtop.machine->dos().read_file("BAD.COM");
    // Low byte first, as the processor reads words: 0x03D0 is stored as D0 03. Adding the file
    // again under the same name makes the next run load the patched image.
    image[header_in_file + offset] = std::uint8_t(value);
    image[header_in_file + offset + 1] = std::uint8_t(value >> 8);
    palmtop.machine->dos().add_builtin_file("BAD.COM", image);

    std::vector<platform::FarPtr> vectors;
    for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24}) vectors.push_back(palmtop.machine->vector(n));
    // Fills 32 KB directly above the program's memory with a pattern, so a stray write there shows
    // up as a byte that differs.
    palmtop.machine->memory().fill(memory_end, 0, 0x8000, 0xA5);
    outcome.return_code = palmtop.run("BAD");
    outcome.transcript = palmtop.transcript();
    for (std::uint32_t i = 0; i < 0x8000; ++i)
        if (palmtop.machine->memory().read8(memory_end, std::uint16_t(i)) != 0xA5) outcome.memory_above_untouched = false;
    std::size_t k = 0;
    // Must list the vectors in the same order as the recording loop, because k only counts
    // positions.
    for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24})
        if (!(palmtop.machine->vector(n) == vectors[k++])) outcome.vectors_untouched = false;
    return outcome;
}

bool ends_with(const std::string& text, const std::string& tail) {
    // The size test comes first; without it the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

TEST(ProgramHeader, TooLittleMemoryGivesProgramTooBigAndChangesNothing) {
    basic::ProgramRegions regions;
    regions.stack_bytes = 0xC000;  // the stack alone is larger than the 64 KB machine's free block
    const Outcome outcome = run_with_header_word(hdr::serial_buffer_size, 0x0100, regions);
    EXPECT_FALSE(outcome.body_ran);
    // The return code is 0 even for a refused program, so only the transcript and the body flag
    // show the refusal.
    EXPECT_EQ(outcome.return_code, 0);
    EXPECT_TRUE(ends_with(outcome.transcript, "Program too big")) << outcome.transcript;
    EXPECT_TRUE(outcome.vectors_untouched);
    EXPECT_TRUE(outcome.memory_above_untouched);
}

TEST(ProgramHeader, InconsistentWordsAreRefusedWithoutWritingOutsideTheProgram) {
    // Each row spoils one word and leaves the rest of the header intact. For example, 0x13D8
    // leaves a remainder of 8 when divided by 16.
    const struct {
        const char* what;
        std::uint16_t offset, value;
    } rows[] = {
        {"data image beyond the file and memory", hdr::data_image_paragraph, 0xF000},
        {"stack top below stack bottom", hdr::stack_top, 0x0400},
        {"stack top not a multiple of 16", hdr::stack_top, 0x13D8},
        {"stack top at the segment's end", hdr::stack_top, 0xFFF0},
        {"data image end before its start", hdr::data_image_end, 0x03D0},
        {"variables inside the work area", hdr::variables_start, 0x0100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome outcome = run_with_header_word(row.offset, row.value);
        EXPECT_FALSE(outcome.body_ran);
        EXPECT_EQ(outcome.return_code, 0);
        EXPECT_TRUE(ends_with(outcome.transcript, "Program too big")) << outcome.transcript;
        EXPECT_TRUE(outcome.memory_above_untouched);
        EXPECT_TRUE(outcome.vectors_untouched);
    }
}
