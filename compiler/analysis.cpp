/*
 * Checks a parsed BASIC program and collects the tables that describe it: line and label
 * positions, variables, arrays, functions, and which statement closes or continues which block.
 * Lines and labels are indexed first, then one walk in source order infers types, matches blocks
 * with stacks of open statements and records jumps, reads and writes. Mistakes are reported as
 * diagnostics and the walk goes on, so one run can report several. Blocks left open and the two
 * kinds of warning are handled after the walk, since they need the whole program.
 */
#include "compiler/analysis.hpp"

#include <algorithm>
#include <set>

#include "compiler/builtins.hpp"
#include "compiler/expression_types.hpp"
#include "compiler/stack_depth.hpp"
#include "compiler/token_stream.hpp"

namespace compiler {

namespace {

using Kind = Statement::Kind;

// Holds the state of one pass. The stacks and the result keep pointers to statements inside the
// program, so its statement lists must not be changed or moved while either is in use.
class Checker {
public:
    Checker(Program& program, Diagnostics& diagnostics)
        : program_(program), diagnostics_(diagnostics), types_(diagnostics, analysis_) {}

    // Meant to be called once: the result is moved out at the end. The index comes first because a
    // jump may name a line further down, and the warnings come last because a loop's range is
    // known only at its NEXT.
    Analysis run() {
        index_lines();
        for (std::size_t k = 0; k < program_.lines.size(); ++k) {
            line_ = k;
            for (Statement& s : program_.lines[k].statements) statement(s);
        }
        for (const Statement* f : open_fors_) diagnostics_.error(f->position, "FOR without NEXT");
        for (const Statement* w : open_whiles_) diagnostics_.error(w->position, "WHILE without WEND");
        for (const auto& open : open_ifs_) diagnostics_.error(open.opening->position, "IF without END IF");
        warn_jumps_into_loops();
        warn_unset_variables();
        return std::move(analysis_);
    }

private:
    // Maps line numbers and labels to positions in program_.lines. With a duplicate the first
    // definition stays in the table and the second is reported.
    void index_lines() {
        for (std::size_t k = 0; k < program_.lines.size(); ++k) {
            const Line& l = program_.lines[k];
            if (l.number && !analysis_.line_index.emplace(*l.number, k).second)
                diagnostics_.error(l.position, "line " + std::to_string(*l.number) + " is defined twice");
            if (!l.label.empty() && !analysis_.label_index.emplace(l.label, k).second)
                diagnostics_.error(l.position, "label " + l.label + " is defined twice");
        }
    }

    // Only a reference that was found is recorded as a jump, so the later loop check works with
    // valid positions.
    void reference(const LineReference& r) {
        if (r.number) {
            if (!analysis_.line_index.count(*r.number))
                diagnostics_.error(r.position, "no line " + std::to_string(*r.number));
            else jumps_.push_back({line_, analysis_.line_index[*r.number], r.position});
        } else if (!analysis_.label_index.count(r.label)) {
            diagnostics_.error(r.position, "no label " + r.label);
        } else {
            jumps_.push_back({line_, analysis_.label_index[r.label], r.position});
        }
    }

    // Inference comes first: it settles the type that numeric and text test right after this call,
    // and it collects the variables read. The depth limits turn an expression that would need more
    // library slots than there are into an error at compile time.
    void read(Expression& e) {
        types_.infer(e, reads_);
        const StackDepth depth = stack_depth(e);
        if (depth.reals > real_slots_for_expressions)
            diagnostics_.error(e.position, "the expression is too deep for the library's 9 real-number slots: "
                                           "compute a part of it into a variable first");
        if (depth.strings > string_entries_for_expressions)
            diagnostics_.error(e.position, "the expression is too deep for the library's 32 string-stack entries: "
                                           "compute a part of it into a variable first");
    }
    void numeric(Expression& e) {
        read(e);
        if (!is_numeric(e.type)) diagnostics_.error(e.position, "type mismatch: a number is needed here");
    }
    void text(Expression& e) {
        read(e);
        if (is_numeric(e.type)) diagnostics_.error(e.position, "type mismatch: a string is needed here");
    }
    // An array element goes through inference, because its subscripts are expressions that read
    // variables. Only plain variables are recorded as written, so the warning about unset
    // variables does not cover elements.
    void assigned(Expression& target) {
        if (target.kind == Expression::Kind::element) {
            types_.infer(target, reads_);
            return;
        }
        analysis_.variables.emplace(target.name, target.type);
        writes_.emplace(target.name, target.position);
    }
    // The target is handled first so that the type of an element is known for the comparison. Only
    // number against string is refused: assigning a real to an integer variable passes, a number
    // to a string variable does not.
    void assign_check(Expression& target, Expression& value) {
        assigned(target);
        read(value);
        if (is_numeric(target.type) != is_numeric(value.type))
            diagnostics_.error(value.position, std::string("type mismatch: ") + type_name(value.type) +
                                                   " assigned to a " + type_name(target.type) + " variable");
    }

    void statement(Statement& s);
    void call_service(Statement& s);
    void for_loop(Statement& s);
    void next(Statement& s);
    void block_if(Statement& s);
    void dim(Statement& s);
    void warn_jumps_into_loops();
    void warn_unset_variables();

    // One block IF still waiting for its END IF. last_branch is the latest IF, ELSEIF or ELSE
    // seen, to which the next branch is linked.
    struct OpenIf {
        const Statement* opening;
        const Statement* last_branch;
        bool had_else;
    };
    // Both ends are positions in program_.lines, not BASIC line numbers.
    struct Jump {
        std::size_t from, to;
        SourcePosition at;
    };
    struct LoopRange {
        std::size_t first, last;  // lines of the FOR and its NEXT
    };

    Program& program_;
    Diagnostics& diagnostics_;
    // Has to stay above types_: members are built in the order of their declaration, and types_ is
    // built with analysis_.
    Analysis analysis_;
    ExpressionTypes types_;
    std::size_t line_ = 0;
    std::vector<const Statement*> open_fors_;
    // Runs in step with open_fors_: the two are pushed and popped together.
    std::vector<std::size_t> open_for_lines_;
    std::vector<const Statement*> open_whiles_;
    std::vector<OpenIf> open_ifs_;
    std::vector<Jump> jumps_;
    std::vector<LoopRange> loops_;
    // Multimaps, because a variable may be read and written in many places; the earliest place of
    // each is picked at the end.
    std::multimap<std::string, SourcePosition> reads_, writes_;
};

// Checks one statement, and calls itself for the statements inside a one-line IF. Operands are
// typed even where any type is allowed, so that their reads are recorded.
void Checker::statement(Statement& s) {
    switch (s.kind) {
    case Kind::let: assign_check(*s.targets[0], *s.operands[0]); return;
    case Kind::print:
    case Kind::lprint:
        if (s.has_channel) numeric(*s.operands[0]);
        if (s.format) text(*s.format);
        for (PrintItem& item : s.items) {
            if (!item.value) continue;
            // A plain value may be a number or a string; an item of another kind needs a number.
            if (item.kind == PrintItem::Kind::value) read(*item.value);
            else numeric(*item.value);
        }
        return;
    case Kind::write:
        for (auto& e : s.operands) read(*e);
        // The channel of WRITE is the first operand, so its type can be tested only after the loop
        // above has inferred it.
        if (s.has_channel && !is_numeric(s.operands[0]->type))
            diagnostics_.error(s.operands[0]->position, "type mismatch: a channel number is needed here");
        return;
    case Kind::input:
    case Kind::line_input:
        if (s.has_channel) numeric(*s.operands[0]);
        for (auto& t : s.targets) assigned(*t);
        return;
    case Kind::if_then:
        numeric(*s.operands[0]);
        // Looks only at the statements directly in the two parts; a one-line IF nested in them
        // makes the same check when the walk reaches it.
        for (const Statements* part : {&s.then_part, &s.else_part})
            for (const Statement& inner : *part)
                if (inner.kind == Kind::if_block || inner.kind == Kind::else_if || inner.kind == Kind::else_block ||
                    inner.kind == Kind::end_if)
                    diagnostics_.error(inner.position, "a block IF cannot stand inside a one-line IF");
        for (Statement& t : s.then_part) statement(t);
        for (Statement& e : s.else_part) statement(e);
        return;
    case Kind::if_block:
        numeric(*s.operands[0]);
        open_ifs_.push_back({&s, &s, false});
        return;
    case Kind::else_if:
    case Kind::else_block:
    case Kind::end_if: block_if(s); return;
    case Kind::for_loop: for_loop(s); return;
    case Kind::next: next(s); return;
    case Kind::while_loop:
        numeric(*s.operands[0]);
        open_whiles_.push_back(&s);
        return;
    case Kind::wend:
        if (open_whiles_.empty()) {
            diagnostics_.error(s.position, "WEND without WHILE");
            return;
        }
        // The WHILE on top of the stack is the innermost open one, and the pair is recorded in
        // both directions.
        analysis_.wend_of[open_whiles_.back()] = &s;
        analysis_.while_of[&s] = open_whiles_.back();
        open_whiles_.pop_back();
        return;
    case Kind::go_to:
    case Kind::go_sub:
    case Kind::restore:
    case Kind::resume:
    case Kind::on_error_goto:
        for (const auto& r : s.references) reference(r);
        return;
    case Kind::on_goto:
    case Kind::on_gosub:
        numeric(*s.operands[0]);
        for (const auto& r : s.references) reference(r);
        return;
    case Kind::error: numeric(*s.operands[0]); return;
    case Kind::read:
        for (auto& t : s.targets) assigned(*t);
        return;
    case Kind::dim: dim(s); return;
    case Kind::def_fn: {
        if (analysis_.functions.count(s.name)) diagnostics_.error(s.position, s.name + " is defined twice");
        analysis_.functions[s.name] = &s;
        for (auto& p : s.parameters) {
            if (p->kind != Expression::Kind::variable)
                diagnostics_.error(p->position, "a parameter of DEF FN is a plain variable");
            // Parameters count as variables set at the definition, so reading them in the
            // function's value gives no warning.
            analysis_.variables.emplace(p->name, p->type);
            writes_.emplace(p->name, p->position);
        }
        // The two calls to defining must enclose the inference of the function's value, so that
        // the name applies to this expression alone.
        types_.defining(s.name);
        read(*s.operands[0]);
        types_.defining("");
        // The last character of the name gives the result type. As with an assignment, only number
        // against string matters.
        if (is_numeric(s.operands[0]->type) != is_numeric(suffix_type(s.name.back())))
            diagnostics_.error(s.operands[0]->position, "type mismatch: the value of " + s.name + " has the wrong type");
        return;
    }
    case Kind::swap:
        // Each side is both read and written. The types must be identical, which is stricter than
        // LET: an integer and a single cannot be swapped.
        for (auto& t : s.targets) {
            read(*t);
            assigned(*t);
        }
        if (s.targets[0]->type != s.targets[1]->type)
            diagnostics_.error(s.targets[1]->position, "type mismatch: SWAP needs two variables of one type");
        return;
    case Kind::call_service: call_service(s); return;
    case Kind::return_from:
    case Kind::end:
    case Kind::stop:
    case Kind::data: return;
    }
}

// Handles the statements that turn into library calls. Cases that cannot be compiled are refused
// first, then the operands are counted, and only then typed.
void Checker::call_service(Statement& s) {
    // the types each statement takes, by position (n number, s string), and how many it needs
    struct Signature {
        // The length of this string is also the largest number of operands: LINE with "nnnnn" and
        // 4 required takes four or five numbers.
        std::string_view types;
        std::size_t required;
    };
    static const std::map<std::string, Signature, std::less<>> signatures = {
        {"BEEP", {"", 0}}, {"CLS", {"", 0}}, {"TRON", {"", 0}}, {"TROFF", {"", 0}}, {"LOCATE", {"nnn", 0}}, {"SCREEN", {"n", 1}}, {"KILL", {"s", 1}},
        {"MKDIR", {"s", 1}}, {"CHDIR", {"s", 1}}, {"RMDIR", {"s", 1}}, {"POKE", {"nn", 2}}, {"OUT", {"nn", 2}},
        {"SOUND", {"nn", 2}}, {"PLAY", {"s", 1}}, {"RANDOMIZE", {"n", 0}}, {"CLEAR", {"nnn", 0}},
        {"RUN", {"s", 1}}, {"CHAIN", {"s", 1}}, {"CLOSE", {"nnnnnnnnnnnnnnnn", 0}}, {"FILES", {"s", 0}},
        {"GET", {"nn", 1}}, {"PUT", {"nn", 1}}, {"SEEK", {"nn", 2}}, {"REG", {"nn", 2}},
        {"OPTION BASE", {"n", 1}}, {"NAME", {"ss", 2}}, {"FIELD", {"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 1}},
        {"LSET", {"s", 1}}, {"RSET", {"s", 1}}, {"DATE$", {"s", 1}}, {"TIME$", {"s", 1}},
        {"CALL INTERRUPT", {"n", 1}}, {"DEF SEG", {"n", 0}}, {"OPEN", {"snsn", 3}}, {"PSET", {"nnn", 2}},
        {"PRESET", {"nnn", 2}}, {"LINE", {"nnnnn", 4}}, {"CIRCLE", {"nnnn", 3}}, {"MID$", {"snn", 2}},
    };
    // what the library has no service for, and nothing can be made of
    if (s.name == "FILES") {
        diagnostics_.error(s.position, "FILES cannot be compiled: the library has no service that lists files");
        return;
    }
    if (s.name == "RANDOMIZE" && s.operands.empty()) {
        diagnostics_.error(s.position, "RANDOMIZE needs a seed here: the library cannot ask for one");
        return;
    }
    if (s.name == "CLEAR" && !s.operands.empty()) {
        diagnostics_.error(s.position, "CLEAR takes no sizes: the stack size is a compiler option");
        return;
    }
    if (s.name == "FIELD")
        for (const auto& t : s.targets)
            if (t->kind != Expression::Kind::variable)
                diagnostics_.error(t->position, "FIELD takes plain string variables");
    // With a string target only the channel may be given; a record number would be a second
    // operand.
    if ((s.name == "GET" || s.name == "PUT") && !s.targets.empty() && s.operands.size() > 1)
        diagnostics_.error(s.targets[0]->position, s.name + " of a string takes no record number: it is for binary files");
    // at() throws for a name that is not in the table, so each statement the parser hands over as
    // a service needs an entry.
    const Signature& signature = signatures.at(s.name);
    // Returning here keeps the index into signature.types within bounds in the loop below. An
    // operand left out still counts as a position.
    if (s.operands.size() > signature.types.size() || s.operands.size() < signature.required) {
        diagnostics_.error(s.position, "wrong number of arguments for " + s.name);
        return;
    }
    for (std::size_t k = 0; k < s.operands.size(); ++k) {
        if (!s.operands[k]) continue;  // a LOCATE coordinate left out
        if (signature.types[k] == 's') text(*s.operands[k]);
        else numeric(*s.operands[k]);
    }
    if (s.name == "OPTION BASE") analysis_.option_base = int(s.operands[0]->number);
    // Variables that a service fills count as set from here on, so reading them later gives no
    // warning.
    for (auto& t : s.targets) {
        assigned(*t);
        if (t->type != ValueType::string) diagnostics_.error(t->position, s.name + " needs a string variable");
    }
}

// The FOR is pushed with its line, from which its NEXT later forms the range of the loop.
void Checker::for_loop(Statement& s) {
    assigned(*s.targets[0]);
    for (auto& e : s.operands) numeric(*e);
    open_fors_.push_back(&s);
    open_for_lines_.push_back(line_);
}

void Checker::next(Statement& s) {
    // The entry is made even if no FOR matches, so each NEXT reached has a list, possibly empty.
    std::vector<const Statement*>& closes = analysis_.next_closes[&s];
    // Closes the innermost open FOR. Without a name any counter is accepted. On a mismatch nothing
    // is popped, so that FOR can still be closed by a later NEXT.
    const auto close_one = [&](const Expression* named) {
        if (open_fors_.empty()) {
            diagnostics_.error(named ? named->position : s.position, "NEXT without FOR");
            return false;
        }
        const Statement* f = open_fors_.back();
        if (named && named->name != f->targets[0]->name) {
            diagnostics_.error(named->position, "NEXT " + named->name + " does not end the FOR of " + f->targets[0]->name);
            return false;
        }
        closes.push_back(f);
        loops_.push_back({open_for_lines_.back(), line_});
        open_fors_.pop_back();
        open_for_lines_.pop_back();
        return true;
    };
    if (s.targets.empty()) close_one(nullptr);
    for (auto& t : s.targets)
        if (!close_one(t.get())) break;
}

void Checker::block_if(Statement& s) {
    const char* name = s.kind == Kind::else_if ? "ELSEIF" : s.kind == Kind::else_block ? "ELSE" : "END IF";
    if (open_ifs_.empty()) {
        diagnostics_.error(s.position, std::string(name) + " without IF");
        return;
    }
    OpenIf& open = open_ifs_.back();
    // After ELSE only END IF may follow.
    if (open.had_else && s.kind != Kind::end_if) diagnostics_.error(s.position, std::string(name) + " after ELSE");
    analysis_.block_if_of[&s] = open.opening;
    // Must come before last_branch is replaced below. For IF, ELSEIF, ELSE, END IF the links lead
    // from END IF to ELSE, to ELSEIF, to IF.
    analysis_.previous_branch[&s] = open.last_branch;
    if (s.kind == Kind::else_if) numeric(*s.operands[0]);
    open.last_branch = &s;
    open.had_else = open.had_else || s.kind == Kind::else_block;
    // The pop comes last, because open refers to the element it removes.
    if (s.kind == Kind::end_if) open_ifs_.pop_back();
}

void Checker::dim(Statement& s) {
    for (auto& array : s.targets) {
        ArrayShape shape;
        shape.type = array->type;
        if (array->operands.size() > 8) diagnostics_.error(array->position, "an array has at most 8 dimensions");
        for (auto& bound : array->operands) {
            // The range is tested before the conversion to long, which therefore gets only values
            // it can hold. A bound of 10.5 fails, since it becomes 10 and no longer compares
            // equal.
            if (bound->kind != Expression::Kind::constant || bound->number < 0 || bound->number > 32767 ||
                bound->number != double(long(bound->number))) {
                diagnostics_.error(bound->position, "an array bound is a whole-number constant from 0 to 32767");
                // A bound of 0 stands in for the wrong one, so the shape keeps its number of
                // dimensions and the remaining checks can run.
                shape.upper_bounds.push_back(0);
                continue;
            }
            shape.upper_bounds.push_back(int(bound->number));
        }
        // An array that was used or dimensioned before is reported, and this shape is then not
        // stored.
        if (types_.array_used(array->name))
            diagnostics_.error(array->position, "DIM of " + array->name + " after the array was used");
        else if (!analysis_.arrays.emplace(array->name, shape).second)
            diagnostics_.error(array->position, array->name + " is dimensioned twice");
        // The limit is 49152 bytes for a single array.
        if (types_.array_bytes(shape) > 0xC000)
            diagnostics_.error(array->position, "the array " + array->name + " does not fit in the data segment");
    }
}

// A GOTO from outside a FOR ... NEXT into its body skips the loop's start.
void Checker::warn_jumps_into_loops() {
    // For a loop from line index 3 to 7, a jump from 1 to 5 or to 7 is reported. A jump to 3 runs
    // the FOR itself, and a jump from 4 to 5 stays inside, so neither is.
    for (const Jump& j : jumps_)
        for (const LoopRange& loop : loops_)
            if (j.to > loop.first && j.to <= loop.last && (j.from < loop.first || j.from > loop.last)) {
                // Loops are recorded at their NEXT, inner ones first, so the loop named is the
                // innermost one entered. The break limits each jump to one warning.
                diagnostics_.warning(j.at, "jump into the body of the FOR loop of line " +
                                               std::to_string(program_.lines[loop.first].position.line));
                break;
            }
}

// A variable read before any statement above it sets it: its value is 0 or "".
void Checker::warn_unset_variables() {
    // Compares places in the text, not the order of execution. A variable set in a subroutine
    // further down and read above it is reported even if the GOSUB ran first, which is why this is
    // a warning and not an error.
    const auto before = [](SourcePosition a, SourcePosition b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    std::map<std::string, SourcePosition> first_write;
    // Reduces the writes to the earliest place for each name; the reads are treated the same way
    // below.
    for (const auto& [name, at] : writes_) {
        const auto [found, fresh] = first_write.emplace(name, at);
        if (!fresh && before(at, found->second)) found->second = at;
    }
    std::map<std::string, SourcePosition> first_read;
    for (const auto& [name, at] : reads_) {
        const auto [found, fresh] = first_read.emplace(name, at);
        if (!fresh && before(at, found->second)) found->second = at;
    }
    for (const auto& [name, at] : first_read) {
        const auto written = first_write.find(name);
        // The write must come strictly earlier. SWAP records a read and a write at the same place,
        // so swapping a variable that was never set is reported.
        if (written == first_write.end() || !before(written->second, at))
            diagnostics_.warning(at, "variable " + name + " is used before it is set");
    }
}

}  // namespace

// The program is not const, because inference works on its expressions in place. The result points
// to its statements, so the program has to outlive it.
Analysis analyse(Program& program, Diagnostics& diagnostics) { return Checker(program, diagnostics).run(); }

}  // namespace compiler
