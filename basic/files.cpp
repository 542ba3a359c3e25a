/*
 * Turns each file statement into register loads, pushes and a service call. Statements take a
 * Basic and act at once, while functions that yield a Real or String only record the call, which
 * runs when the value is pushed. Most statements name their channel through the shared
 * `current_channel` word, so arguments are pushed first and the channel is selected afterwards.
 */
#include "basic/files.hpp"

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
namespace service {
constexpr std::uint8_t close_all = 0x06, close_channel = 0x07, print_file_comma = 0x0C, print_file_newline = 0x10;
constexpr std::uint8_t field_start = 0x18, field_item = 0x19, get_next = 0x1A, get_record = 0x1B, get_bytes = 0x1C;
constexpr std::uint8_t kill = 0x1E, line_input_file = 0x21, name_file = 0x29, open = 0x2D;
constexpr std::uint8_t input_file_number = 0x32, input_file_string = 0x33, print_file_number = 0x37;
constexpr std::uint8_t print_file_str = 0x3A, put_next = 0x3C, put_record = 0x3D, put_bytes = 0x3E, seek = 0x49;
constexpr std::uint8_t assign_string = 0x4A, print_file_tab = 0x4D, eof = 0x5F, loc = 0x68, lof = 0x69;
constexpr std::uint8_t input_file_chars = 0x7E, store_double = 0x95;
}  // namespace service

// Sets state that stays until the next select, so each statement that depends on it selects anew
// rather than relying on an earlier one.
void select(Basic& basic, std::int16_t channel) {
    basic.set_word(runtime::work_area::current_channel, std::uint16_t(channel));
}

// The channel is captured by value and AX is loaded only when the Real is pushed, so the result
// reflects the file at that moment, not when the expression was built.
Real channel_function(std::uint8_t number, std::int16_t channel) {
    return Real::pushed_by([=](Basic& b) {
        b.regs().ax = std::uint16_t(channel);
        b.call(number);
    });
}

// Expects the string to be on the string stack already, left there by the input service called
// just before.
void store_string(Basic& basic, StringVar target) {
    basic.regs().si = target.offset;
    basic.call(service::assign_string);
}
}  // namespace

void open(Basic& basic, std::int16_t channel, const String& mode, const String& name, std::int16_t record_length) {
    name.push(basic);
    mode.push(basic);
    select(basic, channel);
    // AX is loaded after both pushes, since evaluating the strings may use the register itself.
    basic.regs().ax = std::uint16_t(record_length);
    basic.call(service::open);
}

void close(Basic& basic, std::int16_t channel) {
    basic.regs().ax = std::uint16_t(channel);
    basic.call(service::close_channel);
}

void close_all(Basic& basic) { basic.call(service::close_all); }

void print_file(Basic& basic, std::int16_t channel, const Real& value) {
    value.push(basic);
    // Selected after the push because the value may contain a channel function that works on
    // another file.
    select(basic, channel);
    basic.call(service::print_file_number);
}

void print_file(Basic& basic, std::int16_t channel, const String& value) {
    value.push(basic);
    select(basic, channel);
    basic.call(service::print_file_str);
}

// The print calls add up to one statement: PRINT #1, A, B is a print_file, this comma, a second
// print_file and then print_file_newline, all on channel 1.
void print_file_comma(Basic& basic, std::int16_t channel) {
    select(basic, channel);
    basic.call(service::print_file_comma);
}

void print_file_tab(Basic& basic, std::int16_t channel, std::int16_t column) {
    select(basic, channel);
    basic.regs().ax = std::uint16_t(column);
    basic.call(service::print_file_tab);
}

void print_file_newline(Basic& basic, std::int16_t channel) {
    select(basic, channel);
    basic.call(service::print_file_newline);
}

void input_file(Basic& basic, std::int16_t channel, DoubleVar target) {
    select(basic, channel);
    basic.call(service::input_file_number);
    // The number read is still on the real-number stack here; the store service takes it to the
    // address in SI.
    basic.regs().si = target.offset;
    basic.call(service::store_double);
}

void input_file(Basic& basic, std::int16_t channel, StringVar target) {
    select(basic, channel);
    basic.call(service::input_file_string);
    store_string(basic, target);
}

void line_input_file(Basic& basic, std::int16_t channel, StringVar target) {
    select(basic, channel);
    basic.call(service::line_input_file);
    store_string(basic, target);
}

// Passes the channel in AX and the count in BX, so `current_channel` is left as it was.
String input_chars_file(std::int16_t count, std::int16_t channel) {
    return String::pushed_by([=](Basic& b) {
        b.regs().ax = std::uint16_t(channel);
        b.regs().bx = std::uint16_t(count);
        b.call(service::input_file_chars);
    });
}

bool eof(Basic& basic, std::int16_t channel) {
    basic.regs().ax = std::uint16_t(channel);
    basic.call(service::eof);
    // Any nonzero AX counts as true, so BASIC's -1 becomes a C++ true.
    return basic.regs().ax != 0;
}

Real loc(std::int16_t channel) { return channel_function(service::loc, channel); }
Real lof(std::int16_t channel) { return channel_function(service::lof, channel); }

// The items are sent in list order after the start call, with the channel selected once for all of
// them. An empty list makes the start call alone.
void field(Basic& basic, std::int16_t channel, std::initializer_list<std::pair<std::int16_t, StringVar>> items) {
    select(basic, channel);
    basic.call(service::field_start);
    for (const auto& [width, variable] : items) {
        basic.regs().ax = std::uint16_t(width);
        basic.regs().si = variable.offset;
        basic.call(service::field_item);
    }
}

void get(Basic& basic, std::int16_t channel) {
    select(basic, channel);
    basic.call(service::get_next);
}

// The record number travels as a real on the stack, whereas the overload without one uses a
// service that takes no record argument.
void get(Basic& basic, std::int16_t channel, const Real& record) {
    record.push(basic);
    select(basic, channel);
    basic.call(service::get_record);
}

void put(Basic& basic, std::int16_t channel) {
    select(basic, channel);
    basic.call(service::put_next);
}

void put(Basic& basic, std::int16_t channel, const Real& record) {
    record.push(basic);
    select(basic, channel);
    basic.call(service::put_record);
}

String get_bytes(std::int16_t channel, std::int16_t count) {
    return String::pushed_by([=](Basic& b) {
        // Selecting inside the closure changes the current channel at push time, possibly in the
        // middle of another statement's arguments.
        select(b, channel);
        b.regs().ax = std::uint16_t(count);
        b.call(service::get_bytes);
    });
}

void put_bytes(Basic& basic, std::int16_t channel, const String& bytes) {
    bytes.push(basic);
    // Has to follow the push: when `bytes` is get_bytes(1, 10) and the target is channel 2, the
    // push selects 1 and this line sets 2 again.
    select(basic, channel);
    basic.call(service::put_bytes);
}

void seek(Basic& basic, std::int16_t channel, const Real& position) {
    position.push(basic);
    select(basic, channel);
    basic.call(service::seek);
}

void kill(Basic& basic, const String& file_pattern) {
    file_pattern.push(basic);
    basic.call(service::kill);
}

void name(Basic& basic, const String& old_name, const String& new_name) {
    old_name.push(basic);
    // The two strings are told apart only by their order on the stack, so swapping the pushes
    // would swap the names.
    new_name.push(basic);
    basic.call(service::name_file);
}

}  // namespace basic
