// READ and RESTORE: the DATA items read in order as numbers or strings.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "basic/data.hpp"
#include "basic/error_trapping.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;

// Checks that READ hands out the DATA items in order, converts them to the type of the variable
// and reports the right error when it cannot. value_of builds a host double from the four words of
// a variable, lowest first, so results can be compared as plain numbers. The tests also follow
// data_index in the work area, which moves on by 2 for each item read, and RESTORE, which sets the
// place of the next READ.
double value_of(const Basic& b, basic::DoubleVar v) {
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < 4; ++k) bits |= std::uint64_t(b.word(std::uint16_t(v.offset + 2 * k))) << (16 * k);
    return std::bit_cast<double>(bits);
}

TEST(ReadData, ItemsInOrderThenError4AndRestore) {
    basic::ProgramDefinition definition("READ.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    // The second item starts with a space, a tab and a line feed, which a numeric READ skips
    // before taking -25. The comma in the third is part of the item and does not split it.
    for (const char* item : {"12", " \t\n-2.5E1", "hello, world", "3.5"}) definition.data_item(item);
    const auto x = basic::double_variable(definition);
    const auto n = basic::int_variable(definition);
    const auto s = basic::string_variable(definition);
    std::vector<double> numbers;
    std::string text;
    std::int16_t rounded = 0;
    std::uint16_t err = 0, index_after_error = 0;
    test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        basic::read(b, x);
        numbers.push_back(value_of(b, x));
        basic::read(b, x);
        numbers.push_back(value_of(b, x));
        basic::read(b, s);
        text = basic::text(b, s);
        basic::read(b, n);
        rounded = basic::value(b, n);
        // The fifth READ finds no item left and gives error 4. The index stays at 8, 2 for each of
        // the 4 items.
        basic::trap_errors(handler, [&] { basic::read(b, x); }, [&] {
            err = basic::err(b);
            index_after_error = b.word(wa::data_index);
            basic::resume(b);
        });
        basic::restore(b);
        basic::read(b, x);
        numbers.push_back(value_of(b, x));
        // The argument counts items from 0, so 1 makes the next READ deliver the second item, -25.
        basic::restore(b, 1);
        basic::read(b, x);
        numbers.push_back(value_of(b, x));
    });
    EXPECT_EQ(numbers, (std::vector<double>{12, -25, 12, -25}));
    EXPECT_EQ(text, "hello, world");
    EXPECT_EQ(rounded, 4) << "3.5 rounds to the even 4";
    EXPECT_EQ(err, 4);
    EXPECT_EQ(index_after_error, 8) << "data_index stays at the end";
}

TEST(ReadData, ANumericReadOfTextThatIsNoNumberIsError2) {
    struct Row {
        const char* item;
        std::uint16_t error;
    };
    // An item fails when no complete number stands at its start: "1E" lacks the digits of its
    // exponent. "12abc" starts with one and passes, and so does 1E309, although it is beyond the
    // largest double.
    const Row rows[] = {{"abc", 2}, {"", 2}, {"-", 2}, {"1E", 2}, {"12abc", 0}, {"1E309", 0}};
    for (const Row& row : rows) {
        basic::ProgramDefinition definition("READ.COM");
        const basic::ErrorHandler handler = definition.error_handler();
        definition.data_item(row.item);
        const auto x = basic::double_variable(definition);
        std::uint16_t err = 0, index = 0;
        test_support::run_program(definition, [&](Basic& b) {
            basic::on_error_goto(b, handler);
            basic::trap_errors(handler, [&] { basic::read(b, x); }, [&] {
                err = basic::err(b);
                basic::resume(b);
            });
            // Read after trap_errors, so the same line serves the rows that fail and those that do
            // not.
            index = b.word(wa::data_index);
        });
        EXPECT_EQ(err, row.error) << '"' << row.item << '"';
        EXPECT_EQ(index, 2) << '"' << row.item << "\": the item is used up either way";
    }
}

}  // namespace
