// The two keyboard translations: the English keyboard's table first (only
// with layout code 0), then the keypad letters on every keyboard.
#include <gtest/gtest.h>

#include "stakulus_session.hpp"

using namespace test_support;

namespace {
struct KeyCase {
    const char* keys;
    const char* level_1;
    const char* depth;
};

void expect_cases(std::uint8_t layout, std::initializer_list<KeyCase> cases) {
    for (const KeyCase& c : cases) {
        StakulusSession session(layout);
        const std::string screen = session.screen_after(past_info(c.keys));
        EXPECT_EQ(level(screen, 1), c.level_1) << c.keys << "\n" << screen;
        EXPECT_EQ(depth_shown(screen), c.depth) << c.keys;
    }
}
}  // namespace

TEST(Keyboard, GermanKeyboardKeysAsPrinted) {
    expect_cases(german_keyboard, {
        {"jklmuio789=", "1230456789", "1"},  // the right-hand letters as a keypad
        {"12,5=", "12.5", "1"},              // "," types the point
        {"3=4.", "7", "1"},                  // "." adds
        {"3=4ö", "12", "1"},                 // "ö" multiplies
        {"8=4p", "2", "1"},                  // "p" divides
        {"3=4-", "-1", "1"},
        {"ß", "3.14159265358979", "1"},
        {"2ü", "-2", "1"},
        {"2=3ä", "2000", "1"},
        {"3z", "9", "1"},
        {"3=4+y", "4", "2"},
        {"10m=", "100", "1"},
    });
}

TEST(Keyboard, EnglishKeyboardSwapsYAndZAndMovesThePunctuation) {
    expect_cases(english_keyboard, {
        {"3y", "9", "1"},                    // y becomes z, the square
        {"3=4+z", "4", "2"},                 // z becomes y, undrop
        {"1.5=", "1.5", "1"},                // "." becomes "," and so types the point
        {"3=40", "7", "1"},                  // "0" adds
        {"1m=", "10", "1"},                  // "m" types 0
        {"3=4p", "12", "1"},                 // "p" multiplies
        {"3=4;", "-1", "1"},                 // ";" subtracts
        {"]", "3.14159265358979", "1"},      // "]" is pi
        {"2[", "-2", "1"},                   // "[" changes the sign
        {"2=3'", "2000", "1"},               // the apostrophe is eex
        {"3Y", "1.73205080756888", "1"},     // "Y" becomes "Z", the square root
        {"3Z", "1.73205080756888", "1"},     // an English "Z" stays "Z"
    });
}

TEST(Keyboard, TheStatisticsLayerKeyIsTheQuotationMarkOnEitherKeyboard) {
    for (const auto& [layout, key] : {std::pair{german_keyboard, "\""}, std::pair{english_keyboard, "@"}}) {
        StakulusSession session(layout);
        const std::string screen = session.screen_after(past_info(key));
        EXPECT_EQ(field(screen, 6, 23, 5), "<  0>") << key;
        EXPECT_EQ(field(screen, 7, 1, 39), "Q║n≡/  │     │     │R≡/ ?│X≡/Y≡│ Σ+/*║Z") << key;
    }
}
