#pragma once
// The system statements and functions as compiled code has them: DATE$,
// TIME$, CHDIR, MKDIR, RMDIR, PEEK, POKE, INP, OUT, tones, COMMAND$, CHR$
// and STRING$ of a code.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

String date_string();                                  // 7Ah
String time_string();                                  // 8Ch
void set_date(Basic& basic, const String& date);       // 13h
void set_time(Basic& basic, const String& time);       // 4Eh
void chdir(Basic& basic, const String& path);          // 03h
void mkdir(Basic& basic, const String& path);          // 28h
void rmdir(Basic& basic, const String& path);          // 46h
std::uint8_t peek(Basic& basic, const Real& address);  // 6Ch
void poke(Basic& basic, const Real& address, std::int16_t value);  // 34h
std::uint8_t inp(Basic& basic, const Real& port);      // 62h
void out(Basic& basic, const Real& port, std::int16_t value);  // 2Eh
void sound(Basic& basic, std::int16_t duration, std::int16_t note);  // 4Fh
void sound(Basic& basic, const String& tones);         // 50h
String command_string();                               // 79h
String chr(std::int16_t code);                         // 78h
String string_of_code(std::int16_t count, std::int16_t code);  // 8Ah

}  // namespace basic
