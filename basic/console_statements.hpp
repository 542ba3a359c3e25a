#pragma once
// Screen, graphics and keyboard statements as compiled code makes them:
// coordinates and arguments in registers or in the work area's figure
// arguments, texts from the string stack, numbers from the real-number stack.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/string_values.hpp"
#include "basic/values.hpp"

namespace basic {

void cls(Basic& basic);                                          // 08h
void locate(Basic& basic, std::int16_t row, std::int16_t column);  // 11h
void print(Basic& basic, const Text& text);                      // 38h
void print_newline(Basic& basic);                                // 0Eh
void cursor_visible(Basic& basic, bool visible);                 // 12h
void screen(Basic& basic, std::int16_t mode);                    // 48h
void pset(Basic& basic, std::int16_t x, std::int16_t y, std::int16_t colour);  // 3Bh
void line(Basic& basic, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
          std::int16_t colour);                                  // 1Fh
bool key_waiting(Basic& basic);                                  // 63h
// INPUT prompt$; target: the prompt with "? ", one line read, its first number stored.
void input_number(Basic& basic, StringConstant prompt, DoubleVar target);  // 1Dh, 30h
void beep(Basic& basic);                                         // 00h
void sound(Basic& basic, std::int16_t note, std::int16_t duration);  // 4Fh

}  // namespace basic
