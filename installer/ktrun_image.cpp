/*
 * Builds the library file byte by byte at the offsets the library layout gives. Code positions
 * receive host escapes, so guest code that lands there enters host routines, and the tables hold
 * the offsets of the stubs and handlers. ktrun_image fills one ImageWriter and takes its bytes at
 * the end.
 */
#include "installer/ktrun_image.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/host_entry.hpp"
#include "platform/rom_entries.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/service.hpp"

namespace installer {

namespace {
namespace lay = runtime::library_layout;
namespace entry = runtime::library_entry;

// Takes addresses as load offsets and subtracts load_offset itself. A position below or beyond the
// image throws from at(), and bytes never written stay zero.
class ImageWriter {
public:
    ImageWriter() : bytes_(lay::image_end - lay::load_offset, 0) {}
    void byte(std::uint16_t at, std::uint8_t value) { bytes_.at(at - lay::load_offset) = value; }
    void word(std::uint16_t at, std::uint16_t value) {
        byte(at, std::uint8_t(value));
        byte(std::uint16_t(at + 1), std::uint8_t(value >> 8));
    }
    void text(std::uint16_t at, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) byte(std::uint16_t(at + i), std::uint8_t(text[i]));
    }
    void escape(std::uint16_t at, platform::HostEntryId id) {
        const auto bytes = platform::host_escape(id);
        for (std::size_t i = 0; i < bytes.size(); ++i) byte(std::uint16_t(at + i), bytes[i]);
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};
}  // namespace

std::vector<std::uint8_t> ktrun_image() {
    ImageWriter image;
    // The near call over the banner; the word behind it is the dispatcher's offset.
    image.byte(lay::near_call, 0xE8);
    // The operand of a near call counts from the following instruction, so the call's own three
    // bytes are taken off: with the call at 0100h the distance starts at 0103h.
    image.word(lay::near_call + 1, std::uint16_t(lay::installer_code - (lay::near_call + 3)));
    image.word(lay::entry_offset_word, lay::dispatcher);
    const std::string banner = std::string(banner_text) + "$";
    // The $ that ends the text for DOS counts too; a longer banner would be overwritten by the
    // installer's escape.
    if (lay::banner + banner.size() > lay::installer_code) throw std::logic_error("banner does not fit");
    image.text(lay::banner, banner);
    image.escape(lay::installer_code, entry::installer);
    for (int k = 0; k < 3; ++k) image.word(std::uint16_t(lay::signature + 2 * k), lay::signature_words[k]);
    image.escape(lay::dispatcher, entry::dispatcher);

    // Service n has a two-byte table entry pointing to its stub, and stubs lie four bytes apart: n
    // = 3 uses table + 6, stubs + 12 and host entry service_first + 3.
    for (unsigned n = 0; n < runtime::service_count; ++n) {
        const std::uint16_t stub = std::uint16_t(lay::service_stubs + 4 * n);
        image.word(std::uint16_t(lay::service_table + 2 * n), stub);
        image.escape(stub, platform::HostEntryId(entry::service_first + n));
    }

    for (std::uint16_t k = 0; k < std::size(lay::handled_interrupts); ++k) {
        const std::uint16_t handler = std::uint16_t(lay::interrupt_handlers + k * lay::interrupt_handler_size);
        image.byte(std::uint16_t(lay::vector_table + 3 * k), lay::handled_interrupts[k]);
        image.word(std::uint16_t(lay::vector_table + 3 * k + 1), handler);
        image.escape(handler, platform::HostEntryId(entry::interrupt_handler_first + k));
        image.byte(std::uint16_t(handler + platform::host_escape_size), 0xCF);  // iret
    }

    // The chain starter: a short jump over its signature to its code.
    const std::uint16_t chain = lay::chain_starter_template;
    // The jump distance counts from chain + 2, so 6 skips the three signature words and lands on
    // the escape at chain + 8.
    image.byte(chain, 0xEB);
    image.byte(chain + 1, 0x06);
    image.word(chain + 2, 0xA594);
    image.word(chain + 4, 0x0100);
    image.word(chain + 6, 0x0061);
    image.escape(chain + 8, entry::chain_starter);
    image.byte(chain + 12, 0xCD);  // int 21h: EXEC
    image.byte(chain + 13, 0x21);
    image.escape(chain + 14, entry::chain_starter_exit);

    image.escape(lay::call_interrupt_return, platform::rom_entry::stop);
    image.escape(lay::serial_receive_handler, entry::serial_receive);
    image.byte(std::uint16_t(lay::serial_receive_handler + platform::host_escape_size), 0xCF);  // iret

    image.text(lay::too_big_message, "Program too big$");
    image.text(lay::already_loaded_message, "RTL already loaded\r\n$");
    return image.take();
}

}  // namespace installer
