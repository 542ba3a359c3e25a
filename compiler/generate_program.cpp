// Program structure: lines, statements and control flow.
#include <algorithm>
#include <stdexcept>

#include "compiler/code_generator.hpp"
#include "compiler/expression_types.hpp"
#include "compiler/services.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace compiler {

namespace wa = runtime::work_area;
using Kind = Statement::Kind;

namespace {
constexpr std::size_t for_storage_bytes = 16;  // limit and step, each as wide as a double

// Visits a statement before the ones nested in it. The nested lists belong to a one-line IF; the
// branches of a block IF are statements of the following lines, which the walk over the lines
// reaches.
template <typename Visit>
void each_statement(const Statements& list, const Visit& visit) {
    for (const Statement& s : list) {
        visit(s);
        each_statement(s.then_part, visit);
        each_statement(s.else_part, visit);
    }
}

template <typename Visit>
void each_statement(const Program& program, const Visit& visit) {
    for (const Line& l : program.lines) each_statement(l.statements, visit);
}

// Must cover what run() and SWAP later take with data_.hidden, since the size is fixed in the
// constructor. The 10 bytes are five words, reserved even if unused. One FOR and a DEF FN with two
// parameters give 10 + 16 + 16 = 42.
std::size_t hidden_bytes(const Program& program) {
    std::size_t bytes = 10;  // where RESUME and RESUME NEXT go on, and the TRON flag
    each_statement(program, [&](const Statement& s) {
        if (s.kind == Kind::for_loop) bytes += for_storage_bytes;
        if (s.kind == Kind::def_fn) bytes += 8 * s.parameters.size();
        if (s.kind == Kind::swap) bytes += 4;
    });
    return bytes;
}

// The sign of a constant step: +1, -1, or 0 when it is known only at run time.
int constant_sign(const Expression* step) {
    if (!step) return 1;
    // A constant 0 counts as upward, as it does in the run-time test of next().
    if (step->kind == Expression::Kind::constant) return step->number < 0 ? -1 : 1;
    // A negated constant 2 gives -1; negating a constant that is itself negative gives +1.
    if (step->kind == Expression::Kind::operation && step->op == Operator::negate &&
        step->operands[0]->kind == Expression::Kind::constant)
        return step->operands[0]->number > 0 ? -1 : 1;
    return 0;
}
}  // namespace

CodeGenerator::CodeGenerator(const Program& program, const Analysis& analysis, GeneratorOptions options)
    : program_(program), analysis_(analysis), options_(options), code_(installer::program_layout::entry),
      data_(analysis, hidden_bytes(program)) {}

// A service call is INT 62h with the service number as the next byte. Some services also take
// words behind that byte, so a caller must emit them directly after this returns. services_called_
// keeps each number once, in order of first use.
void CodeGenerator::call(std::uint8_t number) {
    code_.int_(0x62);
    code_.byte(number);
    if (std::find(services_called_.begin(), services_called_.end(), number) == services_called_.end())
        services_called_.push_back(number);
}

std::uint16_t CodeGenerator::constant(const std::string& text) { return constants_.constant(text); }

// Searches the parameter scopes from the innermost outwards, so a parameter hides a program
// variable of the same name while its scope is open.
std::uint16_t CodeGenerator::variable_address(const std::string& name) const {
    for (auto scope = parameter_scopes_.rbegin(); scope != parameter_scopes_.rend(); ++scope)
        if (const auto found = scope->find(name); found != scope->end()) return found->second;
    return data_.variable(name);
}

// Code refers ahead, so all line labels and the storage for FOR, parameters and RESUME exist
// before the first statement is generated. Handler entries are known only after the last line, and
// finish() has to wait until they are placed.
GeneratedProgram CodeGenerator::run() {
    for (std::size_t k = 0; k < program_.lines.size(); ++k) line_labels_.push_back(code_.new_label());
    // DATA items in source order, and for RESTORE the first item at or after each line
    data_item_of_line_.assign(program_.lines.size() + 1, program_.data.size());
    // Running backwards lets the first item of a line be written last and win. With items 0 and 1
    // on line index 2 and item 2 on index 5, entry 2 becomes 0 and entry 5 becomes 2.
    for (std::size_t k = program_.data.size(); k-- > 0;) {
        data_item_of_line_[program_.data[k].line_index] = k;
    }
    // Lines without DATA take the entry of the next line that has some: in that example indexes 3
    // and 4 get 2, and those after 5 get 3, the item count, from the extra last entry.
    for (std::size_t k = program_.lines.size(); k-- > 0;)
        data_item_of_line_[k] = std::min(data_item_of_line_[k], data_item_of_line_[k + 1]);
    for (const DataItem& item : program_.data) data_items_.push_back(constant(item.text));

    // for_storage_ has the address of a Statement as its key, so the program's statements must not
    // move while code is generated.
    each_statement(program_, [&](const Statement& s) {
        if (s.kind == Kind::resume && s.resume_kind != Statement::ResumeKind::line) tracks_resume_ = true;
        if (s.kind == Kind::for_loop) for_storage_[&s] = {data_.hidden(8), data_.hidden(8)};
        if (s.kind == Kind::def_fn) {
            auto& storage = parameter_storage_[s.name];
            storage.resize(s.parameters.size());
            for (std::uint16_t& place : storage) place = data_.hidden(8);
        }
    });
    each_statement(program_, [&](const Statement& s) {
        // All TRON statements share one flag word. An address of 0 means that the program has no
        // TRON, and line() then emits no trace code.
        if (s.kind == Kind::call_service && s.name == "TRON" && trace_flag_ == 0) trace_flag_ = data_.hidden(2);
    });
    if (tracks_resume_) {
        // The first pair is rewritten by each statement that has code, those of the error handler
        // included. The second pair keeps the values from the moment of the error, and RESUME
        // jumps through it.
        statement_start_ = data_.hidden(2);
        statement_next_ = data_.hidden(2);
        resume_at_ = data_.hidden(2);
        resume_next_ = data_.hidden(2);
    }

    call(service::reset_run_state);
    for (std::size_t k = 0; k < program_.lines.size(); ++k) line(k);
    call(service::check_no_resume);
    call(service::end_program);
    // These entries lie behind end_program, so normal flow does not run into them. Each saves the
    // failed statement's start and successor before the handler's first statement overwrites them.
    // A GOTO to the same line uses the line label and leaves the saved pair alone.
    for (const auto& [index, entry] : handler_entries_) {
        code_.place(entry);
        code_.load(Reg16::ax, statement_start_);
        code_.store(resume_at_, Reg16::ax);
        code_.load(Reg16::ax, statement_next_);
        code_.store(resume_next_, Reg16::ax);
        code_.jmp(line_labels_[index]);
    }

    GeneratedProgram out;
    out.code = code_.finish();
    out.data_items = data_items_;
    out.constants = constants_;
    out.sizes = data_.sizes();
    out.sizes.code_end = installer::program_layout::entry + std::uint32_t(out.code.size());
    out.sizes.data_items = std::uint16_t(data_items_.size());
    out.sizes.constant_bytes = constants_.size_bytes();
    out.sizes.stack_bytes = options_.stack_bytes;
    out.sizes.serial_buffer_bytes = options_.serial_buffer_bytes;
    out.data_image = data_.data_image();
    out.services_called = services_called_;
    return out;
}

void CodeGenerator::place_in_line(Label label) {
    code_.place(label);
    // reached from another line: the error report and ERL must name this one
    if (line_number_) code_.store_immediate(wa::line_number, *line_number_);
}

void CodeGenerator::line(std::size_t index) {
    const Line& l = program_.lines[index];
    code_.place(line_labels_[index]);
    // a line of DATA, DIM and DEF FN cannot fail: it needs no line number
    const bool has_code = std::any_of(l.statements.begin(), l.statements.end(), [](const Statement& s) {
        return s.kind != Kind::data && s.kind != Kind::dim && s.kind != Kind::def_fn;
    });
    // Set before the statements are generated, because place_in_line() repeats it at their labels.
    // A line without a number keeps that of the last numbered line with code.
    if (l.number && has_code) line_number_ = std::uint16_t(*l.number);
    if (l.number && has_code) {
        code_.store_immediate(wa::line_number, std::uint16_t(*l.number));
        if (trace_flag_ != 0) {
            // while TRON is on every numbered line shows its number
            const Label untraced = code_.new_label();
            code_.load(Reg16::ax, trace_flag_);
            code_.alu(Alu::or_, Reg16::ax, Reg16::ax);
            code_.jcc(Condition::equal, untraced);
            call(service::trace_line);
            code_.word(std::uint16_t(*l.number));
            code_.place(untraced);
        }
    }
    statements(l.statements);
}

void CodeGenerator::statements(const Statements& list) {
    for (const Statement& s : list) statement(s);
}

// Creates a label on first request, so a jump and its target may be generated in either order. For
// FOR, 0 is the body, 1 the test and 2 the exit; for WHILE, 0 is the condition and 1 the exit; for
// a block IF, 1 is the next branch and 2 the end.
Label CodeGenerator::statement_label(const Statement* s, int which) {
    const auto key = std::make_pair(s, which);
    if (const auto found = statement_labels_.find(key); found != statement_labels_.end()) return found->second;
    return statement_labels_[key] = code_.new_label();
}

// Several ON ERROR GOTO to one line share an entry. at() throws for an unknown line or label, so
// the analysis must have resolved the reference.
Label CodeGenerator::handler_entry(const LineReference& r) {
    const std::size_t index = r.number ? analysis_.line_index.at(*r.number) : analysis_.label_index.at(r.label);
    if (const auto found = handler_entries_.find(index); found != handler_entries_.end()) return found->second;
    return handler_entries_[index] = code_.new_label();
}

Label CodeGenerator::line_label(const LineReference& r) {
    const std::size_t index = r.number ? analysis_.line_index.at(*r.number) : analysis_.label_index.at(r.label);
    return line_labels_[index];
}

void CodeGenerator::statement(const Statement& s) {
    const bool no_code = s.kind == Kind::data || s.kind == Kind::dim || s.kind == Kind::def_fn;
    std::optional<Label> after;
    if (tracks_resume_ && !no_code) {
        // where RESUME and RESUME NEXT continue if this statement fails
        const Label start = code_.new_label();
        after = code_.new_label();
        // RESUME may come back from a handler on another line, so this label also restores the
        // line number.
        place_in_line(start);
        // C7 06 is MOV word [address], immediate. The immediate goes through word_of, because the
        // label `after` has no address yet when it is used below.
        code_.byte(0xC7);
        code_.byte(0x06);
        code_.word(statement_start_);
        code_.word_of(start);
        code_.byte(0xC7);
        code_.byte(0x06);
        code_.word(statement_next_);
        code_.word_of(*after);
    }
    const bool guard = statement_uses_machine_stack(s);
    if (guard) code_.store(wa::saved_sp, Reg16::sp);
    switch (s.kind) {
    case Kind::let: assign(*s.targets[0], *s.operands[0]); break;
    case Kind::print:
    case Kind::lprint: print(s); break;
    case Kind::write: write(s); break;
    case Kind::input: input(s); break;
    case Kind::line_input: line_input(s); break;
    case Kind::read: read(s); break;
    case Kind::call_service: simple_statement(s); break;
    default: control_statement(s); break;
    }
    // control statements clear saved_sp themselves before they leave
    if (guard && s.kind != Kind::if_then && s.kind != Kind::if_block && s.kind != Kind::else_if &&
        s.kind != Kind::while_loop && s.kind != Kind::on_goto && s.kind != Kind::on_gosub)
        code_.store_immediate(wa::saved_sp, 0);
    if (after) code_.place(*after);
}

void CodeGenerator::control_statement(const Statement& s) {
    // For statements that branch: a jump would pass by the store at the end of statement().
    const auto clear_guard = [&] {
        if (statement_uses_machine_stack(s)) code_.store_immediate(wa::saved_sp, 0);
    };
    switch (s.kind) {
    case Kind::if_then: {
        const Label otherwise = code_.new_label(), done = code_.new_label();
        // saved_sp is still set on both ways out of the condition, so each path clears it before
        // the nested statements run. Without an ELSE the THEN part falls through both labels.
        jump_if_false(*s.operands[0], otherwise);
        clear_guard();
        statements(s.then_part);
        if (!s.else_part.empty()) code_.jmp(done);
        code_.place(otherwise);
        clear_guard();
        statements(s.else_part);
        code_.place(done);
        return;
    }
    case Kind::if_block:
    case Kind::else_if:
    case Kind::else_block:
    case Kind::end_if: block_if(s); return;
    case Kind::for_loop: for_loop(s); return;
    case Kind::next: next(s); return;
    // WEND jumps back to label 0, so the condition is computed again for every round; a false one
    // leaves through label 1, which WEND places behind its own jump.
    case Kind::while_loop: {
        const Label exit = statement_label(&s, 1);
        place_in_line(statement_label(&s, 0));
        jump_if_false(*s.operands[0], exit);
        clear_guard();
        return;
    }
    case Kind::wend: {
        const Statement* w = analysis_.while_of.at(&s);
        code_.jmp(statement_label(w, 0));
        place_in_line(statement_label(w, 1));
        // the WHILE's condition left saved_sp set when it was false
        if (statement_uses_machine_stack(*w)) code_.store_immediate(wa::saved_sp, 0);
        return;
    }
    case Kind::go_to: code_.jmp(line_label(s.references[0])); return;
    case Kind::go_sub: {
        // the depth check of ON n GOSUB, so that a runaway recursion is error 201, not a stack over the arrays
        const Label room = code_.new_label();
        code_.alu_memory(Alu::cmp, Reg16::sp, wa::stack_limit);
        code_.jcc_short(Condition::above_equal, room);
        code_.mov(Reg16::ax, 201);
        call(service::raise_error);
        code_.place(room);
        code_.call(line_label(s.references[0]));
        return;
    }
    // GOSUB is a near call, so its return address lies on the machine stack and a plain ret
    // suffices. on_gosub has to leave the stack in the same form.
    case Kind::return_from: code_.ret(); return;
    case Kind::on_goto:
    case Kind::on_gosub:
        // The selector goes in AX; the count and the target addresses follow the call as words.
        // Three targets give the word 3 and then three addresses, 8 bytes in all.
        integer(*s.operands[0]);
        clear_guard();
        call(s.kind == Kind::on_goto ? service::on_goto : service::on_gosub);
        code_.word(std::uint16_t(s.references.size()));
        for (const auto& r : s.references) code_.word_of(line_label(r));
        return;
    case Kind::on_error_goto:
        call(service::on_error_goto);
        // 0xFFFF takes the place of an address when no line is named. With RESUME bookkeeping the
        // service gets the entry placed by run(), not the line itself.
        if (s.references.empty()) code_.word(0xFFFF);
        else code_.word_of(tracks_resume_ ? handler_entry(s.references[0]) : line_label(s.references[0]));
        return;
    case Kind::resume: resume(s); return;
    case Kind::error:
        integer(*s.operands[0]);
        call(service::raise_error);
        return;
    case Kind::end:
    case Kind::stop: call(service::end_program); return;
    case Kind::restore: restore(s); return;
    case Kind::swap: {
        const Expression& a = *s.targets[0];
        const Expression& b = *s.targets[1];
        if (a.type == ValueType::string) {
            // through a temporary string, so that each body keeps one owner
            const std::uint16_t temporary = data_.hidden(4);
            // A null side stands for the temporary. Each move works out its addresses afresh, so
            // SI need not survive the service calls in between.
            const auto move = [&](const Expression* from, const Expression* to) {
                if (from) address(*from);
                else code_.mov(Reg16::si, temporary);
                call(service::push_string_var);
                if (to) address(*to);
                else code_.mov(Reg16::si, temporary);
                call(service::assign_string);
            };
            move(&a, nullptr);
            move(&b, &a);
            move(nullptr, &b);
            code_.mov(Reg16::si, temporary);
            call(service::free_string_var);
            code_.store_immediate(temporary, 0);
            code_.store_immediate(std::uint16_t(temporary + 2), 0);
            return;
        }
        // SI = a, DI = b, then word by word
        address(a);
        code_.push(Reg16::si);
        address(b);
        code_.mov(Reg16::di, Reg16::si);
        code_.pop(Reg16::si);
        // The size comes from a alone, so both operands must have the same type. A double takes
        // four rounds.
        for (std::size_t k = 0; k < value_bytes(a.type); k += 2) {
            const auto at = std::int8_t(k);
            code_.load_indirect(Reg16::ax, Reg16::si, at);
            code_.load_indirect(Reg16::bx, Reg16::di, at);
            code_.store_indirect(Reg16::si, at, Reg16::bx);
            code_.store_indirect(Reg16::di, at, Reg16::ax);
        }
        return;
    }
    case Kind::data:
    case Kind::dim:
    case Kind::def_fn: return;
    default: throw std::logic_error("statement without code generation");
    }
}

// The counter gets its start value before the limit is evaluated: FOR I = 5 TO I + 3 runs to 8.
// Limit and step are computed once, so later changes to variables in them have no effect. The
// first jump goes to the test, which next() generates, so a body may run zero times, as for 5 TO
// 1.
void CodeGenerator::for_loop(const Statement& s) {
    const Expression& counter = *s.targets[0];
    const ForStorage& storage = for_storage_.at(&s);
    const Expression* step = s.operands.size() > 2 ? s.operands[2].get() : nullptr;
    if (counter.type == ValueType::integer) {
        integer(*s.operands[0]);
        code_.store(variable_address(counter.name), Reg16::ax);
        integer(*s.operands[1]);
        code_.store(storage.limit, Reg16::ax);
        if (step) integer(*step);
        else code_.mov(Reg16::ax, 1);
        code_.store(storage.step, Reg16::ax);
    } else {
        real(*s.operands[0]);
        store_real(counter);
        real(*s.operands[1]);
        code_.mov(Reg16::si, storage.limit);
        call(service::store_double);
        if (step) real(*step);
        else {
            code_.mov(Reg16::ax, 1);
            call(service::push_int);
        }
        code_.mov(Reg16::si, storage.step);
        call(service::store_double);
    }
    if (statement_uses_machine_stack(s)) code_.store_immediate(wa::saved_sp, 0);
    code_.jmp(statement_label(&s, 1));  // to the test
    place_in_line(statement_label(&s, 0));  // the body
}

// Generates add, test and exit for each loop that this NEXT closes; leaving one loop falls into
// the add of the following one. For 1 TO 3, FOR enters at the test with 1, the add yields 2, 3 and
// 4, and 4 fails the test, so the counter ends at 4.
void CodeGenerator::next(const Statement& s) {
    for (const Statement* f : analysis_.next_closes.at(&s)) {
        const Expression& counter = *f->targets[0];
        const ForStorage& storage = for_storage_.at(f);
        const std::uint16_t at = variable_address(counter.name);
        const Label body = statement_label(f, 0), test = statement_label(f, 1), exit = statement_label(f, 2);
        const int sign = constant_sign(f->operands.size() > 2 ? f->operands[2].get() : nullptr);
        if (counter.type == ValueType::integer) {
            code_.load(Reg16::ax, at);
            code_.alu_memory(Alu::add, Reg16::ax, storage.step);
            // INTO traps when the sum leaves 16 bits, as 32767 + 1 does, before the wrapped value
            // is stored in the counter.
            code_.into();
            code_.store(at, Reg16::ax);
            place_in_line(test);
            code_.load(Reg16::ax, at);
            const Label downwards = code_.new_label();
            if (sign == 0) {
                code_.load(Reg16::bx, storage.step);
                code_.alu(Alu::or_, Reg16::bx, Reg16::bx);
                code_.jcc(Condition::sign, downwards);
            }
            code_.alu_memory(Alu::cmp, Reg16::ax, storage.limit);
            if (sign >= 0) {
                code_.jcc(Condition::less_equal, body);
                if (sign == 0) code_.jmp(exit);
            }
            if (sign <= 0) {
                code_.place(downwards);
                // The jump to this label comes with flags from testing the step, so the comparison
                // is repeated. For a constant negative step the comparison above still holds.
                if (sign == 0) code_.alu_memory(Alu::cmp, Reg16::ax, storage.limit);
                code_.jcc(Condition::greater_equal, body);
            }
            if (sign > 0) code_.place(downwards);
        } else {
            real(*f->targets[0]);
            code_.mov(Reg16::si, storage.step);
            call(service::push_double);
            call(service::fp_add);
            store_real(counter);
            place_in_line(test);
            const Label downwards = code_.new_label();
            if (sign == 0) {
                code_.mov(Reg16::si, storage.step);
                call(service::push_double);
                call(service::fp_sgn);
                code_.alu(Alu::or_, Reg16::ax, Reg16::ax);
                code_.jcc(Condition::sign, downwards);
            }
            // the limit is the right operand, pushed first; the counter ends on top
            const auto compare_counter = [&] {
                code_.mov(Reg16::si, storage.limit);
                call(service::push_double);
                real(*f->targets[0]);
                call(service::fp_compare);
            };
            if (sign >= 0) {
                compare_counter();
                // The result of fp_compare is read with the unsigned conditions, where the integer
                // loop uses the signed ones.
                code_.jcc(Condition::below_equal, body);
                if (sign == 0) code_.jmp(exit);
            }
            if (sign <= 0) {
                code_.place(downwards);
                compare_counter();
                code_.jcc(Condition::above_equal, body);
            }
            if (sign > 0) code_.place(downwards);
        }
        code_.place(exit);
    }
}

void CodeGenerator::block_if(const Statement& s) {
    // Each branch's test jumps to label 1 of its statement when it fails; every branch ends with a jump to
    // label 2 of the IF, which END IF places.
    if (s.kind == Kind::if_block) {
        jump_if_false(*s.operands[0], statement_label(&s, 1));
        if (statement_uses_machine_stack(s)) code_.store_immediate(wa::saved_sp, 0);
        return;
    }
    const Statement* opening = analysis_.block_if_of.at(&s);
    const Statement* previous = analysis_.previous_branch.at(&s);
    const Label end = statement_label(opening, 2);
    // Ends the branch before this statement. In IF a, ELSEIF b, ELSE, END IF, a false a goes to
    // the ELSEIF, a false b to the ELSE, and a finished branch to END IF.
    if (s.kind != Kind::end_if) code_.jmp(end);
    place_in_line(statement_label(previous, 1));
    if (statement_uses_machine_stack(*previous) && previous->kind != Kind::else_block)
        code_.store_immediate(wa::saved_sp, 0);
    if (s.kind == Kind::else_if) {
        jump_if_false(*s.operands[0], statement_label(&s, 1));
        if (statement_uses_machine_stack(s)) code_.store_immediate(wa::saved_sp, 0);
    }
    if (s.kind == Kind::end_if) place_in_line(end);
}

void CodeGenerator::resume(const Statement& s) {
    call(service::resume);
    switch (s.resume_kind) {
    case Statement::ResumeKind::same:
    case Statement::ResumeKind::next:
        // jmp [resume_at] or [resume_next]: near, indirect through the data segment
        code_.byte(0xFF);
        code_.byte(0x26);
        // The word holds the address saved by the handler entry: the start of the failed statement
        // for RESUME, the place after it for RESUME NEXT.
        code_.word(s.resume_kind == Statement::ResumeKind::same ? resume_at_ : resume_next_);
        return;
    case Statement::ResumeKind::line: code_.jmp(line_label(s.references[0])); return;
    }
}

// Without a reference, reading starts again at item 0. data_index counts bytes at two per item, so
// item 3 is stored as 6. A line behind the last DATA gives the item count, one past the end.
void CodeGenerator::restore(const Statement& s) {
    std::size_t item = 0;
    if (!s.references.empty()) {
        const LineReference& r = s.references[0];
        item = data_item_of_line_[r.number ? analysis_.line_index.at(*r.number) : analysis_.label_index.at(r.label)];
    }
    code_.store_immediate(wa::data_index, std::uint16_t(2 * item));
}

}  // namespace compiler
