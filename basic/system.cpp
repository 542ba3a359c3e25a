/*
 * Gives the date, time, directory, port, memory and sound services their C++ form. Functions that
 * return a String only describe the call, which is made when the string is pushed; the others act
 * at once, pushing their operand, if there is one, before the call.
 */
#include "basic/system.hpp"

namespace basic {

namespace {
namespace service {
constexpr std::uint8_t chdir = 0x03, set_date = 0x13, mkdir = 0x28, out_port = 0x2E, poke = 0x34, rmdir = 0x46;
constexpr std::uint8_t set_time = 0x4E, sound_note = 0x4F, sound_string = 0x50, inp = 0x62, peek = 0x6C;
constexpr std::uint8_t chr = 0x78, command_str = 0x79, date_str = 0x7A, string_chars = 0x8A, time_str = 0x8C;
}  // namespace service

// The service runs at each push, so a time string pushed twice can give two different times.
String pushed(std::uint8_t number) {
    return String::pushed_by([=](Basic& b) { b.call(number); });
}

void with_string(Basic& basic, std::uint8_t number, const String& value) {
    value.push(basic);
    basic.call(number);
}

// Serves reads and writes alike. A read passes 0 in AX and takes the low byte of AX as its result;
// for a write, ax is the value and the caller drops the result.
std::uint8_t with_word(Basic& basic, std::uint8_t number, const Real& word, std::int16_t ax = 0) {
    word.push(basic);
    basic.regs().ax = std::uint16_t(ax);
    basic.call(number);
    return std::uint8_t(basic.regs().ax);
}
}  // namespace

String date_string() { return pushed(service::date_str); }
String time_string() { return pushed(service::time_str); }
void set_date(Basic& basic, const String& date) { with_string(basic, service::set_date, date); }
void set_time(Basic& basic, const String& time) { with_string(basic, service::set_time, time); }
void chdir(Basic& basic, const String& path) { with_string(basic, service::chdir, path); }
void mkdir(Basic& basic, const String& path) { with_string(basic, service::mkdir, path); }
void rmdir(Basic& basic, const String& path) { with_string(basic, service::rmdir, path); }
std::uint8_t peek(Basic& basic, const Real& address) { return with_word(basic, service::peek, address); }
// The value goes to AX in full, not cut to a byte: -1 is passed as FFFFh.
void poke(Basic& basic, const Real& address, std::int16_t value) { with_word(basic, service::poke, address, value); }
std::uint8_t inp(Basic& basic, const Real& port) { return with_word(basic, service::inp, port); }
void out(Basic& basic, const Real& port, std::int16_t value) { with_word(basic, service::out_port, port, value); }

void sound(Basic& basic, std::int16_t duration, std::int16_t note) {
    basic.regs().ax = std::uint16_t(duration);
    basic.regs().bx = std::uint16_t(note);
    basic.call(service::sound_note);
}

void sound(Basic& basic, const String& tones) { with_string(basic, service::sound_string, tones); }

String command_string() { return pushed(service::command_str); }

String chr(std::int16_t code) {
    return String::pushed_by([=](Basic& b) {
        b.regs().ax = std::uint16_t(code);
        b.call(service::chr);
    });
}

// The count goes in BX and the code in AX: string_of_code(3, 65) sets BX = 3 and AX = 65.
String string_of_code(std::int16_t count, std::int16_t code) {
    return String::pushed_by([=](Basic& b) {
        b.regs().bx = std::uint16_t(count);
        b.regs().ax = std::uint16_t(code);
        b.call(service::string_chars);
    });
}

}  // namespace basic
