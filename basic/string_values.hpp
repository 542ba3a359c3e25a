#pragma once
// String variables, constants and string expressions as compiled code has
// them.
//
// A string variable is a 4-byte descriptor in the data segment; a constant
// is a counted string in the program's constant area.  A string expression
// is a small tree; evaluating it leaves its value on the string stack the
// way compiled code does: operands pushed left first (22h a variable as a
// reference, 24h a copy of a constant), then the operation, which replaces
// the top entry or the two top entries with its result.  Integer arguments
// (counts, positions, digits) travel in AX and BX.
#include <cstdint>
#include <memory>
#include <string_view>

#include "basic/basic.hpp"
#include "basic/program_definition.hpp"
#include "basic/values.hpp"

namespace basic {

struct StringVar {
    std::uint16_t offset = 0;
};
struct StringConstant {
    std::uint16_t offset = 0;  // in the constant area
};

StringVar string_variable(ProgramDefinition& definition);
StringConstant string_constant(ProgramDefinition& definition, std::string_view text);

class Text {
public:
    Text(StringVar variable);
    Text(StringConstant constant);
    // STR$ with 7 significant digits (88h) or with `digits` of them (89h).
    static Text number(Real value);
    static Text number(Real value, std::int16_t digits);
    // The next field of the PRINT USING format with a number (55h).
    static Text formatted(Real value);
    static Text character(std::int16_t code);                      // CHR$ (78h)
    static Text repeated(std::int16_t count, std::int16_t code);   // STRING$ of a code (8Ah)
    static Text key();                                             // INKEY$ (7Ch)

    friend Text operator+(Text left, Text right);  // 0Dh
    friend Text left(Text text, std::int16_t count);
    friend Text right(Text text, std::int16_t count);
    friend Text mid(Text text, std::int16_t position, std::int16_t count);

    // Leaves the value on top of the string stack.
    void push(Basic& basic) const;

    struct Node;

private:
    explicit Text(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};

// LET var$ = text (4Ah).
void assign(Basic& basic, StringVar target, const Text& value);
// LET var = VAL(text) (76h, then 95h).
void let_val(Basic& basic, DoubleVar target, const Text& text);
// PRINT USING format$; sets the format for the next fields (54h).
void using_format(Basic& basic, const Text& format);

std::int16_t len(Basic& basic, const Text& text);                          // 67h
std::int16_t instr(Basic& basic, const Text& within, const Text& sought);  // 64h
std::int16_t asc(Basic& basic, const Text& text);                          // 58h
bool equal(Basic& basic, const Text& left, const Text& right);             // 09h

// The descriptor of a string variable, as compiled code reads it: the length
// (reference flag cleared) and the body's offset in the string space.
struct Descriptor {
    std::uint16_t length = 0;
    std::uint16_t body = 0;
};
Descriptor descriptor(const Basic& basic, StringVar variable);

}  // namespace basic
