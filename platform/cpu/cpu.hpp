#pragma once
// The 8086 processor core: fetches, decodes and executes the instruction set
// as the chip does (undocumented forms and the flags it leaves "undefined"
// included) on the machine's memory and register file.  What lies outside
// the chip reaches it through `CpuHost`: the I/O ports, HLT, the host escape
// FE 38 id that stands for a host routine, and whatever the host must look
// at between instructions (hardware interrupts, a time limit).
//
// Self-modifying code sees the palmtop's 8-bit-bus processor: a prefetch
// queue of four bytes, taken to be full at the end of every instruction, so
// a store into the four bytes behind the storing instruction reaches memory
// but not the instructions that were already fetched from there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/cpu/pending_status.hpp"
#include "platform/host_entry.hpp"
#include "platform/memory.hpp"
#include "platform/registers.hpp"

namespace platform {

class CpuHost {
public:
    virtual ~CpuHost() = default;
    // The escape FE 38 id at CS:IP, with IP already behind it.
    virtual void host_routine(HostEntryId id) = 0;
    virtual std::uint8_t port_in(std::uint16_t port) = 0;
    virtual void port_out(std::uint16_t port, std::uint8_t value) = 0;
    // HLT: returns when an interrupt can be taken at the next boundary.
    virtual void halt() = 0;
    // An instruction boundary while the host asked for attention: the host
    // may take a hardware interrupt (through Cpu::interrupt) or end the run.
    virtual void at_boundary() = 0;
    // Whether a hardware interrupt would be taken at a boundary now: a
    // repeated string instruction then stops between two iterations.
    virtual bool interrupt_waiting() = 0;
    // Called every so many instructions (Cpu::set_poll_interval).
    virtual void poll() = 0;
};

class Cpu {
public:
    Cpu(Memory& memory, Registers& regs, CpuHost& host) : memory_(memory), regs_(regs), host_(host) {}
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // Executes from CS:IP until a host routine calls request_stop().
    void run();
    void request_stop() {
        stop_requested_ = true;
        event_at_ = 0;
    }
    bool stop_pending() const { return stop_requested_; }
    // Whether a stop was asked for since the last look; the look clears it.
    bool take_stop() {
        const bool stop = stop_requested_;
        stop_requested_ = false;
        schedule_event();
        return stop;
    }
    // Every `instructions` instructions the host's poll() runs (0: never).
    void set_poll_interval(std::uint64_t instructions) {
        poll_interval_ = instructions;
        poll_at_ = instructions ? instructions_ + instructions : ~std::uint64_t(0);
        schedule_event();
    }
    // One turn of run(): the boundary before an instruction (which may enter
    // an interrupt handler), then the instruction with its prefixes.
    void step();
    // Only the instruction, without the boundary (the single-instruction tests).
    void execute();

    // The interrupt sequence: FLAGS, CS and IP pushed, IF and TF cleared, the vector loaded.
    [[gnu::always_inline]] void interrupt(std::uint8_t number) {
        // (The frame is written as one: the same words at the same places.  The
        // jump empties the queue, so the stores need not be looked at.)
        const auto frame = std::uint16_t(regs_.sp - 6);
        memory_.write_words(regs_.ss, frame, regs_.ip, regs_.cs, flags());
        regs_.sp = frame;
        regs_.flags = std::uint16_t(regs_.flags & ~(flag::interrupt | flag::trap));
        const FarPtr target = memory_.read_far(0, std::uint16_t(number * 4));
        jump_far(target.segment, target.offset);
    }
    // IRET: IP, CS and FLAGS popped.
    // (The host's services all return so: one wrap test, the wrapping frame out of line.)
    [[gnu::always_inline]] void iret() {
        // (Word by word, as the frame was most likely written a moment ago:
        // a wider read of it would wait for those writes to settle.)
        const std::uint8_t* bytes = memory_.contiguous_bytes(regs_.ss, regs_.sp, 6);
        const std::array<std::uint16_t, 3> frame =
            bytes ? std::array{Memory::load16(bytes), Memory::load16(bytes + 2), Memory::load16(bytes + 4)}
                  : wrapping_frame();
        regs_.sp = std::uint16_t(regs_.sp + 6);
        jump_far(frame[1], frame[0]);
        popf(frame[2]);
    }

    // FLAGS as POPF and IRET leave them from `word`.
    static std::uint16_t popped_flags(std::uint16_t word) {
        return std::uint16_t((word & flag::defined) | flag::fixed_ones);
    }

    // The host wants to see instruction boundaries (on) or no longer (off).
    void set_host_attention(bool on) { set_attention(attention::host, on); }
    // Whether the next boundary has nothing to do but the host's own business.
    bool boundary_only_host() const { return (attention_ & ~attention::host) == 0; }
    // Instructions executed since the core was made (a host escape counts as one).
    std::uint64_t instructions_executed() const { return instructions_; }
    void count_instructions(std::uint64_t n) { instructions_ += n; }
    // Forgets prefetched bytes, as a jump does: host code that placed new
    // code at CS:IP calls it (run() does on every entry).
    void flush_prefetch() { clear_attention(attention::queue); }
    // After host code wrote FLAGS: the trap flag is watched from now on.
    void flags_changed() {
        if (regs_.flags & flag::trap) raise_attention(attention::trap_watch);
    }

private:
    struct attention {
        static constexpr std::uint8_t host = 1;        // the host's own boundary work
        static constexpr std::uint8_t trap_watch = 2;  // TF may be set
        static constexpr std::uint8_t trap_armed = 4;  // TF was set when the last instruction began
        static constexpr std::uint8_t shadow = 8;      // a segment register was loaded: nothing comes in now
        static constexpr std::uint8_t queue = 16;      // prefetched bytes differ from memory
    };
    void raise_attention(std::uint8_t bit) {
        attention_ |= bit;
        event_at_ = 0;
    }
    void set_attention(std::uint8_t bit, bool on) {
        if (on) raise_attention(bit);
        else clear_attention(bit);
    }
    void clear_attention(std::uint8_t bit) { attention_ = std::uint8_t(attention_ & ~bit); }
    // When run() is to look up next (see event_at_).
    void schedule_event() { event_at_ = (stop_requested_ || attention_) ? 0 : poll_at_; }

    // FLAGS with the pending status worked in, for what reads or writes it as
    // a whole.  Whoever looks at the registers from outside sees it so too:
    // the core reaches the host only through host(), and settles FLAGS
    // before it returns or faults.
    void settle_flags() { status_.settle(regs_.flags); }
    std::uint16_t& flags() {
        settle_flags();
        return regs_.flags;
    }
    bool carry() const { return status_.carry(regs_.flags); }
    CpuHost& host() {
        settle_flags();
        return host_;
    }
    template <typename T>
    [[gnu::always_inline]] T operate(unsigned operation, T a, T b) {
        return alu::operate<T>(operation, status_, regs_.flags, a, b);
    }
    void boundary();
    struct Prefixes;
    std::uint16_t execute_inline(std::uint64_t window, std::uint16_t ip);
    [[gnu::always_inline]] std::uint16_t execute_opcode(std::uint64_t window, const Prefixes& prefixes,
                                                        std::uint16_t opcode_ip);
    [[gnu::noinline]] std::uint16_t execute_prefixed(std::uint64_t window);

    // Registers by their number in instructions, at their offsets in the
    // register file (reached through its bytes, which may alias anything).
    unsigned char* register_bytes() { return reinterpret_cast<unsigned char*>(&regs_); }
    // ES, CS, SS, DS
    std::uint16_t& sreg(unsigned n) {
        return *reinterpret_cast<std::uint16_t*>(register_bytes() + offsetof(Registers, es) + 2 * (n & 3));
    }
    // AX, CX, DX, BX, SP, BP, SI, DI; or one by its offset in the register file.
    std::uint16_t& reg16(unsigned n) { return reg16_at(2 * (n & 7)); }
    std::uint16_t& reg16_at(unsigned offset) { return *reinterpret_cast<std::uint16_t*>(register_bytes() + offset); }
    // AL, CL, DL, BL, AH, CH, DH, BH: the low and high bytes of the first four words.
    std::uint8_t& reg8(unsigned n) { return register_bytes()[(n & 3) * 2 + ((n >> 2) & 1)]; }

    // Instruction bytes at CS:IP, the prefetched ones as they were fetched.
    [[gnu::always_inline]] std::uint64_t fetch_window() {
        const std::uint64_t window = memory_.read64(regs_.cs, regs_.ip);
        if (attention_ & attention::queue) [[unlikely]]
            return with_prefetched_bytes(window);
        return window;
    }
    std::uint64_t with_prefetched_bytes(std::uint64_t window) const;
    void keep_prefetched(std::uint32_t address, std::uint32_t distance, unsigned size);
    void rebase_queue();

    // Memory as the executing instruction sees it.
    std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const { return memory_.read8(segment, offset); }
    std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const {
        return memory_.read16(segment, offset);
    }
    void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
        note_store(segment, offset, 1);
        memory_.write8(segment, offset, value);
    }
    void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
        note_store(segment, offset, 2);
        memory_.write16(segment, offset, value);
    }
    void note_store(std::uint16_t segment, std::uint16_t offset, unsigned size) {
        // The queue holds the four bytes behind the instruction (IP is there
        // now).  The addresses are summed as Memory sums them, unwrapped, so
        // that the store's own sum is shared; the distance wraps at 1 MiB.
        const std::size_t at = (std::size_t(segment) << 4) + offset;
        const std::size_t code = (std::size_t(regs_.cs) << 4) + regs_.ip;
        const std::uint32_t distance = std::uint32_t(at - code) & address_mask;
        if (distance < queue_size || (size == 2 && distance == address_mask)) [[unlikely]]
            keep_prefetched(std::uint32_t(at) & address_mask, distance, size);
    }
    void push(std::uint16_t value) {
        regs_.sp = std::uint16_t(regs_.sp - 2);
        write16(regs_.ss, regs_.sp, value);
    }
    // A CALL's pushes: its jump empties the queue, so they need not be looked at.
    void push_before_jump(std::uint16_t value) {
        regs_.sp = std::uint16_t(regs_.sp - 2);
        memory_.write16(regs_.ss, regs_.sp, value);
    }
    std::uint16_t pop() {
        const std::uint16_t value = read16(regs_.ss, regs_.sp);
        regs_.sp = std::uint16_t(regs_.sp + 2);
        return value;
    }

    // The decoded ModR/M byte: a register, or a memory operand at
    // segment:offset; and how far the instruction reaches with it (its opcode,
    // the ModR/M byte and the displacement).
    struct Operand {
        bool is_register = false;
        std::uint8_t length = 2;
        std::uint8_t reg = 0;  // the reg field (bits 3..5)
        std::uint8_t rm = 0;   // the r/m field, the register number when is_register
        std::uint16_t segment = 0;
        std::uint16_t offset = 0;
    };
    template <std::uint8_t opcode>
    std::uint16_t alu_instruction(std::uint64_t window, const Prefixes& prefixes, std::uint16_t opcode_ip);
    template <typename T, typename Immediate>
    std::uint16_t immediate_alu_instruction(std::uint64_t window, const Prefixes& prefixes, std::uint16_t opcode_ip);
    template <std::uint8_t opcode>
    std::uint16_t move_instruction(std::uint64_t window, const Prefixes& prefixes, std::uint16_t opcode_ip);
    template <std::uint8_t opcode>
    std::uint16_t return_instruction(std::uint64_t window);
    [[gnu::always_inline]] Operand register_operand(std::uint8_t modrm);
    [[gnu::always_inline]] Operand memory_operand(std::uint64_t window, const Prefixes& prefixes);
    [[gnu::always_inline]] Operand decode_modrm(std::uint64_t window, const Prefixes& prefixes);
    template <typename Body>
    std::uint16_t with_operand(std::uint64_t window, const Prefixes& prefixes, Body&& body);
    [[gnu::always_inline]] std::uint8_t get8(const Operand& op) { return op.is_register ? reg8(op.rm) : read8(op.segment, op.offset); }
    [[gnu::always_inline]] std::uint16_t get16(const Operand& op) { return op.is_register ? reg16(op.rm) : read16(op.segment, op.offset); }
    [[gnu::always_inline]] void put8(const Operand& op, std::uint8_t value) {
        if (op.is_register) reg8(op.rm) = value;
        else write8(op.segment, op.offset, value);
    }
    [[gnu::always_inline]] void put16(const Operand& op, std::uint16_t value) {
        if (op.is_register) reg16(op.rm) = value;
        else write16(op.segment, op.offset, value);
    }

    // The same for bytes (T = uint8_t) and words (T = uint16_t).
    template <typename T>
    T& reg(unsigned n) {
        if constexpr (sizeof(T) == 1) return reg8(n);
        else return reg16(n);
    }
    template <typename T>
    [[gnu::always_inline]] T get(const Operand& op) {
        if constexpr (sizeof(T) == 1) return get8(op);
        else return get16(op);
    }
    template <typename T>
    [[gnu::always_inline]] void put(const Operand& op, T value) {
        if constexpr (sizeof(T) == 1) put8(op, value);
        else put16(op, value);
    }

    // IP behind the instruction at `opcode_ip` of `length` bytes (a plain
    // function rather than a lambda: a closure made for every instruction
    // costs more than most instructions do).  It and the jumps answer the
    // new IP, for the instruction to pass on to the loop.
    std::uint16_t to_next(std::uint16_t opcode_ip, unsigned length) {
        return regs_.ip = std::uint16_t(opcode_ip + length);
    }
    std::uint16_t jump_near(std::uint16_t target) {
        regs_.ip = target;
        flush_prefetch();
        return target;
    }
    std::uint16_t jump_far(std::uint16_t segment, std::uint16_t offset) {
        regs_.cs = segment;
        regs_.ip = offset;
        flush_prefetch();
        return offset;
    }
    void load_segment(unsigned n, std::uint16_t value);
    // POPF and IRET write every bit of FLAGS: what was pending is dropped, not settled.
    [[gnu::always_inline]] void popf(std::uint16_t value) {
        status_.discard();
        regs_.flags = popped_flags(value);
        flags_changed();
    }
    void divide_error() { interrupt(0); }
    // IRET's frame where it wraps (at the segment's end or at 1 MiB).
    [[gnu::cold]] std::array<std::uint16_t, 3> wrapping_frame() const;

    void group2(const Operand& op, bool word, unsigned count);
    void group3(const Operand& op, bool word, const Prefixes& prefixes, std::uint64_t window);
    void string_instruction(std::uint8_t opcode, const Prefixes& prefixes, std::uint16_t resume_ip);
    bool string_iteration(std::uint8_t opcode, std::uint16_t source_segment);

    static constexpr std::uint32_t queue_size = 4;

    Memory& memory_;
    Registers& regs_;
    CpuHost& host_;
    PendingStatus status_;
    std::uint8_t attention_ = 0;
    bool stop_requested_ = false;
    std::uint64_t instructions_ = 0;
    std::uint64_t poll_interval_ = 0;
    std::uint64_t poll_at_ = ~std::uint64_t(0);
    // When run() next looks up from the instructions: the next poll, or at
    // once when a stop is pending or the boundary has work (one test after
    // each instruction for all three).
    std::uint64_t event_at_ = ~std::uint64_t(0);
    // The last offset the address unit computed: what LEA, LES, LDS and the
    // far CALL and JMP through memory take when given a register instead.
    std::uint16_t last_offset_ = 0;
    // Prefetched bytes that memory no longer holds, from queue_base_ on.
    std::uint32_t queue_base_ = 0;
    std::uint8_t queue_stale_ = 0;  // bit k: byte k is in queue_bytes_
    std::array<std::uint8_t, queue_size> queue_bytes_{};
};

}  // namespace platform
