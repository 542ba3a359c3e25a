#pragma once
// Turns a checked program into 8086 code.  Integer arithmetic and control
// flow are plain instructions; reals travel on the library's real-number
// stack and strings on its string stack, through service calls in the
// operand orders the library defines (for + and * the left operand is
// pushed first; for - and / the right one first, then FAC - ARG or FAC / ARG;
// for ^ the base first).
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "compiler/analysis.hpp"
#include "compiler/ast.hpp"
#include "compiler/data_layout.hpp"
#include "compiler/x86_emitter.hpp"
#include "installer/program_image.hpp"

namespace compiler {

struct GeneratedProgram {
    std::vector<std::uint8_t> code;  // from 021Ah
    std::vector<std::uint16_t> data_items;
    installer::ConstantArea constants;
    installer::ImageSizes sizes;
    std::vector<std::uint8_t> data_image;
    std::vector<std::uint8_t> services_called;  // each service number once, in the order first emitted
};

struct GeneratorOptions {
    std::uint16_t stack_bytes = 0x0800;
    std::uint16_t serial_buffer_bytes = 0x0100;
};

class CodeGenerator {
public:
    CodeGenerator(const Program& program, const Analysis& analysis, GeneratorOptions options);
    // Fails with std::length_error when the program does not fit its segments.
    GeneratedProgram run();

private:
    // Program structure (generate_program.cpp).
    void line(std::size_t index);
    // Places a label that jumps from other lines reach, with the store of this line's number.
    void place_in_line(Label label);
    void statement(const Statement& s);
    void statements(const Statements& list);
    void control_statement(const Statement& s);
    void for_loop(const Statement& s);
    void next(const Statement& s);
    void block_if(const Statement& s);
    void resume(const Statement& s);
    Label line_label(const LineReference& r);
    Label statement_label(const Statement* s, int which);
    void restore(const Statement& s);
    void user_function(const Expression& e);

    // Expressions (generate_expressions.cpp).
    void integer(const Expression& e);  // AX
    void real(const Expression& e);     // pushed on the real-number stack
    void long_value(const Expression& e);  // DX:AX
    void string(const Expression& e);   // pushed on the string stack
    void integer_operation(const Expression& e);
    void real_operation(const Expression& e);
    void comparison(const Expression& e);  // AX = -1 or 0
    // Jumps to `target` when the condition is false (zero).
    void jump_if_false(const Expression& condition, Label target);
    // FLAGS of a comparison and the condition that is true when it holds.
    Condition compare(const Expression& e);
    // SI = the address of an array element (saved_sp set by the statement).
    void element_address(const Expression& e);
    // SI = the address of a variable or element, for the services that take it.
    void address(const Expression& target);
    // Stores the top of the real-number stack into a numeric target.
    void store_real(const Expression& target);
    // Stores AX into an integer target or, converted, into any numeric one.
    void store_integer(const Expression& target);
    void store_string(const Expression& target);
    void assign(const Expression& target, const Expression& value);
    bool uses_machine_stack(const Expression& e) const;
    bool statement_uses_machine_stack(const Statement& s) const;
    // Pushes FIX of the double at `at`: SGN(x) * INT(ABS(x)), since the library has no FIX of its own.
    void fix_temporary(std::uint16_t at);

    // Built-in functions (generate_builtins.cpp).
    void builtin(const Expression& e);  // leaves the result as its type travels: AX, FAC or string stack
    // Two integer arguments: the first in BX, the second in AX.
    void two_integers(const Expression& first, const Expression& second);

    // Input, output, files and devices (generate_io.cpp).
    void print(const Statement& s);
    void write(const Statement& s);
    void input(const Statement& s);
    void line_input(const Statement& s);
    void read(const Statement& s);
    // Each target takes the next item: a string through one service, a number through the other.
    void take_items(const Statement& s, std::uint8_t string_service, std::uint8_t number_service);
    void simple_statement(const Statement& s);
    void figure(const Statement& s);
    void select_channel(const Expression& channel);
    void print_number(const Expression& e, std::uint8_t number_service, std::uint8_t string_service);
    std::uint16_t constant(const std::string& text);

    void call(std::uint8_t number);

    const Program& program_;
    const Analysis& analysis_;
    GeneratorOptions options_;
    Emitter code_;
    DataLayout data_;
    installer::ConstantArea constants_;
    std::vector<std::uint16_t> data_items_;
    std::vector<std::uint8_t> services_called_;
    std::vector<Label> line_labels_;
    std::map<std::pair<const Statement*, int>, Label> statement_labels_;
    struct ForStorage {
        std::uint16_t limit = 0, step = 0;
    };
    std::map<const Statement*, ForStorage> for_storage_;
    std::vector<std::size_t> data_item_of_line_;  // first DATA item at or after each line
    bool tracks_resume_ = false;
    // The number of the line being generated, from its first numbered line with code on; unnumbered
    // lines keep the number before them, as they do at run time.
    std::optional<std::uint16_t> line_number_;
    std::uint16_t trace_flag_ = 0;  // nonzero while TRON is on; 0 = the program has no TRON
    // Each statement notes where it starts and where the next one starts; the entry of an error
    // handler copies both to where RESUME and RESUME NEXT go, which the handler's own statements leave alone.
    std::uint16_t statement_start_ = 0, statement_next_ = 0, resume_at_ = 0, resume_next_ = 0;
    std::map<std::size_t, Label> handler_entries_;  // by the handler's line
    Label handler_entry(const LineReference& r);
    // DEF FN parameters in scope while a function body is expanded: name -> storage.
    std::vector<std::map<std::string, std::uint16_t>> parameter_scopes_;
    std::map<std::string, std::vector<std::uint16_t>> parameter_storage_;
    std::uint16_t variable_address(const std::string& name) const;
};

}  // namespace compiler
