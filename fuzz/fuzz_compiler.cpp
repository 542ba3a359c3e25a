// The compiler on random text and on random programs put together from the
// language's own words: it reports errors or writes an image, never crashes,
// throws or loops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/compiler.hpp"

namespace {
constexpr std::string_view words[] = {
    "10 ", "20 ", "30 ", "\n", ":", " ", "PRINT ", "LET ", "A", "B$", "I%", "X#", "L&", "C(", ")", "(", ",", ";",
    "=", "+", "-", "*", "/", "\\", "^", " MOD ", " AND ", " OR ", " NOT ", "<", ">", "<=", "<>", "1", "32767",
    "40000", "1.5", "1E3", "&HFF", "\"T\"", "IF ", " THEN ", " ELSE ", "END IF", "FOR ", " TO ", " STEP ", "NEXT",
    "WHILE ", "WEND", "GOTO ", "GOSUB ", "RETURN", "ON ", "ERROR ", "RESUME", " NEXT", "DATA 1,\"A\",B",
    "READ ", "RESTORE", "DIM ", "DEF FNF(X)=", "FNF(", "LEFT$(", "MID$(", "LEN(", "STR$(", "CHR$(", "INT(",
    "SIN(", "INPUT ", "LINE INPUT ", "OPEN ", "\"O\",#1,\"F\"", "CLOSE", "#1", "LOCATE ", "CLS", "SWAP ",
    "LINE (", ")-(", ",B", "ELSEIF ", "DEFINT ", "A-Z", "WRITE ", "PRINT USING ", "lbl:", "lbl", "REM x", "'",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string source;
    if (size > 0 && data[0] % 2 == 1) {
        for (std::size_t k = 1; k < size; ++k) source += words[data[k] % std::size(words)];
    } else if (size > 0) {
        source.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    const compiler::CompileResult result = compiler::compile(source);
    bool errors = false;
    for (const auto& d : result.diagnostics) errors = errors || d.severity == compiler::Severity::error;
    if (errors == result.ok()) std::abort();  // an image exactly when there is no error
    return 0;
}
