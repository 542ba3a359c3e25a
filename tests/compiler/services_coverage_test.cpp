// Which of the library's services the corpus programs call, and why the
// others are called by none: every service that stands for a statement or
// a function is reached by a compiled construct.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include "compiler/compiler.hpp"
#include "corpus_files.hpp"
#include "runtime/dispatch/service.hpp"

namespace {

// The services no compiled statement calls, with the reason.
const std::map<int, const char*> never_called = {
    {0x23, "push_scratch_string: only library routines fill the scratch buffer; compiled code has no text there"},
    {0x2F, "start_program: behind the loader stub in every image, written by the program layout, not by a statement"},
    {0x53, "release_memory: the library's own program end gives the memory back; no statement asks for it"},
    {0x96, "fp_swap: the compiler pushes the right operand of - and / first, so no operand needs swapping"},
    {0x99, "fp_sub_rev: as fp_swap; FAC - ARG (98h) is the only subtraction the operand order needs"},
    {0x9C, "fp_div_rev: as fp_swap; FAC / ARG (9Bh) is the only division the operand order needs"},
};

TEST(ServicesCoverage, CorpusCallsEveryServiceThatStandsForAStatementOrFunction) {
    std::set<int> called;
    for (const auto& path : corpus::programs("programs")) {
        const compiler::CompileResult result = compiler::compile(corpus::read_text(path));
        ASSERT_TRUE(result.ok()) << path;
        called.insert(result.services_called.begin(), result.services_called.end());
    }
    for (int number = 0; number < int(runtime::service_count); ++number) {
        const bool listed = never_called.count(number) > 0;
        EXPECT_NE(called.count(number) > 0, listed)
            << std::hex << number << "h " << runtime::service_name(std::uint8_t(number))
            << (listed ? ": called, yet listed as never called" : ": called by no corpus program and no reason given");
    }
    std::cout << "services the corpus calls:";
    for (int number : called) std::cout << ' ' << runtime::service_name(std::uint8_t(number));
    std::cout << '\n';
}

}  // namespace
