/*
 * Checks how the option text of a serial channel name turns into UART register values, modem-input
 * waits and flags. Each accepted text is parsed once and compared field by field with a row of
 * expected values, while malformed texts must yield an empty optional. No machine or program is
 * involved, so a failure here points at the parser alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/files/serial_options.hpp"

using runtime::files::parse_serial_options;
using runtime::files::SerialOptions;

namespace {
// The parser takes raw bytes with a length, so the text needs no terminator; the span is valid
// only while `text` lives.
std::optional<SerialOptions> parse(const std::string& text) {
    return parse_serial_options(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
}  // namespace

TEST(SerialOptions, RatesFieldsAndOptions) {
    struct Row {
        const char* text;
        std::uint16_t divisor;
        std::uint8_t line_control, data_mask, status_mask, control;
        // A zero timeout goes with a clear bit in the status mask: 0x10 for cs, 0x20 for ds, 0x80
        // for cd. "CD500,CS" therefore turns 0x30 into 0xA0.
        std::uint16_t cs, ds, cd;
    };
    // Divisors are 115200 over the rate, rounded down: 110 gives 1047. In "300,E,7,2,RS,CS200" RS
    // takes RTS out of the control value (0x09), but the later CS200 brings the wait for CTS back.
    const Row rows[] = {
        {"", 0x0180, 0x1E, 0x7F, 0x30, 0x0B, 1000, 1000, 0},
        {"9600,N,8,1", 12, 0x03, 0xFF, 0x30, 0x0B, 1000, 1000, 0},
        {" 9600 , N , 8 , 1 ", 12, 0x03, 0xFF, 0x30, 0x0B, 1000, 1000, 0},
        {"1200,,,,RS", 96, 0x1E, 0x7F, 0x20, 0x09, 0, 1000, 0},
        {"110", 1047, 0x1A, 0x7F, 0x30, 0x0B, 1000, 1000, 0},
        {"150", 768, 0x1E, 0x7F, 0x30, 0x0B, 1000, 1000, 0},
        {"75,O,5,2", 1536, 0x0C, 0x1F, 0x30, 0x0B, 1000, 1000, 0},
        {"57600,M,6", 2, 0x2D, 0x3F, 0x30, 0x0B, 1000, 1000, 0},
        {",S", 0x0180, 0x3E, 0x7F, 0x30, 0x0B, 1000, 1000, 0},
        {"2400,N,8,1,CS0,DS0", 48, 0x03, 0xFF, 0x00, 0x0B, 0, 0, 0},
        {"2400,N,8,1,CD500,CS", 48, 0x03, 0xFF, 0xA0, 0x0B, 0, 1000, 500},
        {"300,E,7,2,RS,CS200", 0x0180, 0x1E, 0x7F, 0x30, 0x09, 200, 1000, 0},
    };
    for (const Row& row : rows) {
        const auto options = parse(row.text);
        ASSERT_TRUE(options.has_value()) << "'" << row.text << "'";
        EXPECT_EQ(options->divisor, row.divisor) << row.text;
        EXPECT_EQ(options->line_control, row.line_control) << row.text;
        EXPECT_EQ(options->data_mask, row.data_mask) << row.text;
        EXPECT_EQ(options->modem_status_mask, row.status_mask) << row.text;
        EXPECT_EQ(options->modem_control, row.control) << row.text;
        EXPECT_EQ(options->cs_timeout, row.cs) << row.text;
        EXPECT_EQ(options->ds_timeout, row.ds) << row.text;
        EXPECT_EQ(options->cd_timeout, row.cd) << row.text;
    }
    // A bad rate, parity letter, data or stop digit, option name, a missing field or a trailing comma.
    for (const char* text : {"9600,", "9600,X", "1234", "9600,N,9", "9600,N,8,3", "9600,N,8,1,", "9600,N,8,1,,LF",
                             "9600,N,8,1,XX", "9600,N,8,1,C", "9600,NN", "96 00", "9600,N,8,1,CS70000", "99999999999"})
        EXPECT_FALSE(parse(text).has_value()) << "'" << text << "'";
    EXPECT_TRUE(parse("9600,N,8,1,LF,PE")->line_feed);
    EXPECT_TRUE(parse("9600,N,8,1,LF,PE")->parity_errors);
    EXPECT_FALSE(parse("9600")->line_feed);
}
