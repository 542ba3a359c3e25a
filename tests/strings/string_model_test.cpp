// Random sequences of assignments, concatenations, substrings and releases
// through the services, checked after every step against the allocator model
// and against the texts the variables should hold.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "allocator_model.hpp"
#include "runtime/strings/string_space.hpp"
#include "string_program.hpp"

using basic::String;
using strings_test::AllocatorModel;
namespace wa = runtime::work_area;

namespace {
constexpr int variable_count = 6;

// The text a string should have and the body offset the model predicts for it; 0 is the body of an
// empty string, which owns no block.
struct Value {
    std::string text;
    std::uint16_t body = 0;
};

// The program's side of one step: what the model does to the allocator and
// what the variable ends up holding; false when the step would not fit.
struct ModelState {
    AllocatorModel allocator{0x10000};
    std::array<Value, variable_count> variables;

    bool allocate(std::size_t length, std::uint16_t& body) {
        // The allocator would mask the length to 15 bits and take 32768 for 0, so longer strings
        // are turned away here.
        if (length > 0x7FFF) return false;
        const auto got = allocator.allocate(std::uint16_t(length));
        if (!got) return false;
        body = *got;
        return true;
    }
    void release(std::uint16_t body) {
        // Body 0 has no block, and the allocator would throw when looking it up.
        if (body != 0) allocator.release(body);
    }
    void assign(int target, Value value) {
        // The new value already has its block when the old body is released, so an assignment
        // cannot reuse the space of the string it replaces.
        const std::uint16_t old = variables[target].body;
        variables[target] = std::move(value);
        release(old);
    }
};

// An operand: a variable (pushed as a reference) or a constant (a temporary copy).
struct Operand {
    bool is_variable = false;
    int index = 0;
};
}  // namespace

TEST(StringModel, RandomServiceSequencesAgreeWithTheModel) {
    strings_test::StringProgram program;
    std::array<basic::StringVar, variable_count> vars;
    for (auto& v : vars) v = basic::string_variable(program.definition);
    std::mt19937 rng(0xC0FFEE);
    std::vector<std::string> texts;
    std::vector<basic::StringConst> constants;
    for (int k = 0; k < 16; ++k) {
        // Four constants have lengths 0 to 3, nine have 4 to 33 and three have 100 to 255, so that
        // empty strings, small splits and larger gaps all come up.
        const std::size_t length = k < 4 ? std::size_t(k) : k < 13 ? 4 + rng() % 30 : 100 + rng() % 156;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += char('A' + rng() % 26);
        texts.push_back(text);
        constants.push_back(basic::string_constant(program.definition, text));
    }

    int steps_checked = 0;
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        for (int sequence = 0; sequence < 1500 && !::testing::Test::HasFailure(); ++sequence) {
            b.call(0x05);  // CLEAR: an empty string space and empty variables
            // The new model matches the space just cleared: top 10h, FFF0h bytes free and no
            // blocks.
            ModelState model;
            for (int step = 0; step < 30 && !::testing::Test::HasFailure(); ++step) {
                const int target = int(rng() % variable_count);
                const auto pick = [&] {
                    return rng() % 2 ? Operand{true, int(rng() % variable_count)}
                                     : Operand{false, int(rng() % constants.size())};
                };
                const auto expression = [&](const Operand& o) {
                    return o.is_variable ? String(vars[o.index]) : String(constants[o.index]);
                };
                // The step is tried on a copy, so one that does not fit can be dropped halfway
                // without changing the model.
                ModelState trial = model;
                // A constant is copied onto the stack; a variable is a reference.
                const auto push = [&](const Operand& o, Value& value) {
                    value = o.is_variable ? trial.variables[o.index] : Value{texts[o.index], 0};
                    return o.is_variable || trial.allocate(value.text.size(), value.body);
                };
                const unsigned kind = rng() % 5;
                std::string what;
                bool fits = true;
                if (kind == 0) {
                    trial.release(trial.variables[target].body);
                    trial.variables[target] = {};
                    basic::free_string(b, vars[target]);
                    what = "free";
                } else if (kind == 1 || kind == 2) {
                    const Operand source = pick();
                    Value value;
                    fits = push(source, value);
                    // The temporary copy of a constant becomes the variable's body as it is, so
                    // only a variable as source needs a second allocation.
                    if (fits && source.is_variable) fits = trial.allocate(value.text.size(), value.body);
                    if (fits) {
                        trial.assign(target, value);
                        basic::let(b, vars[target], expression(source));
                    }
                    what = "let";
                } else if (kind == 3) {
                    const Operand x = pick(), y = pick();
                    Value a, c, result;
                    // The operands are pushed left to right, and the order decides which offsets
                    // they get.
                    fits = push(x, a) && push(y, c);
                    result.text = a.text + c.text;
                    // The result is allocated while both operands still hold their blocks, so
                    // their space cannot serve it.
                    fits = fits && trial.allocate(result.text.size(), result.body);
                    if (fits) {
                        // The right operand is released before the left one. The order matters, as
                        // it decides how blocks merge and where they stand in the free list.
                        if (!y.is_variable) trial.release(c.body);
                        if (!x.is_variable) trial.release(a.body);
                        trial.assign(target, result);
                        basic::let(b, vars[target], expression(x) + expression(y));
                    }
                    what = "concatenate";
                } else {
                    const Operand x = pick();
                    const std::int16_t p = std::int16_t(1 + rng() % 8), n = std::int16_t(rng() % 12);
                    Value source, result;
                    fits = push(x, source);
                    // A start past the end leaves the text empty, and substr, which would throw
                    // there, is not reached. A count that is too large is clipped: ABCDE from 4
                    // for 9 gives DE.
                    if (p - 1 < int(source.text.size())) result.text = source.text.substr(std::size_t(p - 1), std::size_t(n));
                    fits = fits && trial.allocate(result.text.size(), result.body);
                    if (fits) {
                        if (!x.is_variable) trial.release(source.body);
                        trial.assign(target, result);
                        basic::let(b, vars[target], basic::mid(expression(x), p, n));
                    }
                    what = "mid";
                }
                // The services were not called for a step that does not fit, so program and model
                // both stay as they were.
                if (!fits) continue;
                model = trial;

                SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " + std::to_string(step) + " " + what);
                const runtime::StringSpace space(b.memory(), b.word(wa::string_seg), 0x10000);
                // The check covers each block and link, so a wrong split or merge shows at the
                // step that made it and not only once a text is overwritten.
                ASSERT_EQ(strings_test::mismatch(space, model.allocator), "");
                ASSERT_EQ(strings_test::string_depth(b), 0);
                for (int v = 0; v < variable_count; ++v) {
                    // A descriptor holds the length and then the body offset; the model must
                    // predict the exact offset, and 0 for an empty string.
                    ASSERT_EQ(b.word(vars[v].offset), model.variables[v].text.size()) << "variable " << v;
                    ASSERT_EQ(b.word(std::uint16_t(vars[v].offset + 2)), model.variables[v].body) << "variable " << v;
                    ASSERT_EQ(basic::text(b, vars[v]), model.variables[v].text) << "variable " << v;
                }
                ++steps_checked;
            }
        }
    }), 0);
    // At most 1500 times 30, or 45000, steps can be checked; the bound keeps the test from passing
    // when too many were skipped as not fitting.
    EXPECT_GT(steps_checked, 30000);
}
