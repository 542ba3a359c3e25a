// Every request of the vectors file must give the answer line that follows
// it: the texts of STR$, PRINT and PRINT USING, VAL, INT, SGN, the radix
// strings and the random generator, with the errors where they fail.
#include <gtest/gtest.h>

#include "probe_runner.hpp"

namespace {

using numbers_text_test::read_vectors;
using numbers_text_test::run_realprobe;

void expect_answers(const std::string& options, const std::string& area, const std::string& name) {
    const auto vectors = read_vectors(area, name);
    ASSERT_FALSE(vectors.empty());
    const auto answers = run_realprobe(options, vectors);
    ASSERT_EQ(answers.size(), vectors.size()) << "one answer per request";
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        EXPECT_EQ(answers[i], vectors[i].answer) << name << ":" << vectors[i].line_number << ": " << vectors[i].request;
    }
}

TEST(TextVectors, ThePureRoutinesGiveEveryAnswer) { expect_answers("--pure", "numbers_text", "text.txt"); }

// realprobe as users run it answers through the services on an emulated
// palmtop, for the arithmetic's vectors too.
TEST(TextVectors, TheServicesOnTheMachineGiveEveryAnswer) {
    expect_answers("", "numbers_text", "text.txt");
    for (const char* name : {"arith.txt", "conversions.txt", "functions.txt"}) expect_answers("", "numbers", name);
}

}  // namespace
