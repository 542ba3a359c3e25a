#pragma once
// Where the prompt (the root process) keeps its buffers inside its block.
#include <cstdint>

namespace platform::shell_layout {
constexpr std::uint16_t paragraphs = 0x40;  // PSP, buffers and stack
constexpr std::uint16_t name_offset = 0x0100;
constexpr std::uint16_t tail_offset = 0x0180;
constexpr std::uint16_t parameter_block_offset = 0x0200;
constexpr std::uint16_t media_byte_offset = 0x0210;
constexpr std::uint16_t stack_top = 0x0400;
}  // namespace platform::shell_layout
