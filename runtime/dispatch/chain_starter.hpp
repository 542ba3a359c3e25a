#pragma once
// The chain starter: the block `run_program` leaves in memory to start the
// next program.  Its code is the library's template (a short jump over the
// signature, the start, `int 21h` for EXEC, the end) copied to the
// segment; the rest are the fields `run_program` fills.  The program that
// installed it keeps only its PSP and this block, and every later program of
// the chain is started from here, so programs started in a chain do not nest.
#include <cstdint>

namespace runtime {

class Runtime;

namespace chain_starter {
constexpr std::uint16_t signature = 0x0002;  // A594h, 0100h, 0061h
constexpr std::uint16_t signature_words[3] = {0xA594, 0x0100, 0x0061};
constexpr std::uint16_t name = 0x0064;  // ASCIIZ
constexpr std::uint16_t name_size = 84;
constexpr std::uint16_t exec_function = 0x00B8;  // 00h, or 80h for a name ending in .RUN
constexpr std::uint16_t command_tail = 0x00BA;   // empty: length 0, then 0
constexpr std::uint16_t parameter_block = 0x00BC;
constexpr std::uint16_t parameter_block_tail = 0x00BE;  // far pointer to the command tail
constexpr std::uint16_t card_mapping = 0x00CA;
constexpr std::uint16_t first_run = 0x00CC;  // FFFFh when just installed, 0 when reused
constexpr std::uint16_t saved_vector_63 = 0x00CE;
constexpr std::uint16_t stack_top = 0x0152;  // the word there: the DOS block to shrink on the first run
constexpr std::uint16_t kept_paragraphs = 0x26;  // the PSP and this block
}  // namespace chain_starter

// The host entries of the chain starter's code (start and end around its EXEC).
void define_chain_starter(Runtime& runtime);

}  // namespace runtime
