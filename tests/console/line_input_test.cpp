// The line editor behind INPUT and LINE INPUT, and the string items of INPUT.
#include <gtest/gtest.h>

#include "platform/devices/bios_keys.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "screen_program.hpp"

using namespace console_test;
namespace key = platform::bios_key;

namespace {
// What is left after one LINE INPUT: the string the variable received, rows of the screen, and the
// length word the editor keeps in the work area.
struct LineInput {
    std::string text;
    std::string row1, row2;
    int line_length = 0;
};

// LINE INPUT with the prompt "Name" after the keys are typed ahead.
LineInput line_input_after(std::initializer_list<std::uint16_t> keys, basic::InputOptions options = {},
                           bool graphics = false) {
    ScreenProgram program;
    const auto prompt = basic::string_constant(program.definition, "Name");
    const auto name = basic::string_variable(program.definition);
    program.type(keys);
    LineInput result;
    program.run([&](basic::Basic& b) {
        if (graphics) basic::screen(b, 1);
        // CLS homes the cursor, so the prompt begins at row 1, column 1 and the expected rows can
        // be written out in full.
        basic::cls(b);
        basic::line_input(b, prompt, name, options);
        // The string and the length are read before the program ends, through the runtime object
        // handed to this function; the screen rows are read afterwards from the program.
        result.text = basic::text(b, name);
        result.line_length = b.word(wa::line_length);
    });
    result.row1 = program.row(1);
    result.row2 = program.row(2);
    return result;
}

// Fills a text up to the 40 columns of a screen row, so "Name? ab c" with 10 characters gets 30
// blanks. The text must not be longer than 40: the subtraction is unsigned and would wrap to a
// huge count.
std::string padded(const std::string& text) { return text + std::string(40 - text.size(), ' '); }
}  // namespace

TEST(LineEditor, TypedLineIsEchoedAndEndedByEnter) {
    const LineInput typed = line_input_after({'a', 'b', ' ', 'c', key::enter});
    EXPECT_EQ(typed.text, "ab c");
    EXPECT_EQ(typed.row1, padded("Name? ab c"));
    // Only the typed characters count towards the length, neither the prompt nor the Enter.
    EXPECT_EQ(typed.line_length, 4);

    // Without the question option nothing stands between the prompt and the first typed character,
    // so the x follows "Name" directly.
    const LineInput bare = line_input_after({'x', key::enter}, {.question = false, .line_end = false});
    EXPECT_EQ(bare.row1, padded("Namex"));
}

TEST(LineEditor, BackspaceAndCursorLeftEraseTheLastCharacterEscAllOfThem) {
    struct Row {
        std::vector<std::uint16_t> keys;
        std::string text, shown;
    };
    // Cursor left acts just like backspace: after 1, 2, 3 it removes the 3, and the 9 takes its
    // place. Escape empties the line but does not end it, so keys typed after it start a new text
    // behind the same prompt.
    const Row rows[] = {
        {{'1', '2', '3', key::backspace, key::enter}, "12", "Name? 12"},
        {{'1', '2', '3', key::left, '9', key::enter}, "129", "Name? 129"},
        {{key::backspace, key::backspace, 'x', key::enter}, "x", "Name? x"},  // nothing to erase: the prompt stays
        {{'1', '2', '3', '4', '5', key::escape, key::enter}, "", "Name? "},
        {{'1', '2', key::escape, '7', key::enter}, "7", "Name? 7"},
        {{key::escape, key::enter}, "", "Name? "},
    };
    for (const Row& row : rows) {
        // The program is built here and not by line_input_after, which takes an initializer list
        // and cannot be given the key vector of a row.
        ScreenProgram program;
        const auto prompt = basic::string_constant(program.definition, "Name");
        const auto name = basic::string_variable(program.definition);
        for (std::uint16_t k : row.keys) program.machine.keyboard().push_key(k);
        std::string text;
        program.run([&](basic::Basic& b) {
            basic::cls(b);
            basic::line_input(b, prompt, name);
            text = basic::text(b, name);
        });
        EXPECT_EQ(text, row.text) << row.shown;
        // The text and the screen are checked separately, since an editor could shorten the string
        // and still leave the old characters visible. The padding demands blanks up to column 40.
        EXPECT_EQ(program.row(1), padded(row.shown)) << "erased characters are blank on the screen";
    }
}

TEST(LineEditor, TheLineHoldsAt255CharactersAndKeysWithoutACharacterGiveZero) {
    // One key more than the line holds, then F1, then Enter. The line must refuse the first two
    // and still accept the Enter that ends it.
    std::vector<std::uint16_t> keys(256, 'k');
    keys.push_back(key::function_key(1));
    keys.push_back(key::enter);
    ScreenProgram program;
    const auto name = basic::string_variable(program.definition);
    for (std::uint16_t k : keys) program.machine.keyboard().push_key(k);
    std::string text;
    // Starts at -1, a value no byte can have, so the check for 0 passes only if the buffer was
    // really read.
    int terminator = -1;
    program.run([&](basic::Basic& b) {
        basic::line_input(b, {}, name, {.question = false});
        text = basic::text(b, name);
        // The 255 characters take offsets 0 to 254 of the buffer, so offset 255 is the byte
        // straight after a full line.
        terminator = b.byte(std::uint16_t(wa::line_buffer + 255));
    });
    EXPECT_EQ(text, std::string(255, 'k')) << "the 256th key and the F1 behind it are ignored";
    EXPECT_EQ(terminator, 0);

    // On a line with room the same F1 is stored as a zero byte, which shows that it was dropped
    // above because the line was full. The length 3 keeps the text behind that zero in the
    // comparison.
    const LineInput f1 = line_input_after({'a', key::function_key(1), 'b', key::enter});
    EXPECT_EQ(f1.text, std::string("a\0b", 3));
}

TEST(LineEditor, TheCursorIsShownWhileALineIsTypedAndPutBackAfter) {
    ScreenProgram program;
    const auto name = basic::string_variable(program.definition);
    std::vector<int> while_typing;
    int after = -1;
    // No key is typed ahead, so the editor has to ask for one and this handler runs in the middle
    // of its wait. It notes the cursor state and then supplies Enter, without which the line would
    // never end.
    program.machine.set_no_key_handler([&](bool) {
        while_typing.push_back(program.machine.palmtop_bios().cursor_state());
        program.machine.keyboard().push_key(key::enter);
    });
    program.run([&](basic::Basic& b) {
        basic::line_input(b, {}, name);
        after = b.machine().palmtop_bios().cursor_state();
    });
    // The single entry also shows that the handler ran exactly once.
    EXPECT_EQ(while_typing, std::vector<int>{2});
    EXPECT_EQ(after, 0) << "the program's cursor shape, hidden since start";
}

TEST(LineEditor, InGraphicsModeErasingFromColumn1GoesToColumn40OfTheRowAbove) {
    std::vector<std::uint16_t> keys(36, 'w');  // "Name? " and 34 of them fill row 1, 2 go to row 2
    // After 42 characters the cursor is at row 2, column 3. The first two backspaces clear columns
    // 2 and 1 of row 2, the third steps up to row 1, column 40, and the fourth reaches column 39.
    keys.insert(keys.end(), {key::backspace, key::backspace, key::backspace, key::backspace, key::enter});
    ScreenProgram program;
    const auto prompt = basic::string_constant(program.definition, "Name");
    const auto name = basic::string_variable(program.definition);
    for (std::uint16_t k : keys) program.machine.keyboard().push_key(k);
    std::vector<std::pair<int, int>> cursor;
    std::vector<std::string> dots;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        // With the line end switched off the cursor stays where the editing stopped, so its
        // position can be checked afterwards.
        basic::line_input(b, prompt, name, {.line_end = false});
        cursor.push_back({basic::csrlin(b), basic::pos(b)});
        dots = ScreenProgram::dots(b.machine());
    });
    EXPECT_EQ(cursor, (std::vector<std::pair<int, int>>{{1, 39}}));
    // x 228 to 239 are columns 39 and 40 of row 1, the two cells that were erased across the row
    // boundary.
    for (int x = 38 * 6; x < 240; ++x) {
        for (int y = 0; y < 8; ++y) EXPECT_EQ(dots[std::size_t(y)][std::size_t(x)], '.') << x << "," << y;
    }
    for (int y = 8; y < 16; ++y) EXPECT_EQ(dots[std::size_t(y)].substr(0, 12), std::string(12, '.')) << "row 2, y " << y;
    // Guards against erasing one cell too many: 32 of the 36 characters remain and end in column
    // 38.
    EXPECT_NE(dots[3].substr(37 * 6, 6), "......") << "column 38 of row 1 still holds its w";
}

TEST(InputItems, StringItemsSkipLeadingBlanksKeepTrailingOnesAndHonourQuotes) {
    struct Row {
        std::string line;
        std::vector<std::string> items;
    };
    // A comma inside quotes belongs to the text, and the blank and comma after the closing quote
    // are passed over before the next item. An opening quote without a partner runs to the end of
    // the line. A tab is skipped like a blank, items the line does not supply become empty, and a
    // surplus one, the y of the last row, is ignored.
    const Row rows[] = {
        {"  abc  ,x", {"abc  ", "x"}},
        {"\"a,b\" ,c", {"a,b", "c"}},
        {"\"abc", {"abc", ""}},
        {"one", {"one", ""}},
        {",second", {"", "second"}},
        {"\t\"q\"x,y", {"q", "x"}},  // after the closing quote the item ends; x is the next one's
    };
    for (const Row& row : rows) {
        ScreenProgram program;
        const auto first = basic::string_variable(program.definition);
        const auto second = basic::string_variable(program.definition);
        program.type_text(row.line);
        program.type({key::enter});
        std::vector<std::string> items;
        program.run([&](basic::Basic& b) {
            basic::input(b, {}, {first, second});
            items = {basic::text(b, first), basic::text(b, second)};
        });
        EXPECT_EQ(items, row.items) << "line " << row.line;
    }
}

TEST(InputItems, ThePromptIsWrittenWithTheQuestionAndTheLineEnd) {
    ScreenProgram program;
    const auto prompt = basic::string_constant(program.definition, "Who");
    const auto who = basic::string_variable(program.definition);
    program.type_text("me");
    program.type({key::enter});
    int row_after = 0;
    program.run([&](basic::Basic& b) {
        basic::cls(b);
        basic::input(b, prompt, {who});
        row_after = basic::csrlin(b);
    });
    // The prompt, the question mark with its blank and the typed text take 7 columns, and 33
    // blanks fill the row to 40.
    EXPECT_EQ(program.row(1), "Who? me" + std::string(33, ' '));
    // Enter moves the cursor to the next row, because the line end is on unless the options switch
    // it off.
    EXPECT_EQ(row_after, 2);
}
