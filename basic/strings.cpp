/*
 * Describes string expressions first and plays them out as library calls on demand. Variables,
 * constants and the scratch string are held in the String itself; everything else is a closure in
 * a shared node that pushes its operands and then calls its service. String::push leaves one value
 * on the string stack, which the statements and integer functions hand to their own service.
 * Registers are loaded after the pushes, because evaluating an operand loads them too.
 */
#include "basic/strings.hpp"

#include <vector>

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
constexpr std::uint16_t descriptor_bytes = 4;

// An operation on the top string: the operand pushed, AX (and BX) loaded, the call.
String on_top(std::uint8_t service, String x, std::int16_t ax = 0, std::int16_t bx = 0) {
    // The closure owns its operand, so the result does not depend on the String passed in. AX and
    // BX are both set at every call, to 0 where no argument was given.
    return String::pushed_by([service, x = std::move(x), ax, bx](Basic& b) {
        x.push(b);
        b.regs().ax = std::uint16_t(ax);
        b.regs().bx = std::uint16_t(bx);
        b.call(service);
    });
}

std::int16_t integer_result(Basic& b, std::uint8_t service, const String& x) {
    x.push(b);
    b.call(service);
    return std::int16_t(b.regs().ax);
}

// SI is set after the push, since pushing a variable or constant loads SI with that operand's own
// offset.
void store(Basic& b, std::uint8_t service, StringVar target, const String& value) {
    value.push(b);
    b.regs().si = target.offset;
    b.call(service);
}
}  // namespace

StringVar string_variable(ProgramDefinition& definition) { return {definition.variable(descriptor_bytes)}; }

StringConst string_constant(ProgramDefinition& definition, std::string_view text) {
    return {definition.constant(text)};
}

String::String(StringVar variable) : String(Leaf::variable, variable.offset) {}

String::String(StringConst constant) : String(Leaf::constant, constant.offset) {}

// Nothing is copied here: 23h is called at push time, so what the buffer holds at that moment
// counts.
String String::scratch() { return String(Leaf::scratch, 0); }

String operator+(String left, String right) {
    return String::pushed_by([left = std::move(left), right = std::move(right)](Basic& b) {
        left.push(b);
        right.push(b);
        b.call(0x0D);
    });
}

void String::push(Basic& basic) const {
    switch (leaf_) {
    case Leaf::variable:
        basic.regs().si = operand_;
        return basic.call(0x22);
    case Leaf::constant:
        basic.regs().si = operand_;
        return basic.call(0x24);
    case Leaf::scratch:
        return basic.call(0x23);
    // A String moved from while it held a node keeps this leaf with a null node, so it must not be
    // pushed.
    case Leaf::none:
        return node_->push(basic);
    }
}

String left(String x, std::int16_t n) { return on_top(0x80, std::move(x), n); }
String right(String x, std::int16_t n) { return on_top(0x87, std::move(x), n); }
String mid(String x, std::int16_t p) { return on_top(0x81, std::move(x), p); }
// With a length, the start moves from AX to BX and the length takes AX: mid(x, 2, 3) calls 82h
// with AX = 3 and BX = 2.
String mid(String x, std::int16_t p, std::int16_t n) { return on_top(0x82, std::move(x), n, p); }
String lcase(String x) { return on_top(0x7F, std::move(x)); }
String ucase(String x) { return on_top(0x8D, std::move(x)); }
String string_of(std::int16_t n, String x) { return on_top(0x8B, std::move(x), n); }
String using_string(String x) { return on_top(0x56, std::move(x)); }

String using_number(Real value) {
    return String::pushed_by([value = std::move(value)](Basic& b) {
        value.push(b);
        b.call(0x55);
    });
}

void let(Basic& basic, StringVar target, const String& value) { store(basic, 0x4A, target, value); }
void lset(Basic& basic, StringVar target, const String& value) { store(basic, 0x25, target, value); }
void rset(Basic& basic, StringVar target, const String& value) { store(basic, 0x47, target, value); }

void mid_assign(Basic& basic, StringVar target, std::int16_t p, const String& value) {
    value.push(basic);
    basic.regs().si = target.offset;
    basic.regs().ax = std::uint16_t(p);
    basic.call(0x26);
}

void mid_assign(Basic& basic, StringVar target, std::int16_t p, std::int16_t n, const String& value) {
    value.push(basic);
    basic.regs().si = target.offset;
    basic.regs().bx = std::uint16_t(p);
    basic.regs().ax = std::uint16_t(n);
    basic.call(0x27);
}

void free_string(Basic& basic, StringVar target) {
    basic.regs().si = target.offset;
    basic.call(0x45);
    // Cleared only after 45h, which is given this descriptor's offset. Length and body offset are
    // then 0, so the variable no longer points to the released body.
    basic.set_word(target.offset, 0);
    basic.set_word(std::uint16_t(target.offset + 2), 0);
}

void using_format(Basic& basic, const String& format) {
    format.push(basic);
    basic.call(0x54);
}

std::int16_t len(Basic& basic, const String& x) { return integer_result(basic, 0x67, x); }
std::int16_t asc(Basic& basic, const String& x) { return integer_result(basic, 0x58, x); }
std::int16_t cvi(Basic& basic, const String& x) { return integer_result(basic, 0x5D, x); }

std::int16_t instr(Basic& basic, const String& a, const String& b) {
    a.push(basic);
    b.push(basic);
    basic.call(0x64);
    return std::int16_t(basic.regs().ax);
}

std::int16_t instr(Basic& basic, std::int16_t n, const String& a, const String& b) {
    a.push(basic);
    b.push(basic);
    basic.regs().ax = std::uint16_t(n);
    basic.call(0x65);
    return std::int16_t(basic.regs().ax);
}

// Both flags come from the one 09h call and are read before any other; neither set means a$ is
// above b$.
StringOrder compare_strings(Basic& basic, const String& a, const String& b) {
    a.push(basic);
    b.push(basic);
    basic.call(0x09);
    return {basic.regs().zero(), basic.regs().carry()};
}

namespace {
// The conversion runs when the Real is pushed, so it sees the string variables as they are then.
Real real_of(std::uint8_t service, String x) {
    return Real::pushed_by([service, x = std::move(x)](Basic& b) {
        x.push(b);
        b.call(service);
    });
}
}  // namespace

Real val(String x) { return real_of(0x76, std::move(x)); }
Real cvd(String x) { return real_of(0x5C, std::move(x)); }
Real cvs(String x) { return real_of(0x5E, std::move(x)); }

// Reads memory directly and makes no service call, so the string stack stays as it was. The
// reference flag in bit 15 is masked off: 8003h means 3 characters.
std::string text(Basic& basic, StringVar variable) {
    const std::uint16_t length = basic.word(variable.offset) & 0x7FFF;
    const std::uint16_t body = basic.word(std::uint16_t(variable.offset + 2));
    std::vector<std::uint8_t> bytes(length);
    basic.memory().read_block(basic.word(runtime::work_area::string_seg), body, bytes);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace basic
