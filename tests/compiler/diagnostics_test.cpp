// The front end's verdict on small programs: every error and warning, with
// its line and column, in the form the command prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/front_end.hpp"

namespace {

// Checks one BASIC source held in memory and turns what the front end found into lines of text,
// which the table below compares as whole lists. A missing, extra or reordered message therefore
// fails a row as surely as a wrong word does, and an empty list demands silence on warnings too.
// The collector is created afresh in each call, so no message carries over from one program to the
// next. The name P.BAS is supplied here, at formatting; the check itself receives just the text.
std::vector<std::string> diagnose(const std::string& source) {
    compiler::Diagnostics diagnostics;
    compiler::check(source, diagnostics);
    std::vector<std::string> out;
    for (const auto& d : diagnostics.sorted()) out.push_back(compiler::format("P.BAS", d));
    return out;
}

struct Case {
    const char* what;
    // Reported lines count the line feeds in this text from 1, not BASIC line numbers, while
    // columns do count the digits of a BASIC number: in "10 GOTO 30" the missing target starts at
    // column 9.
    const char* source;
    std::vector<std::string> expected;
};

TEST(CompilerDiagnostics, TableOfPrograms) {
    // The column points at the offending part: in A$ = 1 it is 6, the value. When something is
    // lacking at the end of a line it is one past the last character, so "PRINT (1", eight
    // characters long, gives 9. A too-deep expression is reported at its outermost "+". X there
    // nests nine operands and is refused, Y nests seven and passes; S$ is refused with 31 strings,
    // so the usable depth is smaller than the number in the message.
    const Case cases[] = {
        {"a clean program", "10 PRINT \"HI\"; 1+2\n20 END\n", {}},
        {"labels, blocks and loops",
         "DIM A(3)\nFOR I% = 0 TO 3: A(I%) = I% * 2: NEXT\nstart: IF A(1) > 1 THEN\n PRINT 1\nELSEIF A(2) THEN\n"
         " PRINT 2\nELSE\n PRINT 3\nEND IF\nWHILE 0: WEND\nGOTO done\ndone: END\n",
         {}},
        {"an unknown line",
         "10 GOTO 30\n20 GOSUB 40\n",
         {"P.BAS:1:9: error: no line 30", "P.BAS:2:10: error: no line 40"}},
        {"an unknown label", "GOTO nowhere\n", {"P.BAS:1:6: error: no label NOWHERE"}},
        {"a line defined twice", "10 END\n10 END\n", {"P.BAS:2:1: error: line 10 is defined twice"}},
        {"type mismatches, all of them",
         "A$ = 1\nB = \"X\"\nPRINT LEN(3)\nIF \"A\" THEN END\n",
         {"P.BAS:1:6: error: type mismatch: integer assigned to a string variable",
          "P.BAS:2:5: error: type mismatch: string assigned to a single variable",
          "P.BAS:3:11: error: type mismatch: a string is needed here",
          "P.BAS:4:4: error: type mismatch: a number is needed here"}},
        {"syntax errors on several lines",
         "PRINT (1\nFOR = 3\nX = 1 +\n",
         {"P.BAS:1:9: error: expected ')' at the end of the line",
          "P.BAS:2:5: error: expected a variable before '='",
          "P.BAS:3:8: error: expected an expression at the end of the line"}},
        {"unpaired blocks",
         "NEXT\nWEND\nEND IF\nFOR I = 1 TO 2\nWHILE 1\nIF 1 THEN\n",
         {"P.BAS:1:1: error: NEXT without FOR", "P.BAS:2:1: error: WEND without WHILE",
          "P.BAS:3:1: error: END IF without IF", "P.BAS:4:1: error: FOR without NEXT",
          "P.BAS:5:1: error: WHILE without WEND", "P.BAS:6:1: error: IF without END IF"}},
        {"NEXT of the wrong counter",
         "FOR I = 1 TO 2\nFOR J = 1 TO 2\nNEXT I, J\n",
         {"P.BAS:1:1: error: FOR without NEXT", "P.BAS:2:1: error: FOR without NEXT",
          "P.BAS:3:6: error: NEXT I! does not end the FOR of J!"}},
        {"NEXT closing two loops", "FOR I = 1 TO 2: FOR J = 1 TO 2: NEXT J, I\n", {}},
        {"arity of functions and statements",
         "X$ = MID$(\"A\")\nLOCATE 1, 2, 3, 4\n",
         {"P.BAS:1:6: error: wrong number of arguments for MID$",
          "P.BAS:2:1: error: wrong number of arguments for LOCATE"}},
        {"bad constants", "X% = 40000%\nY = &HG\n",
         {"P.BAS:1:6: error: constant out of range for its type", "P.BAS:2:5: error: &H needs hexadecimal digits",
          "P.BAS:2:7: error: expected the end of the statement before 'G'"}},
        {"DIM needs constant bounds and comes first",
         "N = 3\nDIM A(N)\nB(1) = 0\nDIM B(5)\n",
         {"P.BAS:2:7: error: an array bound is a whole-number constant from 0 to 32767",
          "P.BAS:4:5: error: DIM of B! after the array was used"}},
        {"DEF FN before use, no recursion",
         "PRINT FNA(1)\nDEF FNB(X) = FNB(X) + 1\n",
         {"P.BAS:1:7: error: FNA! is not defined by a DEF FN above", "P.BAS:2:14: error: FNB! cannot call itself"}},
        {"an unknown statement word", "10 THEN\n", {"P.BAS:1:4: error: 'THEN' does not begin a statement"}},
        {"warning: a jump into a loop",
         "I = 0\nGOTO 20\nFOR I = 1 TO 3\n20 PRINT I\nNEXT\n",
         {"P.BAS:2:6: warning: jump into the body of the FOR loop of line 3"}},
        {"warning: a variable read before it is set", "PRINT X\nX = 1\nPRINT X\n",
         {"P.BAS:1:7: warning: variable X! is used before it is set"}},
        {"a block IF inside a one-line IF", "IF 1 THEN IF 2 THEN\nEND IF\n",
         {"P.BAS:1:11: error: a block IF cannot stand inside a one-line IF"}},
        {"deep expressions that the value stacks cannot hold, and one that they can",
         "X = .5+(.5+(.5+(.5+(.5+(.5+(.5+(.5+.5)))))))\nY = .5+(.5+(.5+(.5+(.5+(.5+.5)))))\n"
         "S$ = \"A\"+(\"B\"+(\"C\"+(\"D\"+(\"E\"+(\"F\"+(\"G\"+(\"H\"+(\"I\"+(\"J\"+(\"K\"+(\"L\"+(\"M\"+"
         "(\"N\"+(\"O\"+(\"P\"+(\"Q\"+(\"R\"+(\"S\"+(\"T\"+(\"U\"+(\"V\"+(\"W\"+(\"X\"+(\"Y\"+(\"Z\"+(\"a\"+"
         "(\"b\"+(\"c\"+(\"d\"+\"e\")))))))))))))))))))))))))))))\n",
         {"P.BAS:1:7: error: the expression is too deep for the library's 9 real-number slots: compute a part of it "
          "into a variable first",
          "P.BAS:3:9: error: the expression is too deep for the library's 32 string-stack entries: compute a part of "
          "it into a variable first"}},
        {"DEFINT and DEFSTR give names their type", "DEFINT I-K: DEFSTR S\nS = \"A\": I = 1\nS = I\n",
         {"P.BAS:3:5: error: type mismatch: integer assigned to a string variable"}},
    };
    // EXPECT lets the loop go on after a failing row, so one run shows all the rows that differ,
    // each named by its label.
    for (const Case& c : cases) EXPECT_EQ(diagnose(c.source), c.expected) << c.what;
}

}  // namespace
