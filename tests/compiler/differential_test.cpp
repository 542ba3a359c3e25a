// Differential test: programs whose output does not depend on how single
// precision is rounded print exactly what PC-BASIC prints for them.
#include <gtest/gtest.h>

#include "compiled_run.hpp"

namespace {

bool pcbasic_present() { return test_support::run_command_line("command -v pcbasic >/dev/null").exit_code == 0; }

TEST(CompiledDifferential, SameOutputAsPcBasic) {
    if (!pcbasic_present()) GTEST_SKIP() << "pcbasic is not installed (.ci/deps installs python3-pcbasic)";
    for (const auto& source : corpus::programs("differential")) {
        corpus::RunFolder folder;
        const auto output = folder.path() / "pcbasic.txt";
        test_support::run_command_line("cd " + corpus::quoted(folder.path().string()) + " && timeout 120 pcbasic " +
                                       corpus::quoted(source.string()) +
                                       " --interface=none --quit=True --output=" + corpus::quoted(output.string()));
        const std::string theirs = corpus::without_carriage_returns(corpus::read_text(output));
        ASSERT_FALSE(theirs.empty()) << "pcbasic printed nothing for " << source;
        EXPECT_EQ(corpus::run_compiled(source).transcript, theirs) << source;
    }
}

}  // namespace
