#pragma once
// A real argument that must become a 16-bit word (DEF SEG, REG): FAC rounded
// to a 32-bit integer, which must lie in -32768..65535; its low 16 bits.
#include <cstdint>

namespace runtime {

class Runtime;

// Pops FAC in every case; a value out of range is error 6.
std::uint16_t pop_word_argument(Runtime& runtime);

}  // namespace runtime
