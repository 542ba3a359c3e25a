/*
 * Turns the text behind "COM1:" into UART register values and timeouts, or into nothing at the
 * first syntax error. One pass runs from left to right: an optional baud rate, up to three
 * positional fields, then two-letter options until the text ends. A Reader holds the position and
 * skips blanks before it looks at a character. The fields change a local result that starts from
 * the defaults, so parity and data bits left out keep their default values, and a half-built
 * result is dropped on an error.
 */
#include "runtime/files/serial_options.hpp"

#include <algorithm>
#include <array>

namespace runtime::files {

namespace {
constexpr std::array<std::uint32_t, 13> baud_rates = {75, 110, 150, 300, 600, 1200, 1800,
                                                      2400, 4800, 9600, 19200, 38400, 57600};
constexpr std::uint8_t two_stop_bits = 0x04;
constexpr std::uint8_t parity_bits = 0x38;
constexpr std::uint8_t data_bits = 0x03;
constexpr std::uint8_t rts = 0x02;
constexpr std::uint8_t cts = 0x10, dsr = 0x20, carrier = 0x80;

// A cursor over text it does not own; the caller's bytes must outlive it. Even the pure tests
// `at_end` and `peek` move the cursor past blanks, but not past a character that counts.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> text) : text_(text) {}

    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n')) ++at_;
    }
    bool at_end() {
        skip_blanks();
        return at_ >= text_.size();
    }
    std::optional<std::uint8_t> peek() {
        skip_blanks();
        if (at_ >= text_.size()) return std::nullopt;
        return text_[at_];
    }
    bool take(std::uint8_t c) {
        // At the end of the text `peek` is empty and compares unequal to any character, so no
        // separate end check is needed.
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    std::optional<std::uint8_t> take_any() {
        const auto c = peek();
        if (c) ++at_;
        return c;
    }
    // Decimal digits; none gives 0 with `digits` false.  Nothing when the value passes 65535.
    std::optional<std::uint32_t> number(bool& digits) {
        skip_blanks();
        std::uint32_t value = 0;
        digits = false;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + (text_[at_++] - '0');
            digits = true;
            // Tested after each digit, so `value` cannot pass 655359 and the 32-bit sum cannot
            // overflow however long the digit run is. Blanks are skipped only before the number:
            // "12 00" reads as 12 and leaves "00".
            if (value > 0xFFFF) return std::nullopt;
        }
        return value;
    }

private:
    std::span<const std::uint8_t> text_;
    std::size_t at_ = 0;
};

// One field after its comma: empty (the next comma follows at once) is allowed, missing at the end is not.
enum class Field { empty, present, missing };
Field field_after_comma(Reader& reader) {
    if (reader.at_end()) return Field::missing;
    return reader.peek() == ',' ? Field::empty : Field::present;
}

// Options act in the order written, so a later one wins: CS500 followed by RS ends with CTS
// ignored, while RS followed by CS500 waits for CTS again but leaves RTS off. Blanks between the
// two letters are accepted.
bool apply_option(Reader& reader, SerialOptions& options) {
    const auto first = reader.take_any();
    const auto second = reader.take_any();
    if (!first || !second) return false;
    // Keeps timeout and mask in step: a line is waited for exactly when its timeout is not 0.
    // CD500 turns the default mask 0x30 into 0xB0, and CS0 turns it into 0x20. A missing number
    // counts as 0, so a bare CS also switches the line off.
    const auto handshake = [&](std::uint16_t& timeout, std::uint8_t line) {
        bool digits = false;
        const auto value = reader.number(digits);
        if (!value) return false;
        timeout = std::uint16_t(*value);
        options.modem_status_mask = std::uint8_t(timeout ? options.modem_status_mask | line
                                                         : options.modem_status_mask & ~line);
        return true;
    };
    // Both letters are packed into one integer so that a pair can be a case label.
    switch ((*first << 8) | *second) {
    case ('R' << 8) | 'S':
        options.modem_control &= std::uint8_t(~rts);
        options.modem_status_mask &= std::uint8_t(~cts);
        options.cs_timeout = 0;
        return true;
    case ('C' << 8) | 'S': return handshake(options.cs_timeout, cts);
    case ('D' << 8) | 'S': return handshake(options.ds_timeout, dsr);
    case ('C' << 8) | 'D': return handshake(options.cd_timeout, carrier);
    case ('L' << 8) | 'F': options.line_feed = true; return true;
    case ('P' << 8) | 'E': options.parity_errors = true; return true;
    default: return false;
    }
}
}  // namespace

std::optional<SerialOptions> parse_serial_options(std::span<const std::uint8_t> text) {
    SerialOptions options;
    Reader reader(text);
    if (reader.at_end()) return options;

    // A leading comma means that the baud rate was left out, and the default divisor stays.
    if (reader.peek() != ',') {
        bool digits = false;
        const auto baud = reader.number(digits);
        if (!baud || !digits || std::find(baud_rates.begin(), baud_rates.end(), *baud) == baud_rates.end())
            return std::nullopt;
        // Equals 115200 / baud, with both numbers divided by 5. The rates in the table are all
        // multiples of 5, so nothing is lost in the inner division: 9600 gives 23040 / 1920 = 12,
        // and 110 gives 23040 / 22 = 1047.
        options.divisor = std::uint16_t(23040 / (*baud / 5));
        options.line_control = std::uint8_t(*baud > 110 ? options.line_control | two_stop_bits
                                                        : options.line_control & ~two_stop_bits);
    }

    // Parity, data bits and stop bits, each after its comma, each optional.
    for (int field = 0; field < 3 && !reader.at_end(); ++field) {
        if (!reader.take(',')) return std::nullopt;
        const Field kind = field_after_comma(reader);
        if (kind == Field::missing) return std::nullopt;
        // The next comma has only been looked at, not taken, so the next round finds it as its own
        // separator. In "9600,,8" the parity stays even and 8 is read as the data bits.
        if (kind == Field::empty) continue;
        const std::uint8_t c = *reader.take_any();
        if (field == 0) {
            constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 5> parities = {
                {{'S', 0x38}, {'O', 0x08}, {'M', 0x28}, {'E', 0x18}, {'N', 0x00}}};
            const auto found = std::find_if(parities.begin(), parities.end(), [c](auto p) { return p.first == c; });
            if (found == parities.end()) return std::nullopt;
            options.line_control = std::uint8_t((options.line_control & ~parity_bits) | found->second);
        } else if (field == 1) {
            if (c < '5' || c > '8') return std::nullopt;
            options.line_control = std::uint8_t((options.line_control & ~data_bits) | (c - '5'));
            // Keeps as many low bits as there are data bits: '7' gives 0xFF >> 1 = 0x7F, and '5'
            // gives 0x1F.
            options.data_mask = std::uint8_t(0xFF >> (8 - (c - '0')));
        } else {
            if (c != '1' && c != '2') return std::nullopt;
            options.line_control = std::uint8_t(c == '2' ? options.line_control | two_stop_bits
                                                         : options.line_control & ~two_stop_bits);
        }
        // A positional field is a single character; "N8" without a comma between is a syntax
        // error.
        if (!reader.at_end() && reader.peek() != ',') return std::nullopt;
    }

    while (!reader.at_end()) {
        if (!reader.take(',')) return std::nullopt;
        if (field_after_comma(reader) != Field::present) return std::nullopt;  // an option may not be empty
        if (!apply_option(reader, options)) return std::nullopt;
        if (!reader.at_end() && reader.peek() != ',') return std::nullopt;
    }
    return options;
}

}  // namespace runtime::files
