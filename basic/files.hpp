#pragma once
// File and serial channel statements as compiled code makes them: the
// channel number stored into `current_channel` (or put in AX for CLOSE, EOF,
// LOC, LOF and INPUT$), strings pushed on the string stack, then the service.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

// OPEN mode$, #n, name$ [, record length]: the name pushed first, the mode on top (2Dh).
void open(Basic& basic, std::int16_t channel, const String& mode, const String& name, std::int16_t record_length = 0);
void close(Basic& basic, std::int16_t channel);  // 07h
void close_all(Basic& basic);                    // 06h

// PRINT # items: a number, a string, the comma, TAB(n), the end of the line.
void print_file(Basic& basic, std::int16_t channel, const Real& value);    // 37h
void print_file(Basic& basic, std::int16_t channel, const String& value);  // 3Ah
void print_file_comma(Basic& basic, std::int16_t channel);                 // 0Ch
void print_file_tab(Basic& basic, std::int16_t channel, std::int16_t column);  // 4Dh
void print_file_newline(Basic& basic, std::int16_t channel);               // 10h

// INPUT # of one item (32h into a double, 33h into a string) and LINE INPUT # (21h).
void input_file(Basic& basic, std::int16_t channel, DoubleVar target);
void input_file(Basic& basic, std::int16_t channel, StringVar target);
void line_input_file(Basic& basic, std::int16_t channel, StringVar target);
// INPUT$(n, #f) (7Eh).
String input_chars_file(std::int16_t count, std::int16_t channel);

bool eof(Basic& basic, std::int16_t channel);  // 5Fh
Real loc(std::int16_t channel);                // 68h
Real lof(std::int16_t channel);                // 69h

// FIELD #f, width AS variable, ... (18h, then 19h per item).
void field(Basic& basic, std::int16_t channel, std::initializer_list<std::pair<std::int16_t, StringVar>> items);
void get(Basic& basic, std::int16_t channel);                      // 1Ah
void get(Basic& basic, std::int16_t channel, const Real& record);  // 1Bh
void put(Basic& basic, std::int16_t channel);                      // 3Ch
void put(Basic& basic, std::int16_t channel, const Real& record);  // 3Dh

// Binary files: a read of n bytes (1Ch), a write (3Eh), SEEK (49h).
String get_bytes(std::int16_t channel, std::int16_t count);
void put_bytes(Basic& basic, std::int16_t channel, const String& bytes);
void seek(Basic& basic, std::int16_t channel, const Real& position);

void kill(Basic& basic, const String& file_pattern);                 // 1Eh
void name(Basic& basic, const String& old_name, const String& new_name);  // 29h: the new name on top

}  // namespace basic
