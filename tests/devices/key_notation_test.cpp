/*
 * Checks the parser that turns typed text with names in braces into a list of KeyItems, which are
 * either keys or dump markers. A key is a word as the PC BIOS delivers it, with the scan code in
 * the high byte and the character in the low byte. Whole lists are compared, so order and count
 * matter too, and bad text must throw KeyNotationError.
 */
#include "platform/devices/key_notation.hpp"

#include <gtest/gtest.h>

#include "platform/devices/bios_keys.hpp"

using platform::KeyItem;
using platform::KeyNotationError;
using platform::parse_key_notation;

namespace {
std::vector<KeyItem> keys(std::initializer_list<std::uint16_t> bios_keys) {
    std::vector<KeyItem> items;
    for (std::uint16_t key : bios_keys) items.push_back(KeyItem::key(key));
    return items;
}
}  // namespace

TEST(KeyNotation, EverySpecialName) {
    struct Row {
        std::string_view text;
        std::uint16_t bios_key;
    };
    const Row rows[] = {
        {"{Enter}", 0x1C0D}, {"{Esc}", 0x011B}, {"{Tab}", 0x0F09},  {"{BS}", 0x0E08},   {"{Del}", 0x5300},
        {"{F1}", 0x3B00},    {"{F2}", 0x3C00},  {"{F3}", 0x3D00},   {"{F4}", 0x3E00},   {"{F5}", 0x3F00},
        {"{F6}", 0x4000},    {"{F7}", 0x4100},  {"{F8}", 0x4200},   {"{F9}", 0x4300},   {"{F10}", 0x4400},
        {"{Left}", 0x4B00},  {"{Right}", 0x4D00}, {"{Up}", 0x4800}, {"{Down}", 0x5000}, {"{Home}", 0x4700},
        {"{End}", 0x4F00},   {"{PgUp}", 0x4900}, {"{PgDn}", 0x5100}, {"{Ins}", 0x5200},
        {"{enter}", 0x1C0D}, {"{PGDN}", 0x5100},  // names are read in any letter case
    };
    for (const Row& row : rows) EXPECT_EQ(parse_key_notation(row.text), keys({row.bios_key})) << row.text;
}

TEST(KeyNotation, CharactersTypeTheirPcKeys) {
    // 'a' becomes 1E61h, scan code 1Eh with character 61h, and a newline becomes the Enter key.
    EXPECT_EQ(parse_key_notation("aZ1 .+\n"), keys({0x1E61, 0x2C5A, 0x0231, 0x3920, 0x342E, 0x0D2B, 0x1C0D}));
    // A doubled opening brace stands for one literal brace, and a closing brace with no name open
    // stands for itself.
    EXPECT_EQ(parse_key_notation("{{}"), keys({0x1A7B, 0x1B7D}));
    EXPECT_EQ(parse_key_notation("\x1b\t\x03"), keys({0x011B, 0x0F09, 0x2E03}));
}

TEST(KeyNotation, Utf8IsReadAsCodePage437) {
    // Characters without a PC key of their own get scan code 0, so the sharp s, E1h in the code
    // page, becomes 00E1h.
    EXPECT_EQ(parse_key_notation("ßüäö"), keys({0x00E1, 0x0081, 0x0084, 0x0094}));
    EXPECT_EQ(parse_key_notation("Ö─½"), keys({0x0099, 0x00C4, 0x00AB}));
}

TEST(KeyNotation, DumpMarkersStandWhereTheyAreWritten) {
    const std::vector<KeyItem> expected = {KeyItem::key(0x0231), KeyItem::dump(), KeyItem::key(0x1C0D),
                                           KeyItem::dump()};
    EXPECT_EQ(parse_key_notation("1{dump}{Enter}{DUMP}"), expected);
    EXPECT_TRUE(parse_key_notation("").empty());
}

TEST(KeyNotation, BadNotationIsAnErrorNamingTheCulprit) {
    struct Row {
        std::string_view text;
        std::string_view message_part;
    };
    // The message quotes the faulty name, or the rest of the text if its brace is not closed. A
    // character that decodes but is not in the code page is named by its code point.
    const Row rows[] = {
        {"a{Foo}b", "{Foo}"},
        {"{}", "{}"},
        {"{F11}", "{F11}"},
        {"ab{Enter", "{Enter"},
        {"x{", "{"},
        {"\xC3", "UTF-8"},
        {"€", "U+20AC"},
    };
    for (const Row& row : rows) {
        try {
            parse_key_notation(row.text);
            ADD_FAILURE() << "no error for " << row.text;
        } catch (const KeyNotationError& error) {
            EXPECT_NE(std::string_view(error.what()).find(row.message_part), std::string_view::npos)
                << row.text << ": " << error.what();
        }
    }
}
