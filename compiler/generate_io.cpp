// Statements of input and output, files, graphics and the system.
#include <stdexcept>

#include "compiler/code_generator.hpp"
#include "compiler/services.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace compiler {

namespace wa = runtime::work_area;
using EKind = Expression::Kind;

namespace {
// The services of one PRINT destination.
struct PrintServices {
    // These are service numbers, so print() and write() can share one body for their destinations.
    // The tables below fill the fields by position and have to keep this order.
    std::uint8_t number, text, comma, tab, newline;
};
constexpr PrintServices screen{service::print_number, service::print_str, service::print_comma, service::tab,
                               service::print_newline};
constexpr PrintServices printer{service::lprint_number, service::lprint_str, service::lprint_comma,
                                service::lprint_tab, service::lprint_newline};
constexpr PrintServices file{service::print_file_number, service::print_file_str, service::print_file_comma,
                             service::print_file_tab, service::print_file_newline};
}  // namespace

// Passes through AX, so callers load or restore any other AX argument after this call.
void CodeGenerator::select_channel(const Expression& channel) {
    integer(channel);
    code_.store(wa::current_channel, Reg16::ax);
}

void CodeGenerator::print_number(const Expression& e, std::uint8_t number_service, std::uint8_t string_service) {
    real(e);
    // Integers and singles are formatted by the destination's own number service. Longs and
    // doubles are turned into text first and therefore leave through the string service.
    if (e.type != ValueType::double_real && e.type != ValueType::long_integer) {
        call(number_service);
        return;
    }
    // doubles and longs show all their digits: STR$ with 16 digits, then the blank a number ends with
    code_.mov(Reg16::ax, 16);
    // The digit count goes into AX only after real() has run, since the code of the expression
    // uses AX itself.
    call(service::str_number_digits);
    call(string_service);
    code_.mov(Reg16::si, constant(" "));
    call(service::push_string_const);
    call(string_service);
}

void CodeGenerator::print(const Statement& s) {
    const PrintServices& to = s.kind == Statement::Kind::lprint ? printer : s.has_channel ? file : screen;
    // With a channel, operand 0 is the channel number rather than something to print.
    if (s.has_channel) select_channel(*s.operands[0]);
    // The format is handed over once, before the items. Each item is then turned into text by
    // using_string or using_number and printed by the destination's text service.
    if (s.format) {
        string(*s.format);
        call(service::using_set_format);
    }
    PrintSeparator last = PrintSeparator::none;
    for (const PrintItem& item : s.items) {
        // An item may consist of a separator alone, without a value.
        if (item.value) {
            switch (item.kind) {
            case PrintItem::Kind::tab:
                integer(*item.value);
                call(to.tab);
                break;
            case PrintItem::Kind::spc:
                // blanks made by STRING$, since the library has no SPC of its own
                integer(*item.value);
                // string_chars takes the character in AX and the count in BX, so the count has to
                // move before AX is loaded with the blank.
                code_.mov(Reg16::bx, Reg16::ax);
                code_.mov(Reg16::ax, ' ');
                call(service::string_chars);
                call(to.text);
                break;
            case PrintItem::Kind::value:
                if (s.format) {
                    if (item.value->type == ValueType::string) {
                        string(*item.value);
                        call(service::using_string);
                    } else {
                        real(*item.value);
                        call(service::using_number);
                    }
                    call(to.text);
                } else if (item.value->type == ValueType::string) {
                    string(*item.value);
                    call(to.text);
                } else {
                    print_number(*item.value, to.number, to.text);
                }
                break;
            }
        }
        // Under USING a comma only separates the items and does not move to the next print zone.
        if (item.separator == PrintSeparator::comma && !s.format) call(to.comma);
        last = item.separator;
    }
    // The last separator decides about the line end: PRINT A; leaves the line open, while PRINT
    // without items still has none here and gives an empty line.
    if (last == PrintSeparator::none) call(to.newline);
}

// WRITE: items apart by commas, strings in quotes, numbers without their leading blank.
void CodeGenerator::write(const Statement& s) {
    const PrintServices& to = s.has_channel ? file : screen;
    if (s.has_channel) select_channel(*s.operands[0]);
    const auto put_text = [&](const std::string& text) {
        code_.mov(Reg16::si, constant(text));
        call(service::push_string_const);
        call(to.text);
    };
    // Operand 0 is the channel when there is one, so the items start at 1. The comma is written
    // before each item except the first.
    for (std::size_t k = s.has_channel ? 1 : 0; k < s.operands.size(); ++k) {
        const Expression& e = *s.operands[k];
        if (k > (s.has_channel ? 1u : 0u)) put_text(",");
        if (e.type == ValueType::string) {
            put_text("\"");
            string(e);
            call(to.text);
            put_text("\"");
            continue;
        }
        // The number is kept in a temporary because turning it into text uses it up, while its
        // sign is still needed afterwards. The text waits on the string stack during the sign
        // test.
        const std::uint16_t at = data_.temporary(8);
        real(e);
        code_.mov(Reg16::si, at);
        call(service::store_double);
        code_.mov(Reg16::si, at);
        call(service::push_double);
        if (e.type == ValueType::double_real || e.type == ValueType::long_integer) {
            code_.mov(Reg16::ax, 16);
            call(service::str_number_digits);
        } else {
            call(service::str_number);
        }
        // the text starts at 2 when its first character is the blank of a number that is not negative
        code_.mov(Reg16::si, at);
        call(service::push_double);
        call(service::fp_sgn);
        const Label negative = code_.new_label();
        // BX becomes the start position for mid_from. For 5 the text is " 5" and SGN gives 1, so
        // INC makes it 2 and "5" is written; for -5 the sign flag is set, BX stays 1 and "-5" is
        // kept whole. Zero counts as not negative.
        code_.mov(Reg16::bx, 1);
        code_.alu(Alu::or_, Reg16::ax, Reg16::ax);
        code_.jcc_short(Condition::sign, negative);
        code_.inc(Reg16::bx);
        code_.place(negative);
        code_.mov(Reg16::ax, Reg16::bx);
        call(service::mid_from);
        call(to.text);
    }
    call(to.newline);
}

// Shared by INPUT, INPUT # and READ: the type of each target picks the service, which leaves a
// value on the string or real-number stack for the matching store method.
void CodeGenerator::take_items(const Statement& s, std::uint8_t string_service, std::uint8_t number_service) {
    for (const auto& target : s.targets) {
        // The channel is selected again for each target, so code run by the subscripts of the
        // previous one cannot leave another channel in force.
        if (s.has_channel) select_channel(*s.operands[0]);
        if (target->type == ValueType::string) {
            call(string_service);
            store_string(*target);
        } else {
            call(number_service);
            store_real(*target);
        }
    }
}

void CodeGenerator::input(const Statement& s) {
    if (s.has_channel) return take_items(s, service::input_file_string, service::input_file_number);
    const std::size_t items = s.targets.size();
    // The prompt address, the flag byte and the type bits lie in the code directly behind this
    // call, where the library reads them, so no instruction may be emitted in between.
    call(service::input_prompt);
    code_.word(constant(s.text));
    const bool same_line = s.stay_on_line;
    // Bit 7 is set for stay_on_line, bit 6 when no question mark is wanted, and the low six bits
    // hold the number of items less one. Three items with stay_on_line and a question mark give
    // 82h.
    code_.byte(std::uint8_t((same_line ? 0x80 : 0) | (s.question ? 0 : 0x40) | ((items - 1) & 0x3F)));
    // one bit per item, set for a string item; the library skips these bytes
    for (std::size_t k = 0; k < (items + 7) / 8; ++k) {
        // Item 0 is bit 0 of the first byte. For A$, B, C$ bits 0 and 2 are set, giving 05h; a
        // ninth item starts a second byte.
        std::uint8_t bits = 0;
        for (std::size_t j = 0; j < 8 && 8 * k + j < items; ++j)
            if (s.targets[8 * k + j]->type == ValueType::string) bits = std::uint8_t(bits | 1 << j);
        code_.byte(bits);
    }
    take_items(s, service::input_string, service::input_number);
}

void CodeGenerator::line_input(const Statement& s) {
    if (s.has_channel) {
        select_channel(*s.operands[0]);
        call(service::line_input_file);
    } else {
        // As with INPUT, the prompt address and a flag byte follow the call in the code, but no
        // type bits, as there is a single target and it is a string.
        call(service::line_input);
        code_.word(constant(s.text));
        // LINE INPUT writes no "? " behind its prompt
        code_.byte(std::uint8_t((s.stay_on_line ? 0x80 : 0) | 0x40));
    }
    store_string(*s.targets[0]);
}

void CodeGenerator::read(const Statement& s) { take_items(s, service::read_string, service::read_number); }

void CodeGenerator::figure(const Statement& s) {
    // at() makes a missing operand an exception during compilation instead of an access outside
    // the vector.
    const auto arg = [&](std::size_t k) -> const Expression& { return *s.operands.at(k); };
    const auto colour = [&](std::size_t k, std::uint16_t otherwise) {
        if (s.operands.size() > k) integer(arg(k));
        else code_.mov(Reg16::ax, otherwise);
    };
    if (s.name == "PSET" || s.name == "PRESET") {
        // The colour is evaluated first and pushed, because two_integers needs AX and BX for the
        // coordinates; pset then takes it in SI. Without a colour PSET uses 1 and PRESET 0.
        colour(2, s.name == "PSET" ? 1 : 0);
        code_.push(Reg16::ax);
        two_integers(arg(0), arg(1));
        code_.pop(Reg16::si);
        call(service::pset);
        return;
    }
    if (s.name == "CIRCLE") {
        // The centre goes to the x1 and y1 slots and the radius to x2. The colour is evaluated
        // last, so that it is still in AX at the call.
        integer(arg(0));
        code_.store(wa::shape_x1, Reg16::ax);
        integer(arg(1));
        code_.store(wa::shape_y1, Reg16::ax);
        integer(arg(2));
        code_.store(wa::shape_x2, Reg16::ax);
        colour(3, 1);
        call(service::circle);
        return;
    }
    // LINE: the corners go to the figure arguments; a box is four lines, a filled box one line per row
    const std::uint16_t corners = data_.temporary(10);
    // The temporary holds x1, y1, x2, y2 at offsets 0, 2, 4 and 6 and the colour at 8. Each
    // operand is thus evaluated once, however many lines the figure takes.
    for (std::size_t k = 0; k < 4; ++k) {
        integer(arg(k));
        code_.store(std::uint16_t(corners + 2 * k), Reg16::ax);
    }
    colour(4, 1);
    code_.store(std::uint16_t(corners + 8), Reg16::ax);
    // The arguments are slot numbers, not coordinates: draw(0, 1, 2, 1) is the line from (x1, y1)
    // to (x2, y1). Copying uses AX, so the colour is loaded last.
    const auto draw = [&](int x1, int y1, int x2, int y2) {
        const int from[] = {x1, y1, x2, y2};
        const std::uint16_t fields[] = {wa::shape_x1, wa::shape_y1, wa::shape_x2, wa::shape_y2};
        for (int k = 0; k < 4; ++k) {
            code_.load(Reg16::ax, std::uint16_t(corners + 2 * from[k]));
            code_.store(fields[k], Reg16::ax);
        }
        code_.load(Reg16::ax, std::uint16_t(corners + 8));
        call(service::line);
    };
    if (s.text.empty()) {
        draw(0, 1, 2, 3);
    } else if (s.text == "B") {
        draw(0, 1, 2, 1);
        draw(2, 1, 2, 3);
        draw(2, 3, 0, 3);
        draw(0, 3, 0, 1);
    } else {
        // BF: rows from y1 towards y2, the row kept in the y1 slot
        const Label row = code_.new_label(), done = code_.new_label(), upwards = code_.new_label();
        code_.place(row);
        // The row is drawn before the test, so a box with y1 equal to y2 still gets its single
        // row.
        draw(0, 1, 2, 1);
        code_.load(Reg16::ax, std::uint16_t(corners + 2));
        code_.alu_memory(Alu::cmp, Reg16::ax, std::uint16_t(corners + 6));
        code_.jcc(Condition::equal, done);
        // This jump uses the flags of the same CMP, since a conditional jump leaves them
        // unchanged.
        code_.jcc_short(Condition::less, upwards);
        // Two DECs and the shared INC make a step of -1. From y1 = 5 to y2 = 3, AX goes 5, 4, 3
        // and back to 4, and rows 5, 4 and 3 are drawn. When y1 is the smaller, only the INC runs.
        code_.dec(Reg16::ax);
        code_.dec(Reg16::ax);
        code_.place(upwards);
        code_.inc(Reg16::ax);
        code_.store(std::uint16_t(corners + 2), Reg16::ax);
        code_.jmp(row);
        code_.place(done);
    }
}

// Picks the code by the statement's name; each match returns, and a name that matches nothing ends
// in an exception.
void CodeGenerator::simple_statement(const Statement& s) {
    const std::string& n = s.name;
    const auto arg = [&](std::size_t k) -> const Expression& { return *s.operands.at(k); };
    // one string, then the service
    static const std::pair<const char*, std::uint8_t> with_string[] = {
        {"KILL", service::kill},         {"MKDIR", service::mkdir},       {"CHDIR", service::chdir},
        {"RMDIR", service::rmdir},       {"PLAY", service::sound_string}, {"RUN", service::run_program},
        {"CHAIN", service::run_program}, {"DATE$", service::set_date},    {"TIME$", service::set_time},
    };
    for (const auto& [name, number] : with_string)
        if (n == name) {
            string(arg(0));
            call(number);
            return;
        }
    if (n == "BEEP") return call(service::beep);
    if (n == "CLS") return call(service::cls);
    if (n == "CLEAR") return call(service::clear);
    if (n == "OPTION BASE") return;
    if (n == "SCREEN" || n == "CALL INTERRUPT") {
        integer(arg(0));
        call(n == "SCREEN" ? service::screen_mode : service::call_interrupt);
        return;
    }
    if (n == "LOCATE") {
        // a coordinate left out is 8000h: the library keeps it
        const auto coordinate = [&](std::size_t k) {
            if (s.operands.size() > k && s.operands[k]) integer(arg(k));
            else code_.mov(Reg16::ax, 0x8000);
        };
        // The first coordinate is pushed because the second is also computed in AX; at the call
        // the first is in BX and the second in AX.
        coordinate(0);
        code_.push(Reg16::ax);
        coordinate(1);
        code_.pop(Reg16::bx);
        call(service::locate);
        if (s.operands.size() > 2 && s.operands[2]) {
            integer(arg(2));
            call(service::set_cursor_visible);
        }
        return;
    }
    if (n == "POKE" || n == "OUT") {
        // The address or port travels as a real, since values up to 65535 do not fit a signed
        // 16-bit integer. It waits on the real-number stack while the second operand is computed
        // in AX.
        real(arg(0));
        integer(arg(1));
        call(n == "POKE" ? service::poke : service::out_port);
        return;
    }
    if (n == "SOUND") {  // SOUND note, duration
        two_integers(arg(0), arg(1));
        call(service::sound_note);
        return;
    }
    if (n == "RANDOMIZE") {
        real(arg(0));
        call(service::randomize_seed);
        return;
    }
    if (n == "DEF SEG") {
        if (s.operands.empty()) {
            code_.bytes(std::vector<std::uint8_t>{0x8C, 0xD8});  // mov ax, ds: the data segment
            call(service::push_int);
        } else {
            real(arg(0));
        }
        call(service::set_def_seg);
        return;
    }
    if (n == "REG") {
        // The value goes to the real-number stack first, so that the register number, computed
        // last, is still in AX at the call.
        real(arg(1));
        integer(arg(0));
        call(service::set_register);
        return;
    }
    if (n == "CLOSE") {
        if (s.operands.empty()) return call(service::close_all);
        for (const auto& channel : s.operands) {
            integer(*channel);
            call(service::close_channel);
        }
        return;
    }
    if (n == "OPEN") {
        // the name below, the mode on top; the channel in current_channel, the record length in AX
        string(arg(2));
        string(arg(0));
        // The channel is selected before the record length is loaded, because both pass through
        // AX. A length left out is passed as 0.
        select_channel(arg(1));
        if (s.operands.size() > 3) integer(arg(3));
        else code_.mov(Reg16::ax, 0);
        call(service::open);
        return;
    }
    // A target marks the form that moves bytes. The record form below has the same names, so this
    // test has to come first.
    if ((n == "GET" || n == "PUT") && !s.targets.empty()) {
        // binary files: GET reads as many bytes as the variable holds, PUT writes the string
        if (n == "GET") {
            // The current length of the string sets the count: a variable holding 10 characters
            // asks for 10 bytes. The length is pushed because select_channel overwrites AX.
            string(*s.targets[0]);
            call(service::len);
            code_.push(Reg16::ax);
            select_channel(arg(0));
            code_.pop(Reg16::ax);
            call(service::get_bytes);
            store_string(*s.targets[0]);
        } else {
            string(*s.targets[0]);
            select_channel(arg(0));
            call(service::put_bytes);
        }
        return;
    }
    if (n == "TRON" || n == "TROFF") {
        code_.store_immediate(trace_flag_, n == "TRON" ? 1 : 0);
        return;
    }
    if (n == "GET" || n == "PUT") {
        const bool get = n == "GET";
        // With a second operand the record number waits on the real-number stack while the channel
        // is selected; without one the next record is used.
        if (s.operands.size() > 1) {
            real(arg(1));
            select_channel(arg(0));
            call(get ? service::get_record : service::put_record);
        } else {
            select_channel(arg(0));
            call(get ? service::get_next_record : service::put_next_record);
        }
        return;
    }
    if (n == "SEEK") {
        real(arg(1));
        select_channel(arg(0));
        call(service::seek);
        return;
    }
    if (n == "NAME") {
        string(arg(0));
        string(arg(1));
        call(service::name_file);
        return;
    }
    if (n == "FIELD") {
        select_channel(arg(0));
        call(service::field_start);
        // Operand 0 is the channel, so the width of target k is operand k + 1. The width is
        // computed before SI is loaded, as its code may use SI.
        for (std::size_t k = 0; k < s.targets.size(); ++k) {
            integer(arg(k + 1));
            code_.mov(Reg16::si, variable_address(s.targets[k]->name));
            call(service::field_item);
        }
        return;
    }
    if (n == "LSET" || n == "RSET") {
        string(arg(0));
        address(*s.targets[0]);
        call(n == "LSET" ? service::lset : service::rset);
        return;
    }
    if (n == "MID$") {
        string(arg(0));
        if (s.operands.size() == 2) {
            // The start position is pushed because the target may be an array element, whose
            // subscripts are computed in AX.
            integer(arg(1));
            code_.push(Reg16::ax);
            address(*s.targets[0]);
            code_.pop(Reg16::ax);
            call(service::mid_assign);
            return;
        }
        two_integers(arg(1), arg(2));
        // Both numbers are saved for the same reason and popped in reverse order, so AX and BX
        // return as two_integers left them.
        code_.push(Reg16::bx);
        code_.push(Reg16::ax);
        address(*s.targets[0]);
        code_.pop(Reg16::ax);
        code_.pop(Reg16::bx);
        call(service::mid_assign_len);
        return;
    }
    if (n == "PSET" || n == "PRESET" || n == "LINE" || n == "CIRCLE") return figure(s);
    throw std::logic_error("no code for the statement " + n);
}

}  // namespace compiler
