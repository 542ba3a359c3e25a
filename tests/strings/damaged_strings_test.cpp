// Bad input through the services: damaged descriptors, tags, links and
// stack pointers, and any integer arguments.  The outcome is a result or
// one of the string errors, and nothing is written behind the string space.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "string_program.hpp"

using strings_test::StringProgram;
namespace wa = runtime::work_area;

namespace {
// Where the program's string space starts on a machine like the tests' one.
std::uint16_t string_space_segment() {
    // An empty program is run only to learn the segment, which the test needs before it can choose
    // where memory ends.
    StringProgram probe;
    std::uint16_t segment = 0;
    probe.run([&](basic::Basic& b) { segment = b.word(wa::string_seg); });
    return segment;
}
}  // namespace

TEST(DamagedStrings, NoServiceWritesBehindTheStringSpace) {
    // 80h paragraphs are 2048 bytes, small enough for damaged offsets and sizes to reach past the
    // end.
    constexpr std::uint16_t space_paragraphs = 0x80;
    const std::uint16_t memory_end = std::uint16_t(string_space_segment() + space_paragraphs);
    const std::uint8_t services[] = {0x09, 0x0D, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x45, 0x47, 0x4A, 0x54,
                                     0x58, 0x5D, 0x64, 0x65, 0x67, 0x7F, 0x80, 0x81, 0x82, 0x87, 0x8B, 0x8D};
    // 0 stands for a run that raised nothing; 14 is no room and 15 a string that is too long.
    const std::set<int> string_errors = {0, 5, 14, 15, 16, 242};
    std::mt19937 rng(0xD00D);
    // The generator is seeded once and carries on from sequence to sequence, so a failing sequence
    // comes up again only when those before it run too. Each one gets a new machine because the
    // damage stays in memory.
    for (int sequence = 0; sequence < 500 && !HasFailure(); ++sequence) {
        platform::MachineConfig config;
        config.memory_end_seg = memory_end;
        StringProgram program{test_support::Palmtop(config)};
        std::vector<basic::StringVar> vars;
        for (int k = 0; k < 6; ++k) vars.push_back(basic::string_variable(program.definition));
        std::vector<basic::StringConst> constants;
        for (const char* text : {"", "A", "HELLO", "A LONGER STRING OF TEXT", "XY"})
            constants.push_back(basic::string_constant(program.definition, text));
        // The 64 KB from the end of memory are filled before the program runs, so that a changed
        // byte shows in the count afterwards.
        program.palmtop.machine->memory().fill(memory_end, 0, 0x10000, 0xA5);

        const int error = program.run([&](basic::Basic& b) {
            ASSERT_EQ(b.word(wa::string_end_seg), memory_end) << "the string space reaches the end of memory";
            ASSERT_LE(b.word(wa::string_space_size), space_paragraphs * 16) << "and is small";
            // The index runs 1, 2, 3, 4, 1, 2 and so skips the empty constant: each variable owns
            // a body when the damage begins.
            for (std::size_t k = 0; k < vars.size(); ++k) basic::let(b, vars[k], constants[1 + k % 4]);
            basic::String(constants[2]).push(b);
            const std::uint16_t s = b.word(wa::string_seg);
            // The bound is drawn anew before each pass, which gives one to four changes.
            for (int k = 0; k < 1 + int(rng() % 4); ++k) {
                // Half of the values are below 900h, near the offsets that occur in an 800h-byte
                // space; the others are any word.
                const std::uint16_t value = rng() % 2 ? std::uint16_t(rng()) : std::uint16_t(rng() % 0x900);
                switch (rng() % 4) {
                case 0:  // the header (but the channel list) and the blocks
                    if (const std::uint16_t at = std::uint16_t(rng() % 0x100 & ~1u); at != 6)
                        b.memory().write16(s, at, value);
                    break;
                case 1:
                    // A descriptor is two words, the length and then the body offset, and either
                    // may be hit.
                    b.set_word(std::uint16_t(vars[rng() % vars.size()].offset + 2 * (rng() % 2)), value);
                    break;
                case 2:
                    b.set_word(wa::string_sp,
                               rng() % 2 ? value : std::uint16_t(wa::string_stack_bottom + 4 * (rng() % 33)));
                    break;
                default:
                    b.set_word(std::uint16_t(wa::using_start + 2 * (rng() % 3)), value);
                    break;
                }
            }
            for (int step = 0; step < 40; ++step) {
                // Zero to two operands are pushed before the service is chosen, so the stack may
                // hold too few or too many for it.
                for (unsigned k = rng() % 3; k > 0; --k) {
                    if (rng() % 2)
                        basic::String(vars[rng() % vars.size()]).push(b);
                    else
                        basic::String(constants[rng() % constants.size()]).push(b);
                }
                auto& r = b.regs();
                // Two thirds of the arguments are 0 to 11, close to real lengths and positions,
                // and the rest are any word.
                r.ax = rng() % 3 ? std::uint16_t(rng() % 12) : std::uint16_t(rng());
                r.bx = rng() % 3 ? std::uint16_t(rng() % 12) : std::uint16_t(rng());
                const std::uint8_t service = services[rng() % std::size(services)];
                const bool constant_operand = service == 0x24;
                r.si = constant_operand ? constants[rng() % constants.size()].offset : vars[rng() % vars.size()].offset;
                b.call(service);
            }
        });
        EXPECT_TRUE(string_errors.count(error)) << "sequence " << sequence << " raised " << error;
        std::vector<std::uint8_t> behind(0x10000);
        program.palmtop.machine->memory().read_block(memory_end, 0, behind);
        EXPECT_EQ(std::count(behind.begin(), behind.end(), 0xA5), 0x10000) << "sequence " << sequence;
    }
}
