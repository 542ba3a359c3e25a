/*
 * Puts the emulated computer together and carries interrupts and console text between its parts.
 * The constructor lays host routines into the ROM segment one behind the other, points the
 * interrupt vectors at them, and then creates the devices and the BIOS and DOS services. Requested
 * interrupts wait in a bit set, with one attention bit as its summary, until accept_interrupts
 * delivers them. Console characters go to the transcript, then to the text screen, then to the
 * listeners.
 */
#include "platform/machine.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/bios/equipment_bios.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/bios/printer_bios.hpp"
#include "platform/bios/video_bios.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/clock.hpp"
#include "platform/devices/control_port.hpp"
#include "platform/devices/printer.hpp"
#include "platform/devices/uart_8250.hpp"
#include "platform/dos/dos.hpp"
#include "platform/io_bus.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "platform/rom_entries.hpp"
#include "platform/window_services/window_services.hpp"

namespace platform {

namespace {
// Two digits and the terminating null fit because the mask keeps the value within a byte: 5 gives
// "05".
std::string hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}
}  // namespace

Machine::Machine(MachineConfig config) : config_(std::move(config)) {
    stop_address_ = add_rom_routine(
        rom_entry::stop, "stop", [](void*, Machine& m, HostEntryId) { m.request_stop(); }, nullptr,
        std::span<const std::uint8_t>{});

    // Until a handler is installed, an interrupt names itself as a fault;
    // INTO and Ctrl-Break are answered as the BIOS and DOS would.
    for (unsigned number = 0; number < 256; ++number) {
        // An id of its own for each vector lets the fault tell which interrupt was raised. The
        // loop must run before the services are set up, since it would overwrite vectors they set.
        const auto id = HostEntryId(rom_entry::unhandled_interrupt_first + number);
        set_vector(std::uint8_t(number),
                   add_rom_routine(id, "interrupt " + hex2(number) + "h", [number](Machine&) {
                       throw MachineFault("interrupt " + hex2(number) + "h has no handler");
                   }));
    }
    // Replaces the faulting default that the loop gave this vector; the earlier routine stays in
    // ROM.
    set_vector(0x04, add_rom_routine(rom_entry::overflow_default, "overflow trap (default)", [](Machine&) {}));
    // Programs look up the port of COM1 in the first word of the BIOS data area.
    memory_->write16(layout::bios_data_seg, 0x0000, layout::com1_base_port);
    install_ports_and_devices();

    text_console_.set_bell_listener([this] { speaker_.beep(); });
    video_bios_ = std::make_unique<VideoBios>(*this, lcd_, text_console_);
    keyboard_bios_ = std::make_unique<KeyboardBios>(*this, keyboard_);

    card_slot_ = std::make_unique<CardSlot>(*this, config_.card);
    palmtop_bios_ = std::make_unique<PalmtopBios>(*this);
    install_window_services(*this);
    dos_ = std::make_unique<Dos>(*this);
}

void Machine::install_ports_and_devices() {
    io_ = std::make_unique<IoBus>();
    clock_ = std::make_unique<Clock>();
    printer_ = std::make_unique<Printer>(config_.printer_file);
    uart_ = std::make_unique<Uart8250>(*this, std::uint8_t(0x0C), config_.serial);
    control_port_ = std::make_unique<ControlPort>();
    // The UART counts its registers from 0, so the base port is taken off: base + 3 reaches
    // register 3. The handlers hold `this`, so the machine must stay at its address.
    io_->map(layout::com1_base_port, uart_register::count,
             [this](std::uint16_t port) { return uart_->read(std::uint16_t(port - layout::com1_base_port)); },
             [this](std::uint16_t port, std::uint8_t value) {
                 uart_->write(std::uint16_t(port - layout::com1_base_port), value);
             });
    io_->map(ControlPort::port, 1, [this](std::uint16_t) { return control_port_->read(); },
             [this](std::uint16_t, std::uint8_t value) { control_port_->write(value); });
    install_equipment_bios(*this);
    install_printer_bios(*this, *printer_);
}

// Takes the lowest pending number first, and none while IF is clear. With 08h and 0Ch pending, the
// first call gives 08h and keeps the attention bit; the second gives 0Ch and clears it, as nothing
// is left.
bool Machine::take_pending_interrupt(std::uint8_t& number) {
    if (!(attention_ & attention::interrupt_requested) || !regs_.test(flag::interrupt)) return false;
    for (unsigned n = 0; n < pending_interrupts_.size(); ++n) {
        if (!pending_interrupts_[n]) continue;
        pending_interrupts_[n] = false;
        if (pending_interrupts_.none()) set_attention(std::uint8_t(attention_ & ~attention::interrupt_requested));
        number = std::uint8_t(n);
        return true;
    }
    // The bit was set with nothing pending; it is dropped so that the next call returns at once.
    set_attention(std::uint8_t(attention_ & ~attention::interrupt_requested));
    return false;
}

bool Machine::accept_interrupts() {
    // Polled before the loop, so that an interrupt requested by the poll is delivered in this same
    // call.
    uart_->poll();
    bool taken = false;
    std::uint8_t number = 0;
    // IF is tested again for each interrupt: if a handler leaves it clear, the loop ends and the
    // rest stay pending.
    while (take_pending_interrupt(number)) {
        call_interrupt(number);
        taken = true;
    }
    return taken;
}

void Machine::wait_for_interrupt() {
    halt();
    accept_interrupts();
}

// Defined here because unique_ptr needs the complete device types to delete them, and the includes
// above supply those.
Machine::~Machine() = default;

FarPtr Machine::add_rom_routine(HostEntryId id, std::string name, HostRoutine routine,
                                std::span<const std::uint8_t> tail) {
    host_entries_.define(id, std::move(name), std::move(routine));
    return place_rom_escape(id, tail);
}

FarPtr Machine::add_rom_routine(HostEntryId id, std::string name, HostFunction function, void* context,
                                std::span<const std::uint8_t> tail) {
    host_entries_.define(id, std::move(name), function, context);
    return place_rom_escape(id, tail);
}

// The routine is called with IP already behind the escape, so the tail is the guest code that runs
// next unless the routine moves IP. The next routine follows directly: a one-byte tail puts it 5
// bytes further on.
FarPtr Machine::place_rom_escape(HostEntryId id, std::span<const std::uint8_t> tail) {
    const FarPtr address{rom_next_offset_, layout::rom_seg};
    const auto escape = host_escape(id);
    memory_->write_block(address.segment, address.offset, escape);
    memory_->write_block(address.segment, std::uint16_t(address.offset + escape.size()), tail);
    rom_next_offset_ = std::uint16_t(rom_next_offset_ + escape.size() + tail.size());
    return address;
}

void Machine::console_output(std::uint8_t character) {
    keep_in_transcript(std::span(&character, 1));
    // the text screen first: a listener sees the cursor after the character
    text_console_.put_char(character);
    for (const auto& listener : console_listeners_) listener(character);
}

void Machine::console_output(std::span<const std::uint8_t> text) {
    // A listener sees the transcript and the cursor as each character leaves them.
    if (!console_listeners_.empty()) {
        for (const std::uint8_t character : text) console_output(character);
        return;
    }
    keep_in_transcript(text);
    text_console_.put_text(text);
}

void Machine::keep_in_transcript(std::span<const std::uint8_t> text) {
    const std::size_t bound = config_.transcript_bytes;
    if (bound == 0) return;
    // What one character at a time leaves: the older half dropped whenever the bound is reached.
    while (!text.empty()) {
        // With a bound of 8, 6 bytes kept and 5 coming, 2 fill it up; then the newest 4 are kept
        // and the last 3 added, which leaves 7. A bound of 1 keeps none of the old bytes, so there
        // is still room and the loop ends.
        if (transcript_.size() >= bound)
            transcript_.erase(transcript_.begin(), transcript_.end() - std::ptrdiff_t(bound / 2));
        const std::size_t fits = std::min(text.size(), bound - transcript_.size());
        transcript_.insert(transcript_.end(), text.begin(), text.begin() + std::ptrdiff_t(fits));
        text = text.subspan(fits);
    }
}

// A name that matches no program file gives 1, the same as a program ending with code 1; one that
// is found but cannot be started throws std::runtime_error.
std::uint16_t Machine::run_command(const std::string& name, const std::string& tail) {
    return dos_->run_command(name, tail);
}

}  // namespace platform
