/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8 text. All 256
 * codes go through the encoder, the decoder and the reverse lookup, while tables pin single
 * characters and malformed input. The decoder and the reverse lookup answer an empty optional when
 * they have no result.
 */
#include "platform/code_page_437.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/utf8.hpp"

using namespace platform;

TEST(CodePage437, EveryCodeSurvivesTheRoundTripThroughUtf8) {
    std::set<char32_t> seen;
    for (int code = 0; code < 256; ++code) {
        const std::string text = cp437_to_utf8(std::uint8_t(code));
        const auto decoded = decode_utf8(text);
        ASSERT_TRUE(decoded) << "code " << code;
        EXPECT_EQ(decoded->length_bytes, text.size()) << "code " << code;
        EXPECT_EQ(unicode_to_cp437(decoded->ch), code) << "code " << code;
        seen.insert(decoded->ch);
    }
    // 256 different characters mean that no two codes share one, so the reverse lookup can be
    // exact.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(CodePage437, KnownCharacters) {
    struct Row {
        std::uint8_t code;
        char32_t ch;
    };
    const Row rows[] = {
        {0x01, U'☺'}, {0x0A, U'◙'}, {0x1F, U'▼'}, {0x41, U'A'}, {0x7F, U'⌂'}, {0x81, U'ü'},
        {0x84, U'ä'}, {0x94, U'ö'}, {0x8E, U'Ä'}, {0x99, U'Ö'}, {0x9A, U'Ü'}, {0xB0, U'░'},
        {0xC4, U'─'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF4, U'⌠'},
        {0xF8, U'°'}, {0xFB, U'√'}, {0xFF, U'\u00A0'},
    };
    for (const Row& row : rows) EXPECT_EQ(cp437_to_unicode(row.code), row.ch) << "code " << int(row.code);
}

TEST(CodePage437, LookAlikesAndControlCharactersAreAccepted) {
    // Several characters may lead to one code: Greek beta gives E1h, yet E1h itself converts to
    // the German sharp s.
    EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);
    EXPECT_EQ(unicode_to_cp437(U'μ'), 0xE6);
    EXPECT_EQ(unicode_to_cp437(U'Ω'), 0xEA);
    EXPECT_EQ(unicode_to_cp437(U'\u2126'), 0xEA);
    EXPECT_EQ(unicode_to_cp437(U'\x07'), 0x07);
    // A character outside the code page gets no substitute, not even a plain A for an accented
    // one.
    EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'\u00C0'), std::nullopt);
}

TEST(Utf8, MalformedSequencesAreRejected) {
    const std::string_view rows[] = {
        "",                 // nothing
        "\x80",             // a continuation byte first
        "\xC3",             // cut short
        "\xC3\x41",         // continuation missing
        "\xC0\xAF",         // overlong '/'
        "\xE0\x80\xAF",     // overlong '/'
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xFF",
    };
    for (std::string_view row : rows) EXPECT_EQ(decode_utf8(row), std::nullopt) << "bytes of length " << row.size();
}

TEST(Utf8, EncodesAndDecodesEveryLength) {
    // These take one, two, three and four bytes in UTF-8.
    for (char32_t ch : {U'A', U'ß', U'─', U'\U0001F600'}) {
        std::string text;
        append_utf8(text, ch);
        // The trailing text shows that decoding stops after one character: for the second one, 2
        // of 6 bytes are used.
        const auto decoded = decode_utf8(text + "rest");
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->ch, ch);
        EXPECT_EQ(decoded->length_bytes, text.size());
    }
}
