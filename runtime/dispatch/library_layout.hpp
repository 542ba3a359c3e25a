#pragma once
// Where things lie in the library's code segment (the KTRUN image as DOS
// loads it at offset 0100h), and the host-entry numbers of the library's
// routines.  The installer lays the image out by this table; the dispatcher
// and start-up read the tables at these offsets in whatever segment the
// library runs: the resident copy, or the card window.
#include <cstdint>

#include "platform/host_entry.hpp"

namespace runtime::library_layout {

constexpr std::uint16_t load_offset = 0x0100;
constexpr std::uint16_t near_call = 0x0100;        // call over the banner to the installer
constexpr std::uint16_t entry_offset_word = 0x0103;  // file offset 3: the dispatcher's offset
constexpr std::uint16_t banner = 0x0105;
constexpr std::uint16_t installer_code = 0x01C8;
constexpr std::uint16_t signature = 0x01DF;        // 627Ah, 0100h, 0003h
constexpr std::uint16_t dispatcher = 0x01E5;
constexpr std::uint16_t service_table = 0x01F0;    // 160 words: handler offsets
constexpr std::uint16_t service_stubs = 0x0330;    // 160 host entries, 4 bytes each
constexpr std::uint16_t vector_table = 0x05B0;     // 4 entries: interrupt number (byte), handler offset (word)
constexpr std::uint16_t interrupt_handlers = 0x05C0;  // 4 handlers, 8 bytes each
constexpr std::uint16_t interrupt_handler_size = 8;
constexpr std::uint16_t chain_starter_template = 0x05E0;  // 100 bytes: jump, signature, code
constexpr std::uint16_t chain_starter_template_size = 100;
constexpr std::uint16_t call_interrupt_return = 0x0644;  // the machine's stop escape: CALL INTERRUPT comes back here
constexpr std::uint16_t serial_receive_handler = 0x0648;  // host entry and IRET, reached through com_irq_stub
constexpr std::uint16_t messages = 0x0650;
constexpr std::uint16_t too_big_message = messages;              // "Program too big$"
constexpr std::uint16_t already_loaded_message = messages + 0x10;  // "RTL already loaded" CR LF "$"
constexpr std::uint16_t image_end = 0x5CCE;
constexpr std::uint16_t resident_paragraphs = image_end / 16 + 1;  // 5CDh

constexpr std::uint16_t signature_words[3] = {0x627A, 0x0100, 0x0003};

// The vectors the library takes over while a program runs.
constexpr std::uint8_t handled_interrupts[4] = {0x00, 0x04, 0x23, 0x24};

}  // namespace runtime::library_layout

namespace runtime::library_entry {
using platform::HostEntryId;
constexpr HostEntryId service_first = platform::host_entry_range::library_first;  // + service number
constexpr HostEntryId dispatcher = service_first + 0xA0;
constexpr HostEntryId installer = service_first + 0xA1;
constexpr HostEntryId chain_starter = service_first + 0xA3;
constexpr HostEntryId interrupt_handler_first = service_first + 0xA4;  // + index in handled_interrupts
constexpr HostEntryId chain_starter_exit = service_first + 0xA8;  // behind the chain starter's EXEC
constexpr HostEntryId serial_receive = service_first + 0xA9;
}  // namespace runtime::library_entry
