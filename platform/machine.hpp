#pragma once
// The emulated palmtop: memory, the register file, the interrupt vector
// table, the ROM segment that holds the platform's host routines, and the
// devices and system software (DOS, BIOS, palmtop BIOS) that answer
// interrupts.  The machine knows nothing of the run-time library: the library
// is guest software that registers its own host entries.
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cpu/cpu.hpp"
#include "platform/devices/keyboard_queue.hpp"
#include "platform/devices/lcd.hpp"
#include "platform/devices/speaker.hpp"
#include "platform/devices/text_console.hpp"
#include "platform/host_entry.hpp"
#include "platform/machine_fault.hpp"
#include "platform/memory.hpp"
#include "platform/registers.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

class Dos;
class KeyboardBios;
class PalmtopBios;
class VideoBios;
class CardSlot;
class MemoryCard;

class Clock;
class ControlPort;
class IoBus;
class Printer;
class SerialBackend;
class Uart8250;

namespace layout {
constexpr std::uint16_t bios_data_seg = 0x0040;
constexpr std::uint16_t first_mcb_seg = 0x0070;  // DOS's memory arena starts here
constexpr std::uint16_t card_window_seg = 0xC000;
constexpr std::uint16_t display_seg = 0xB000;
constexpr std::uint16_t rom_seg = 0xF000;
constexpr std::uint16_t com1_base_port = 0x03F8;
}  // namespace layout

struct MachineConfig {
    std::uint16_t memory_end_seg = 0xA000;  // first paragraph above conventional memory
    std::uint8_t keyboard_layout = 0;       // 0 English; anything else German
    std::shared_ptr<MemoryCard> card;       // card in slot A:, or none
    std::filesystem::path drive_c;          // host folder of C:; empty = a fresh temporary folder
    std::filesystem::path printer_file;     // the printer appends here; empty = no printer attached
    std::shared_ptr<SerialBackend> serial;  // what COM1's line is connected to, or nothing
    // Console output kept for transcript(): about the last this many bytes; 0 keeps none.
    std::size_t transcript_bytes = 1 << 20;
};

// Thrown when a program waits for a key that will never come: a headless
// run whose typed-ahead keys are used up.  It ends the whole run.
struct RunEnded {};

// Thrown by DOS when a program terminates; the EXEC that started the program
// catches it and continues the parent at the program's terminate address.
struct ProgramTermination {
    std::uint16_t psp_seg = 0;
};

class Machine : private CpuHost {
public:
    explicit Machine(MachineConfig config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory& memory() { return *memory_; }
    const Memory& memory() const { return *memory_; }
    Registers& regs() { return regs_; }
    const Registers& regs() const { return regs_; }
    HostEntries& host_entries() { return host_entries_; }
    const MachineConfig& config() const { return config_; }

    // Processor operations, with the effects the 8086 instructions have.
    // (Defined here: every service call runs them, and the calls cost more than they do.)
    void push16(std::uint16_t value) {
        regs_.sp = std::uint16_t(regs_.sp - 2);
        memory_->write16(regs_.ss, regs_.sp, value);
    }
    std::uint16_t pop16() {
        const std::uint16_t value = memory_->read16(regs_.ss, regs_.sp);
        regs_.sp = std::uint16_t(regs_.sp + 2);
        return value;
    }
    // INT n: push FLAGS, CS, IP; clear IF and TF; jump through the vector.
    // Answers where it went.
    [[gnu::always_inline]] FarPtr interrupt(std::uint8_t number) {
        cpu_.interrupt(number);
        return {regs_.ip, regs_.cs};
    }
    // IRET: pop IP, CS, FLAGS.  (Inline: every service returns so.)
    [[gnu::always_inline]] void iret() { cpu_.iret(); }
    void far_return(std::uint16_t discard);  // RETF n: pop IP, CS, then drop n bytes
    FarPtr vector(std::uint8_t number) const { return memory_->read_far(0, std::uint16_t(number * 4)); }
    void set_vector(std::uint8_t number, FarPtr target) { memory_->write_far(0, std::uint16_t(number * 4), target); }

    // Executes guest code from CS:IP until a host routine asks it to stop
    // (the stop entry does; its escape may stand anywhere in guest memory).
    void run();
    void request_stop() { cpu_.request_stop(); }
    // run() for guest code that starts with the instruction INT `number` at
    // CS:IP, as host code places it: the first and last steps are taken here
    // when the handler is a host routine that returns to a stop escape and
    // nothing is to be let in before either.  (Inline: every service call of
    // a C++ program is one.)
    [[gnu::always_inline]] void run_from_int(std::uint8_t number) {
        if (run_int_in_place(number)) [[likely]]
            return run_to_hand_back();
        run_from_int_instruction(number);
    }
    // The INT `number` at CS:IP, placed by host code, taken in one step with
    // the routine its vector leads to, where that routine has an in-place
    // form (the library's dispatcher has) and the boundary has nothing to do
    // even with IF set: true with the INT and the routine done as they would
    // be executed, CS:IP wherever the routine left it (the IRET it returns
    // by, included); false when the INT must be executed, having written at
    // most the frame it writes.
    [[gnu::always_inline]] bool run_int_in_place(std::uint8_t number) {
        // (A frame that wraps is left to the INT.)
        std::uint8_t* const frame = memory_->contiguous_bytes(regs_.ss, std::uint16_t(regs_.sp - 6), 6);
        if (!boundary_idle() || !frame) return false;
        // The frame first: the INT writes it before it reads the vector.
        // (Word by word: a frame built on the host stack and copied at once
        // would be read back wider than it was written.)
        Memory::store16(frame, std::uint16_t(regs_.ip + 2));
        Memory::store16(frame + 2, regs_.cs);
        Memory::store16(frame + 4, regs_.flags);
        // (The vector as one word pair: it is seldom written, never just before.)
        std::uint32_t vector_words;
        std::memcpy(&vector_words, memory_->contiguous_bytes(0, std::uint16_t(number * 4), 4), 4);
        const FarPtr handler{std::uint16_t(vector_words), std::uint16_t(vector_words >> 16)};
        InPlaceTarget& target = in_place_target_;
        if (number != target.number || vector_words != target.vector_words || !target.escape ||
            std::memcmp(target.escape, &target.escape_bytes, host_escape_size) != 0) [[unlikely]] {
            if (!find_in_place_target(number, handler)) return false;
        }
        return HostEntries::take_interrupt_in_place(*target.entry, *this, handler, frame);
    }
    // Host code calling guest code: CS:IP are kept, the other registers are results.
    void call_interrupt(std::uint8_t number);
    // For host code about to call interrupt `number` to have the host routine
    // `id` do some work: true when the call would go straight into that
    // routine and straight back (the vector leads to its escape with an IRET
    // behind, and the boundary lets nothing in).  The frame the call leaves
    // below the stack is then written and the flags are as its IRET leaves
    // them, the escape and the IRET of each call are counted, and the caller
    // does the routine's work itself; false, changing nothing, when the call
    // must be made.  For `calls` such calls in a row the frame is the one the
    // last of them leaves.
    // (Inline, in the host's bytes: the console output and the cursor of
    // every PRINT and LOCATE come this way.)
    [[gnu::always_inline]] bool call_host_routine_in_place(std::uint8_t number, HostEntryId id, std::size_t calls = 1) {
        const FarPtr handler = vector(number);
        const std::uint8_t* const code = memory_->contiguous_bytes(handler.segment, handler.offset, host_escape_size + 1);
        std::uint8_t* const frame = memory_->contiguous_bytes(regs_.ss, std::uint16_t(regs_.sp - 6), 6);
        if (!code || !frame) [[unlikely]]
            return call_host_routine_in_place_wrapping(number, id, calls);
        const auto escape = host_escape(id);
        if (std::memcmp(code, escape.data(), host_escape_size) != 0 || code[host_escape_size] != 0xCF ||
            !boundary_quiet())
            return false;
        const auto words = leave_calls_in_place(calls);
        std::memcpy(frame, words.data(), sizeof words);
        return true;
    }
    // Whether the next instruction boundary has nothing to do: no device to
    // poll, no interrupt to let in.  A host routine that passes control
    // straight on to another one (the library's dispatcher to a service) may
    // then run it at once, as run() would next.
    bool boundary_quiet() const {
        return cpu_.boundary_only_host() &&
               (attention_ == 0 || (attention_ == attention::interrupt_requested && !regs_.test(flag::interrupt)));
    }
    // The same with IF set, as it is once a handler has enabled interrupts.
    bool boundary_idle() const { return cpu_.boundary_only_host() && attention_ == 0; }
    // The processor core and what it has executed.
    Cpu& cpu() { return cpu_; }
    std::uint64_t instructions_executed() const { return cpu_.instructions_executed(); }
    // Called between instructions about every `instructions` instructions,
    // and while the machine waits for an interrupt: a front end keeps its
    // time limit and its leave key there (by throwing), whatever the
    // program does.
    void set_host_poll(std::function<void()> poll, std::uint64_t instructions = default_poll_instructions) {
        host_poll_ = std::move(poll);
        cpu_.set_poll_interval(host_poll_ ? instructions : 0);
    }
    static constexpr std::uint64_t default_poll_instructions = 1 << 20;
    FarPtr stop_address() const { return stop_address_; }

    // The ROM segment: a host routine placed at a fresh ROM address, followed
    // by `tail` (by default an IRET, the ending of an interrupt handler).
    FarPtr add_rom_routine(HostEntryId id, std::string name, HostRoutine routine,
                           std::span<const std::uint8_t> tail = iret_tail);
    // The same for a routine on a path taken very often (the stop entry, the video BIOS's dots).
    FarPtr add_rom_routine(HostEntryId id, std::string name, HostFunction function, void* context,
                           std::span<const std::uint8_t> tail = iret_tail);

    // Console output through DOS reaches here: kept in the transcript (the
    // older half dropped when it outgrows its bound), written on the text
    // screen and handed to every listener (a front end).
    void console_output(std::uint8_t character);
    // A run of console output, as its characters one after another.
    void console_output(std::span<const std::uint8_t> text);
    const std::vector<std::uint8_t>& transcript() const { return transcript_; }
    void add_console_listener(std::function<void(std::uint8_t)> listener) {
        console_listeners_.push_back(std::move(listener));
    }

    // The screen, the keyboard and the speaker.  DOS console output reaches
    // the text console; its bell sounds the speaker.
    TextConsole& text_console() { return text_console_; }
    Lcd& lcd() { return lcd_; }
    const Lcd& lcd() const { return lcd_; }
    KeyboardQueue& keyboard() { return keyboard_; }
    Speaker& speaker() { return speaker_; }
    KeyboardBios& keyboard_bios() { return *keyboard_bios_; }
    VideoBios& video_bios() { return *video_bios_; }

    // The keyboard BIOS calls this when a program looks for a key and none is
    // visible; `blocking` for a wait, false for a poll.  The front end may feed
    // keys, take a screen dump, or end the run by throwing RunEnded; without a
    // front end a wait ends the run and a poll finds nothing.
    void set_no_key_handler(std::function<void(bool blocking)> handler) { no_key_handler_ = std::move(handler); }
    void no_key_visible(bool blocking) {
        if (no_key_handler_) return no_key_handler_(blocking);
        if (blocking) throw RunEnded{};
    }

    Dos& dos() { return *dos_; }
    PalmtopBios& palmtop_bios() { return *palmtop_bios_; }
    CardSlot& card_slot() { return *card_slot_; }

    // I/O ports (IN, OUT), the clock, the printer, COM1 and the control latch at port 807Fh.
    IoBus& io() { return *io_; }
    Clock& clock() { return *clock_; }
    Printer& printer() { return *printer_; }
    Uart8250& uart() { return *uart_; }
    ControlPort& control_port() { return *control_port_; }

    // Hardware interrupts.  A device asks for its interrupt; it is taken at the
    // next instruction boundary while IF is set.  Host code that stands for a
    // guest wait loop lets pending interrupts in with `accept_interrupts`;
    // `wait_for_interrupt` is HLT: it returns once an interrupt has been taken,
    // and ends the run (RunEnded) when no device can ever interrupt.
    void request_interrupt(std::uint8_t number) {
        pending_interrupts_[number] = true;
        set_attention(std::uint8_t(attention_ | attention::interrupt_requested));
    }
    bool accept_interrupts();  // true when one was taken
    // COM1 tells whether its receive interrupt is on: only then is it polled between instructions.
    void set_serial_polling(bool on) {
        set_attention(std::uint8_t(on ? attention_ | attention::serial_polling : attention_ & ~attention::serial_polling));
    }
    void wait_for_interrupt();

    // Runs a DOS command as the prompt would (name with or without extension,
    // optional drive and path, command tail) and returns its return code.
    std::uint16_t run_command(const std::string& name, const std::string& tail = "");

    static constexpr std::uint8_t iret_tail[] = {0xCF};

private:
    // What the processor core asks of the machine.
    void host_routine(HostEntryId id) override { host_entries_.call(id, *this); }
    std::uint8_t port_in(std::uint16_t port) override;
    void port_out(std::uint16_t port, std::uint8_t value) override;
    void halt() override;
    void at_boundary() override;
    bool interrupt_waiting() override {
        return (attention_ & attention::interrupt_requested) && regs_.test(flag::interrupt);
    }
    void poll() override {
        if (host_poll_) host_poll_();
    }

    // A host escape at CS:IP whose id is `id`: IP moves behind it and its routine runs.
    void enter_host_escape(HostEntryId id) {
        regs_.ip = std::uint16_t(regs_.ip + host_escape_size);
        cpu_.count_instructions(1);
        host_entries_.call(id, *this);
    }
    // After an INT: the host escape at `handler` runs at once, and the IRET
    // behind it too when the routine returns there and the boundary lets
    // nothing in first; false, doing nothing, when `handler` holds other code.
    bool run_host_handler(FarPtr handler);
    // The IRET behind the escape at `handler` runs at once when the routine
    // went on there and nothing is to be let in before it.
    [[gnu::always_inline]] void iret_behind_escape(FarPtr handler) {
        if (regs_.cs == handler.segment && regs_.ip == std::uint16_t(handler.offset + host_escape_size)) [[unlikely]]
            iret_behind_routine(handler);
    }
    void iret_behind_routine(FarPtr handler);
    // What `calls` calls to a host routine leave, as call_interrupt does: FLAGS
    // popped by the IRET, the escape and IRET of each counted, and the words of
    // the frame below the stack, returning to the stop entry (a second call
    // pushes FLAGS as the first popped them).
    [[gnu::always_inline]] std::array<std::uint16_t, 3> leave_calls_in_place(std::size_t calls) {
        const auto popped = Cpu::popped_flags(regs_.flags);
        const std::array<std::uint16_t, 3> frame{stop_address_.offset, stop_address_.segment,
                                                 calls > 1 ? popped : regs_.flags};
        regs_.flags = popped;
        cpu_.count_instructions(2 * calls);
        return frame;
    }
    // call_host_routine_in_place() where the escape, its IRET or the frame wraps.
    bool call_host_routine_in_place_wrapping(std::uint8_t number, HostEntryId id, std::size_t calls);
    // run() from where an INT's routine left CS:IP, where the stop escape
    // behind the INT is likely next: taken at once when nothing comes in first.
    [[gnu::always_inline]] void run_to_hand_back() {
        if (cpu_.stop_pending()) [[unlikely]] {  // the handler was the stop entry itself
            cpu_.take_stop();
            return;
        }
        const auto next = memory_->read_words<2>(regs_.cs, regs_.ip);
        if (next[0] == host_escape_word && next[1] == rom_entry::stop && boundary_quiet()) [[likely]] {
            regs_.ip = std::uint16_t(regs_.ip + host_escape_size);
            cpu_.count_instructions(1);
            return;
        }
        run();
    }
    // run_from_int() where the INT is executed.
    void run_from_int_instruction(std::uint8_t number);
    // Where run_int_in_place found the escape of vector `number` last, so
    // that the next call compares four bytes instead of looking again.
    struct InPlaceTarget {
        std::uint8_t number = 0;
        std::uint32_t vector_words = 0;  // the vector: offset, then segment
        const std::uint8_t* escape = nullptr;  // the escape's host bytes; null: no escape there
        std::uint32_t escape_bytes = 0;         // what they held
        const HostEntries::Callable* entry = nullptr;  // the escape's entry, where there is an escape
    };
    InPlaceTarget in_place_target_;
    // Looks at the code `vector` leads to; false when it is no escape (or wraps).
    bool find_in_place_target(std::uint8_t number, FarPtr vector);
    // The instruction INT `number` (2 bytes) at CS:IP, as run() executes it:
    // a host routine as its handler runs at once (see run_host_handler), and
    // the answer is true; run() carries on from wherever CS:IP then stand.
    bool run_int_instruction(std::uint8_t number) {
        regs_.ip = std::uint16_t(regs_.ip + 2);
        cpu_.count_instructions(1);
        return run_host_handler(interrupt(number));
    }
    FarPtr place_rom_escape(HostEntryId id, std::span<const std::uint8_t> tail);
    void keep_in_transcript(std::span<const std::uint8_t> text);

    MachineConfig config_;
    std::unique_ptr<Memory> memory_ = std::make_unique<Memory>();
    Registers regs_;
    Cpu cpu_{*memory_, regs_, *this};
    std::function<void()> host_poll_;
    HostEntries host_entries_;
    std::uint16_t rom_next_offset_ = 0;
    FarPtr stop_address_;
    std::vector<std::uint8_t> transcript_;
    std::vector<std::function<void(std::uint8_t)>> console_listeners_;
    TextConsole text_console_;
    Lcd lcd_{*memory_, text_console_};
    KeyboardQueue keyboard_;
    Speaker speaker_;
    std::unique_ptr<VideoBios> video_bios_;
    std::unique_ptr<KeyboardBios> keyboard_bios_;
    std::function<void(bool)> no_key_handler_;
    std::unique_ptr<CardSlot> card_slot_;
    std::unique_ptr<PalmtopBios> palmtop_bios_;
    std::unique_ptr<Dos> dos_;

    void install_ports_and_devices();
    bool take_pending_interrupt(std::uint8_t& number);
    std::bitset<256> pending_interrupts_;
    // What the machine must look at between instructions, one byte so that
    // the common case, nothing, is one test.
    struct attention {
        static constexpr std::uint8_t interrupt_requested = 1;  // some bit of pending_interrupts_ is set
        static constexpr std::uint8_t serial_polling = 2;
    };
    std::uint8_t attention_ = 0;
    void set_attention(std::uint8_t attention) {
        attention_ = attention;
        cpu_.set_host_attention(attention != 0);
    }
    std::unique_ptr<IoBus> io_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Printer> printer_;
    std::unique_ptr<Uart8250> uart_;
    std::unique_ptr<ControlPort> control_port_;
};

}  // namespace platform
