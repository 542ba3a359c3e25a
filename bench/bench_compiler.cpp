// Compiling a program of 10,000 lines (the target is 0.2 s).
#include <benchmark/benchmark.h>

#include <string>

#include "compiler/compiler.hpp"
#include "compiler/front_end.hpp"

namespace {

// 10,000 lines of statements make about 300 KB of code, far more than the
// 64 KB code segment holds; a program of 10,000 lines that fits has a
// twelfth of them statements and the rest DATA and comments.
std::string ten_thousand_lines(int statement_every) {
    static const char* const statements[] = {
        " A% = A% + 7 * B%", " IF A% > 100 THEN A% = 0 ELSE B% = B% + 1", " X = X * 1.5 + SIN(Y) / 3",
        " S$ = LEFT$(S$ + \"AB\", 10): PRINT S$; X", " FOR I% = 1 TO 3: Y = Y + I%: NEXT I%",
    };
    std::string source;
    for (int k = 0; k < 10000; ++k) {
        const std::string n = std::to_string(5 * (k + 1));  // line numbers stop at 65529
        if (k % statement_every == 0) source += n + statements[(k / statement_every) % 5] + "\n";
        else if (k % 7 == 0) source += n + " DATA " + std::to_string(k % 100) + ", " + std::to_string(k % 7) + "\n";
        else source += "' step " + std::to_string(k) + " of the computation\n";
    }
    return source;
}

void BM_CompileTenThousandLines(benchmark::State& state) {
    const std::string source = ten_thousand_lines(12);
    for (auto _ : state) {
        const compiler::CompileResult result = compiler::compile(source);
        if (!result.ok()) state.SkipWithError("the program did not compile");
        benchmark::DoNotOptimize(result.image.data());
    }
}
BENCHMARK(BM_CompileTenThousandLines)->Unit(benchmark::kMillisecond);

// The checks alone on 10,000 lines that are all statements.
void BM_CheckTenThousandStatementLines(benchmark::State& state) {
    const std::string source = ten_thousand_lines(1);
    for (auto _ : state) {
        compiler::Diagnostics diagnostics;
        const compiler::CheckedProgram checked = compiler::check(source, diagnostics);
        if (diagnostics.has_errors()) state.SkipWithError("the program has errors");
        benchmark::DoNotOptimize(checked.program.lines.data());
    }
}
BENCHMARK(BM_CheckTenThousandStatementLines)->Unit(benchmark::kMillisecond);

}  // namespace
