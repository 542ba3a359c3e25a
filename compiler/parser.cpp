/*
 * Parses BASIC source by recursive descent, one token at a time, into lines of statements plus one
 * list of DATA items. Control runs from line() through statement() to a handler for each keyword,
 * which fills the operands, targets and references of a single Statement. All handlers share one
 * token stream, one table of default types and one expression parser, so the order in which they
 * read matters. Jumps are only recorded by number or label, and block statements such as WHILE and
 * WEND are left unpaired. A SyntaxError ends the line it occurs in, and parsing resumes with the
 * next one.
 */
#include "compiler/parser.hpp"

#include <set>

#include "compiler/lexer.hpp"
#include "compiler/token_stream.hpp"

namespace compiler {

namespace {

using Kind = Statement::Kind;

// Statements made of a keyword and a plain list of arguments; a leading '#' marks a channel.
const std::set<std::string_view> plain_statements = {
    "BEEP", "CLS", "SCREEN", "KILL", "MKDIR", "CHDIR", "RMDIR", "POKE", "OUT", "SOUND", "PLAY",
    "RANDOMIZE", "CLEAR", "RUN", "CHAIN", "CLOSE", "FILES", "SEEK", "REG", "TRON", "TROFF",
};

// Holds the state of a single parse. A handler starts behind its keyword, which statement() has
// already taken, and stops in front of whatever ends the statement. It needs no check for leftover
// tokens, because statements_until_line_end() makes that check for all of them.
class Parser {
public:
    // The whole text is tokenized here, before the first statement is parsed, so what the lexer
    // reports comes ahead of the parser's own errors.
    Parser(std::string_view source, Diagnostics& diagnostics)
        : tokens_(tokenize(source, diagnostics), diagnostics), expressions_(tokens_, types_) {}

    Program run() {
        while (tokens_.peek().kind != TokenKind::end_of_file) line();
        // Moves the program out, so run() gives its result only once per Parser.
        return std::move(program_);
    }

private:
    Diagnostics& diagnostics() { return tokens_.diagnostics(); }

    // Reads one source line with its optional number or label. A bad line number is reported
    // without throwing: the line keeps its default number and its statements are still parsed, so
    // their errors show up in the same run.
    void line() {
        Line l;
        l.position = tokens_.peek().position;
        if (tokens_.peek().kind == TokenKind::number) {
            const Token& n = tokens_.next();
            if (n.number_form != ConstantForm::integer && n.number_form != ConstantForm::long_integer)
                diagnostics().error(n.position, "a line number is a whole number");
            else if (n.number < 0 || n.number > 65529)
                diagnostics().error(n.position, "line number out of range (0 to 65529)");
            else l.number = long(n.number);
        } else if (tokens_.peek().kind == TokenKind::word && tokens_.peek(1).is_symbol(":") &&
                   !is_keyword(tokens_.peek().text)) {
            // The keyword test in the condition above keeps a line like CLS: BEEP from being taken
            // for a label named CLS. A label and its ':' are both consumed, so the statements
            // begin right behind them.
            l.label = tokens_.next().text;
            tokens_.next();
        }
        statements_until_line_end(l.statements);
        tokens_.next();  // end_of_line
        // The line is appended only after its statements are parsed. data_statement() relies on
        // this: until then, lines.size() is the index this line is going to have.
        program_.lines.push_back(std::move(l));
    }

    // Collects statements separated by ':' without consuming the end of the line, which line()
    // takes. Empty statements, as in CLS::BEEP, leave nothing in the list.
    void statements_until_line_end(Statements& into) {
        for (;;) {
            while (tokens_.accept_symbol(":")) {
            }
            if (tokens_.peek().kind == TokenKind::end_of_line || tokens_.peek().kind == TokenKind::end_of_file) return;
            if (tokens_.peek().is_word("ELSE") && !into.empty() && into.back().kind == Kind::if_then) return;
            try {
                statement(into);
                // Catches whatever a handler left unread, for example a second variable behind
                // LINE INPUT. The statement is already in the list at this point, whereas one that
                // fails inside statement() is never added.
                if (!tokens_.at_statement_end()) tokens_.fail("expected the end of the statement");
            } catch (const SyntaxError&) {
                // After an error the rest of the line is given up, since there is no sure place to
                // start again within it. Statements parsed before it on the same line stay in the
                // list.
                tokens_.skip_line();
                return;
            }
        }
    }

    // The statements of one branch of a one-line IF: up to ELSE or the end of the line.
    Statements branch() {
        Statements out;
        // THEN 100 and ELSE 100 are short for GOTO 100. This works for numbers only: a word that
        // is no keyword goes through statement() and is read as the start of an assignment.
        if (tokens_.peek().kind == TokenKind::number) {
            out.push_back(jump(Kind::go_to, reference()));
            return out;
        }
        for (;;) {
            statement(out);
            if (!tokens_.accept_symbol(":")) break;
            // A ':' with nothing behind it closes the branch. Without this test statement() would
            // be called where no statement is left and would report an error.
            if (tokens_.at_statement_end()) break;
        }
        return out;
    }

    // Builds a statement with a single target. Its position is that of the target, not of the
    // keyword, so a message about the jump points at the number or label.
    Statement jump(Kind kind, LineReference target) {
        Statement s;
        s.kind = kind;
        s.position = target.position;
        s.references.push_back(std::move(target));
        return s;
    }

    // Reads a line number or a label and checks only its form and range. Whether such a line
    // exists cannot be told here, since it may come later in the text.
    LineReference reference() {
        const Token& t = tokens_.peek();
        LineReference r;
        r.position = t.position;
        if (t.kind == TokenKind::number && (t.number_form == ConstantForm::integer ||
                                             t.number_form == ConstantForm::long_integer)) {
            if (!(t.number >= 0 && t.number <= 65529)) tokens_.fail("line number out of range (0 to 65529)");
            r.number = long(t.number);
        } else if (t.kind == TokenKind::word && !is_keyword(t.text)) {
            r.label = t.text;
        } else {
            tokens_.fail("expected a line number or a label");
        }
        // The token is taken only after its number or text has been copied, and a failure above
        // leaves it as the current token.
        tokens_.next();
        return r;
    }

    // Parses one statement and appends it once it is complete. Words that are no keywords start an
    // assignment and are not consumed here, because target() has to read the name itself; MID$
    // stays for assignment() to recognize.
    void statement(Statements& into) {
        const Token& t = tokens_.peek();
        Statement s;
        s.position = t.position;
        if (t.kind != TokenKind::word) tokens_.fail("expected a statement");
        // A copy, since the token is taken from the stream before the handlers compare the word.
        const std::string word = t.text;
        if (!is_keyword(word) || word.starts_with("FN") || word == "MID$") {
            assignment(s);
        } else {
            tokens_.next();
            // DEFINT and the others act on the parse and leave no statement
            if (!keyword_statement(word, s)) return;
        }
        into.push_back(std::move(s));
    }

    // Serves both A = 1 and LET A = 1, and therefore LET MID$(...) = ... as well.
    void assignment(Statement& s) {
        if (tokens_.peek().is_word("MID$")) {
            tokens_.next();
            tokens_.expect_symbol("(");
            s.kind = Kind::call_service;
            s.name = "MID$";
            s.targets.push_back(expressions_.target());
            tokens_.expect_symbol(",");
            s.operands.push_back(expressions_.expression());
            if (tokens_.accept_symbol(",")) s.operands.push_back(expressions_.expression());
            tokens_.expect_symbol(")");
            tokens_.expect_symbol("=");
            // The new text is read last but put in front, so it is operand 0 with or without a
            // length. MID$(A$, 2, 3) = B$ gives the target A$ and the operands B$, 2, 3.
            s.operands.insert(s.operands.begin(), expressions_.expression());
            return;
        }
        s.kind = Kind::let;
        s.targets.push_back(expressions_.target());
        tokens_.expect_symbol("=");
        s.operands.push_back(expressions_.expression());
    }

    // Answers whether the keyword made a statement.
    bool keyword_statement(const std::string& word, Statement& s);
    void keyword_statement_body(const std::string& word, Statement& s);
    void print_items(Statement& s);
    void input_statement(Statement& s, bool line_form);
    void if_statement(Statement& s);
    void for_statement(Statement& s);
    void open_statement(Statement& s);
    void figure_statement(const std::string& word, Statement& s);
    void def_statement(Statement& s);
    void default_type_statement(ValueType type);
    void data_statement();
    void on_statement(Statement& s);

    // Reads '#' and the channel number. Callers use it before adding any other operand, so with
    // has_channel set the channel is operand 0.
    void channel(Statement& s) {
        tokens_.expect_symbol("#");
        s.has_channel = true;
        s.operands.push_back(expressions_.expression());
    }

    // Members are initialized in the order of their declaration. The expression parser is built
    // from the stream and the type table, so both must stay above it.
    TokenStream tokens_;
    // Changed by DEFINT and its relatives while parsing, so they work in the order of the text,
    // whether or not the program would ever run through them.
    DefaultTypes types_;
    ExpressionParser expressions_;
    Program program_;
};

bool Parser::keyword_statement(const std::string& word, Statement& s) {
    static const std::pair<std::string_view, ValueType> default_types[] = {
        {"DEFINT", ValueType::integer}, {"DEFLNG", ValueType::long_integer}, {"DEFSNG", ValueType::single},
        {"DEFDBL", ValueType::double_real}, {"DEFSTR", ValueType::string}};
    for (const auto& [keyword, type] : default_types)
        if (word == keyword) {
            default_type_statement(type);
            return false;
        }
    keyword_statement_body(word, s);
    return true;
}

// Tries the keywords one after the other. LET, PRINT and others with a syntax of their own come
// first; the words that merely take a list of arguments are looked up at the end.
void Parser::keyword_statement_body(const std::string& word, Statement& s) {
    if (word == "LET") return assignment(s);
    if (word == "PRINT" || word == "?") {
        s.kind = Kind::print;
        if (tokens_.peek().is_symbol("#")) {
            channel(s);
            // PRINT #1 alone is complete; the comma is required only if something follows the
            // channel.
            if (!tokens_.at_statement_end()) tokens_.expect_symbol(",");
        }
        return print_items(s);
    }
    if (word == "LPRINT") {
        s.kind = Kind::lprint;
        return print_items(s);
    }
    if (word == "WRITE") {
        s.kind = Kind::write;
        if (tokens_.peek().is_symbol("#")) {
            channel(s);
            if (!tokens_.at_statement_end()) tokens_.expect_symbol(",");
        }
        if (tokens_.at_statement_end()) return;
        // WRITE #1, A, B gives the operands 1, A, B and WRITE A, B gives A, B. Only has_channel
        // tells whether the first one is a channel.
        do s.operands.push_back(expressions_.expression());
        while (tokens_.accept_symbol(","));
        return;
    }
    if (word == "INPUT") return input_statement(s, false);
    if (word == "LINE") {
        if (tokens_.accept_word("INPUT")) return input_statement(s, true);
        return figure_statement(word, s);
    }
    if (word == "IF") return if_statement(s);
    if (word == "ELSEIF") {
        s.kind = Kind::else_if;
        s.operands.push_back(expressions_.expression());
        tokens_.expect_word("THEN");
        return;
    }
    if (word == "ELSE") {
        s.kind = Kind::else_block;
        return;
    }
    if (word == "END") {
        if (tokens_.accept_word("IF")) s.kind = Kind::end_if;
        else s.kind = Kind::end;
        return;
    }
    if (word == "FOR") return for_statement(s);
    if (word == "NEXT") {
        s.kind = Kind::next;
        if (tokens_.at_statement_end()) return;
        do s.targets.push_back(expressions_.target());
        while (tokens_.accept_symbol(","));
        return;
    }
    if (word == "WHILE") {
        s.kind = Kind::while_loop;
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (word == "WEND") {
        s.kind = Kind::wend;
        return;
    }
    if (word == "GOTO" || word == "GOSUB") {
        // Replaces the whole statement, including the position set by statement(), with the one
        // built by jump().
        s = jump(word == "GOTO" ? Kind::go_to : Kind::go_sub, reference());
        return;
    }
    if (word == "RETURN") {
        s.kind = Kind::return_from;
        return;
    }
    if (word == "ON") return on_statement(s);
    if (word == "RESUME") {
        s.kind = Kind::resume;
        if (tokens_.accept_word("NEXT")) s.resume_kind = Statement::ResumeKind::next;
        else if (tokens_.peek().kind == TokenKind::number && tokens_.peek().number == 0) tokens_.next();
        else if (!tokens_.at_statement_end()) {
            s.resume_kind = Statement::ResumeKind::line;
            s.references.push_back(reference());
        }
        return;
    }
    if (word == "ERROR") {
        s.kind = Kind::error;
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (word == "STOP") {
        s.kind = Kind::stop;
        return;
    }
    if (word == "DATA") {
        data_statement();
        s.kind = Kind::data;
        return;
    }
    if (word == "READ") {
        s.kind = Kind::read;
        do s.targets.push_back(expressions_.target());
        while (tokens_.accept_symbol(","));
        return;
    }
    if (word == "RESTORE") {
        s.kind = Kind::restore;
        if (!tokens_.at_statement_end()) s.references.push_back(reference());
        return;
    }
    if (word == "DIM") {
        s.kind = Kind::dim;
        do {
            ExpressionPtr array = expressions_.target();
            if (array->kind != Expression::Kind::element) {
                diagnostics().error(array->position, "DIM needs the bounds of the array in parentheses");
                // Thrown by hand because the message belongs at the name of the array, and
                // target() has already read past it.
                throw SyntaxError{};
            }
            s.targets.push_back(std::move(array));
        } while (tokens_.accept_symbol(","));
        return;
    }
    if (word == "OPTION") {
        tokens_.expect_word("BASE");
        const Token& n = tokens_.peek();
        if (n.kind != TokenKind::number || (n.number != 0 && n.number != 1)) tokens_.fail("OPTION BASE is 0 or 1");
        s.kind = Kind::call_service;
        s.name = "OPTION BASE";
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (word == "DEF") return def_statement(s);
    if (word == "SWAP") {
        s.kind = Kind::swap;
        s.targets.push_back(expressions_.target());
        tokens_.expect_symbol(",");
        s.targets.push_back(expressions_.target());
        return;
    }
    if (word == "OPEN") return open_statement(s);
    if (word == "PSET" || word == "PRESET" || word == "CIRCLE") return figure_statement(word, s);
    if (word == "NAME") {
        s.kind = Kind::call_service;
        s.name = word;
        s.operands.push_back(expressions_.expression());
        tokens_.expect_word("AS");
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (word == "FIELD") {
        s.kind = Kind::call_service;
        s.name = word;
        channel(s);
        // Each width goes to the operands and its variable to the targets. FIELD #1, 20 AS N$, 10
        // AS C$ gives the operands 1, 20, 10 and the targets N$, C$, so the width of target i is
        // operand i + 1.
        while (tokens_.accept_symbol(",")) {
            s.operands.push_back(expressions_.expression());
            tokens_.expect_word("AS");
            s.targets.push_back(expressions_.target());
        }
        return;
    }
    if (word == "LOCATE") {
        // LOCATE [row] [, [column] [, cursor]]: a coordinate left out stays null
        s.kind = Kind::call_service;
        s.name = word;
        if (tokens_.at_statement_end()) return;
        do {
            // The null keeps later arguments in their places: LOCATE , 5 gives null, 5 and LOCATE
            // 3, , 0 gives 3, null, 0. Code that walks these operands must expect null pointers.
            if (tokens_.peek().is_symbol(",") || tokens_.at_statement_end()) s.operands.push_back(nullptr);
            else s.operands.push_back(expressions_.expression());
        } while (tokens_.accept_symbol(","));
        return;
    }
    if (word == "GET" || word == "PUT") {
        // GET #f [, record]   GET #f, , v$ (as many bytes of a binary file as v$ is long)
        s.kind = Kind::call_service;
        s.name = word;
        channel(s);
        if (tokens_.accept_symbol(",")) {
            // An omitted record adds no operand, unlike in LOCATE. GET #1, 5 has the operands 1,
            // 5; GET #1, , V$ has the operand 1 and the target V$.
            if (!tokens_.peek().is_symbol(",")) s.operands.push_back(expressions_.expression());
            if (tokens_.accept_symbol(",")) s.targets.push_back(expressions_.target());
        }
        return;
    }
    if (word == "LSET" || word == "RSET") {
        s.kind = Kind::call_service;
        s.name = word;
        s.targets.push_back(expressions_.target());
        tokens_.expect_symbol("=");
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (word == "DATE$" || word == "TIME$") {
        s.kind = Kind::call_service;
        s.name = word;
        tokens_.expect_symbol("=");
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (word == "CALL") {
        tokens_.expect_word("INTERRUPT");
        s.kind = Kind::call_service;
        s.name = "CALL INTERRUPT";
        s.operands.push_back(expressions_.expression());
        return;
    }
    if (plain_statements.count(word)) {
        s.kind = Kind::call_service;
        s.name = word;
        if (tokens_.at_statement_end()) return;
        do {
            // One flag covers the whole list: CLOSE #1, #2 sets has_channel and gives the operands
            // 1, 2. The number of arguments is not checked here.
            if (tokens_.accept_symbol("#")) s.has_channel = true;
            s.operands.push_back(expressions_.expression());
        } while (tokens_.accept_symbol(","));
        return;
    }
    // Reports at the position of the keyword, which was saved before the token was taken; the
    // stream already stands behind it.
    diagnostics().error(s.position, "'" + word + "' does not begin a statement");
    throw SyntaxError{};
}

// Splits the list into items that each carry the separator behind them. PRINT A;;B gives A with a
// semicolon, an empty item with a semicolon, and B. A separator at the very end stays with the
// last item, so PRINT A; can be told from PRINT A.
void Parser::print_items(Statement& s) {
    if (tokens_.accept_word("USING")) {
        s.format = expressions_.expression();
        tokens_.expect_symbol(";");
    }
    while (!tokens_.at_statement_end()) {
        PrintItem item;
        if (tokens_.peek().is_symbol(";") || tokens_.peek().is_symbol(",")) {
            item.kind = PrintItem::Kind::value;  // an empty item: only its separator counts
        } else if ((tokens_.peek().is_word("TAB") || tokens_.peek().is_word("SPC")) && tokens_.peek(1).is_symbol("(")) {
            item.kind = tokens_.next().text == "TAB" ? PrintItem::Kind::tab : PrintItem::Kind::spc;
            tokens_.expect_symbol("(");
            item.value = expressions_.expression();
            tokens_.expect_symbol(")");
        } else {
            item.value = expressions_.expression();
        }
        if (tokens_.accept_symbol(";")) item.separator = PrintSeparator::semicolon;
        else if (tokens_.accept_symbol(",")) item.separator = PrintSeparator::comma;
        s.items.push_back(std::move(item));
    }
}

void Parser::input_statement(Statement& s, bool line_form) {
    s.kind = line_form ? Kind::line_input : Kind::input;
    if (tokens_.peek().is_symbol("#")) {
        channel(s);
        tokens_.expect_symbol(",");
    } else {
        // a ';' right behind INPUT keeps the cursor on the line after the input
        if (tokens_.accept_symbol(";")) s.stay_on_line = true;
        if (tokens_.peek().kind == TokenKind::string) {
            s.text = tokens_.next().text;
            // A comma behind the prompt turns the question mark off, a semicolon leaves it on. One
            // of the two must follow.
            if (tokens_.accept_symbol(",")) s.question = false;
            else tokens_.expect_symbol(";");
        }
    }
    // LINE INPUT takes exactly one variable. Its test comes before accept_symbol(), so a comma
    // behind the variable is left for the check at the end of the statement.
    do s.targets.push_back(expressions_.target());
    while (!line_form && tokens_.accept_symbol(","));
    if (line_form && s.targets[0]->type != ValueType::string)
        diagnostics().error(s.targets[0]->position, "LINE INPUT reads into a string variable");
}

void Parser::if_statement(Statement& s) {
    s.operands.push_back(expressions_.expression());
    if (tokens_.peek().is_word("GOTO")) {
        tokens_.next();
        s.kind = Kind::if_then;
        s.then_part.push_back(jump(Kind::go_to, reference()));
    } else {
        tokens_.expect_word("THEN");
        if (tokens_.peek().kind == TokenKind::end_of_line || tokens_.peek().kind == TokenKind::end_of_file) {
            // Nothing behind THEN opens a block. Its body, ELSEIF, ELSE and END IF follow as
            // separate statements and are not nested under this one.
            s.kind = Kind::if_block;
            return;
        }
        s.kind = Kind::if_then;
        s.then_part = branch();
    }
    // In a nested IF the inner one gets here first, so an ELSE belongs to the nearest IF: in IF A
    // THEN IF B THEN 10 ELSE 20 the jump to 20 is the else part of IF B.
    if (tokens_.accept_word("ELSE")) s.else_part = branch();
}

void Parser::for_statement(Statement& s) {
    s.kind = Kind::for_loop;
    s.targets.push_back(expressions_.target());
    if (s.targets[0]->kind != Expression::Kind::variable || s.targets[0]->type == ValueType::string)
        diagnostics().error(s.targets[0]->position, "the counter of FOR is a numeric variable");
    tokens_.expect_symbol("=");
    s.operands.push_back(expressions_.expression());
    tokens_.expect_word("TO");
    s.operands.push_back(expressions_.expression());
    // The operands are start, limit and, only if written, the step: FOR I = 1 TO 10 gives two,
    // with STEP 2 added it gives three.
    if (tokens_.accept_word("STEP")) s.operands.push_back(expressions_.expression());
}

// Brings both spellings into one order: mode, channel, name and an optional length. OPEN "A" FOR
// INPUT AS #1 and OPEN "I", #1, "A" both yield "I", 1, "A". Which one it is shows only after the
// first expression, so that is held back until its place is known.
void Parser::open_statement(Statement& s) {
    s.kind = Kind::call_service;
    s.name = "OPEN";
    ExpressionPtr first = expressions_.expression();
    if (tokens_.peek().is_word("FOR") || tokens_.peek().is_word("AS")) {
        // OPEN name [FOR mode] AS #n [LEN = length]; without a mode the file is a random one
        static const std::pair<std::string_view, std::string_view> modes[] = {
            {"INPUT", "I"}, {"OUTPUT", "O"}, {"APPEND", "A"}, {"RANDOM", "R"}, {"BINARY", "B"}};
        auto mode = std::make_unique<Expression>();
        mode->kind = Expression::Kind::string_constant;
        mode->type = ValueType::string;
        mode->position = tokens_.peek().position;
        mode->name = "R";
        if (tokens_.accept_word("FOR")) {
            const Token& m = tokens_.peek();
            // Clears the default so that a name still empty after the loop reveals an unknown
            // mode.
            mode->name.clear();
            for (const auto& [name, letter] : modes)
                if (m.is_word(name)) mode->name = letter;
            if (mode->name.empty()) tokens_.fail("expected INPUT, OUTPUT, APPEND, RANDOM or BINARY");
            tokens_.next();
        }
        tokens_.expect_word("AS");
        tokens_.accept_symbol("#");
        s.operands.push_back(std::move(mode));
        s.operands.push_back(expressions_.expression());
        s.operands.push_back(std::move(first));
        if (tokens_.accept_word("LEN")) {
            tokens_.expect_symbol("=");
            s.operands.push_back(expressions_.expression());
        }
        return;
    }
    // OPEN mode, #n, name [, length]
    s.operands.push_back(std::move(first));
    tokens_.expect_symbol(",");
    tokens_.accept_symbol("#");
    s.operands.push_back(expressions_.expression());
    tokens_.expect_symbol(",");
    s.operands.push_back(expressions_.expression());
    if (tokens_.accept_symbol(",")) s.operands.push_back(expressions_.expression());
}

// PSET (x, y)[, c]   LINE (x1, y1)-(x2, y2)[, c][, B|BF]   CIRCLE (x, y), r[, c]
void Parser::figure_statement(const std::string& word, Statement& s) {
    s.kind = Kind::call_service;
    s.name = word;
    const auto point = [&] {
        tokens_.expect_symbol("(");
        s.operands.push_back(expressions_.expression());
        tokens_.expect_symbol(",");
        s.operands.push_back(expressions_.expression());
        tokens_.expect_symbol(")");
    };
    point();
    if (word == "LINE") {
        tokens_.expect_symbol("-");
        point();
    } else if (word == "CIRCLE") {
        tokens_.expect_symbol(",");
        s.operands.push_back(expressions_.expression());
    }
    if (!tokens_.accept_symbol(",")) return;
    // A color left out adds no operand. LINE (0,0)-(9,5),2,BF gives 0, 0, 9, 5, 2 and the text BF;
    // with ,,B there are four operands and the text B.
    if (!tokens_.peek().is_symbol(",")) s.operands.push_back(expressions_.expression());
    if (word == "LINE" && tokens_.accept_symbol(",")) {
        const Token& box = tokens_.peek();
        if (!box.is_word("B") && !box.is_word("BF")) tokens_.fail("expected B or BF");
        s.text = tokens_.next().text;
    }
}

void Parser::def_statement(Statement& s) {
    if (tokens_.accept_word("SEG")) {
        s.kind = Kind::call_service;
        s.name = "DEF SEG";
        if (tokens_.accept_symbol("=")) s.operands.push_back(expressions_.expression());
        return;
    }
    const Token& name = tokens_.peek();
    // FN and the name form one word, so the length of 3 demands at least one character behind FN.
    if (name.kind != TokenKind::word || !name.text.starts_with("FN") || name.text.size() < 3)
        tokens_.fail("expected FN and a name");
    s.kind = Kind::def_fn;
    s.name = expressions_.typed_name(tokens_.next().text);
    if (tokens_.accept_symbol("(")) {
        do s.parameters.push_back(expressions_.target());
        while (tokens_.accept_symbol(","));
        tokens_.expect_symbol(")");
    }
    tokens_.expect_symbol("=");
    s.operands.push_back(expressions_.expression());
}

void Parser::default_type_statement(ValueType type) {
    do {
        const Token& first = tokens_.peek();
        if (first.kind != TokenKind::word || first.text.size() != 1) tokens_.fail("expected a letter");
        char from = tokens_.next().text[0];
        char to = from;
        if (tokens_.accept_symbol("-")) {
            const Token& last = tokens_.peek();
            if (last.kind != TokenKind::word || last.text.size() != 1) tokens_.fail("expected a letter");
            to = tokens_.next().text[0];
        }
        // A range written backwards counts as the same range: DEFINT Z-A covers A to Z.
        if (to < from) std::swap(to, from);
        types_.set(from, to, type);
    } while (tokens_.accept_symbol(","));
}

// Takes the raw text the lexer leaves behind DATA as a single token and splits it itself. The
// items go straight into the program; the statement carries none of them.
void Parser::data_statement() {
    const Token& items = tokens_.next();
    // Items are separated by commas outside quotes; a quoted item is stored without its quotes.
    std::string item;
    bool quoted = false, was_quoted = false;
    const auto finish = [&] {
        if (!was_quoted) {
            const auto first = item.find_first_not_of(" \t");
            const auto last = item.find_last_not_of(" \t");
            item = first == std::string::npos ? std::string{} : item.substr(first, last - first + 1);
        }
        if (item.size() > 255) diagnostics().error(items.position, "a DATA item holds at most 255 characters");
        // Stores the item with the index of the line being parsed: DATA on the third line records
        // 2. An item that is too long is cut after its error, so the count of items stays right.
        program_.data.push_back({item.substr(0, 255), program_.lines.size()});
        item.clear();
        was_quoted = false;
    };
    for (char c : items.text) {
        if (c == '"') {
            quoted = !quoted;
            if (quoted) {
                // Drops the blanks read before the opening quote. With 10 , "a, b" , x the items
                // are 10, then a, b with its comma kept, then x; the blank behind the closing
                // quote is skipped because was_quoted is still set.
                item.clear();
                was_quoted = true;
            }
            continue;
        }
        if (c == ',' && !quoted) {
            finish();
            continue;
        }
        if (!was_quoted || quoted) item += c;
    }
    // The last item has no comma behind it. Empty text therefore yields one empty item, and a
    // comma at the end yields an empty item after it.
    finish();
}

void Parser::on_statement(Statement& s) {
    if (tokens_.accept_word("ERROR")) {
        tokens_.expect_word("GOTO");
        s.kind = Kind::on_error_goto;
        if (tokens_.peek().kind == TokenKind::number && tokens_.peek().number == 0) tokens_.next();
        else s.references.push_back(reference());
        return;
    }
    s.operands.push_back(expressions_.expression());
    if (tokens_.accept_word("GOTO")) s.kind = Kind::on_goto;
    else if (tokens_.accept_word("GOSUB")) s.kind = Kind::on_gosub;
    else tokens_.fail("expected GOTO or GOSUB");
    // The order of the references counts, since the value of the expression selects one by its
    // place in the list.
    do s.references.push_back(reference());
    while (tokens_.accept_symbol(","));
}

}  // namespace

// Each call has a Parser of its own, so no default types or lines carry over from one source text
// to the next.
Program parse(std::string_view source, Diagnostics& diagnostics) { return Parser(source, diagnostics).run(); }

}  // namespace compiler
