/*
 * Checks the way from a typed character to the command the calculator reads. palmtop_key_for gives
 * the key that translated_key turns back into the typed character, or nothing if there is none.
 * key_sent makes the choice for a keymap, an edition and a layout, and command_read tells what
 * arrives in the end. Characters are converted to std::uint8_t first, since the keys are bytes and
 * some lie above 127.
 */
#include "calculator/pc_keymap.hpp"

#include <gtest/gtest.h>

TEST(PcKeymap, EachCharacterReachesTheCalculatorAsTyped) {
    const struct {
        char typed;
        std::uint8_t layout;
        std::optional<std::uint8_t> sent;
    } cases[] = {
        {'0', 0, 'm'},  {'y', 0, 'z'},  {'z', 0, 'y'},  {'Z', 0, 'Z'}, {'.', 0, '.'}, {'+', 0, '+'},
        {'*', 0, '*'},  {'/', 0, '/'},  {'-', 0, '-'},  {'1', 0, '1'}, {',', 0, std::nullopt},
        {'"', 0, '"'},  {'\r', 0, '\r'}, {'0', 1, '0'},  {'y', 1, 'y'}, {'.', 1, ','},  {'+', 1, '+'},
        {'m', 1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calculator::palmtop_key_for(std::uint8_t(c.typed), c.layout), c.sent)
            << "'" << c.typed << "' on layout " << int(c.layout);
        // Translating the key sent must give the typed character back: on layout 0 a y goes out as
        // z, and z is read as y. Without a key there is nothing to translate.
        if (c.sent) {
            EXPECT_EQ(calculator::translated_key(*c.sent, c.layout), std::uint8_t(c.typed)) << c.typed;
        }
    }
}

// No key reads as "]", "[" or "'": sent unchanged, they are pi, chs and eex.
TEST(PcKeymap, KeysNoneReadsAsGoUnchangedToTheirCommands) {
    const struct {
        char typed;
        std::uint8_t read;
    } cases[] = {{']', 0xE1}, {'[', 0x81}, {'\'', 0x84}, {'@', '"'}, {';', '-'}};
    for (const auto& c : cases) {
        EXPECT_EQ(calculator::palmtop_key_for(std::uint8_t(c.typed), 0), std::nullopt) << c.typed;
        EXPECT_EQ(calculator::translated_key(std::uint8_t(c.typed), 0), c.read) << c.typed;
    }
}

// A US keyboard's ] [ ' reach ß ü ä in both editions and on both keyboards;
// the palmtop keymap sends every key unchanged.
TEST(PcKeymap, KeySentAndCommandReadForEachEditionAndKeymap) {
    using calculator::Keymap;
    // The y rows show three outcomes on layout 0: edition_201 is sent z and reads y, edition_11 is
    // sent y and reads it unchanged, and with the palmtop keymap edition_201 is sent y and reads
    // z.
    const struct {
        char typed;
        Keymap keymap;
        const calculator::Edition* edition;
        std::uint8_t layout;
        std::uint8_t sent, read;
    } cases[] = {
        {']', Keymap::pc, &calculator::edition_201, 0, 0xE1, 0xE1},
        {']', Keymap::pc, &calculator::edition_201, 1, 0xE1, 0xE1},
        {'[', Keymap::pc, &calculator::edition_11, 0, 0x81, 0x81},
        {'\'', Keymap::pc, &calculator::edition_11, 1, 0x84, 0x84},
        {'y', Keymap::pc, &calculator::edition_201, 0, 'z', 'y'},
        {'y', Keymap::pc, &calculator::edition_11, 0, 'y', 'y'},
        {'0', Keymap::pc, &calculator::edition_201, 0, 'm', '0'},
        {'y', Keymap::palmtop, &calculator::edition_201, 0, 'y', 'z'},
        {']', Keymap::palmtop, &calculator::edition_201, 1, ']', ']'},
    };
    for (const auto& c : cases) {
        const auto typed = std::uint8_t(c.typed);
        EXPECT_EQ(calculator::key_sent(typed, c.keymap, *c.edition, c.layout), c.sent) << c.typed;
        EXPECT_EQ(calculator::command_read(typed, c.keymap, *c.edition, c.layout), c.read) << c.typed;
    }
}
