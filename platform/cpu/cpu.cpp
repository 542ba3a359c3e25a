// The core's outer loop: instruction boundaries (the trap flag, the shadow
// of a segment-register load, the host's hardware interrupts), the interrupt
// sequence, and the prefetch queue's stale bytes.
#include <algorithm>
#include <cstddef>

#include "platform/cpu/cpu.hpp"

namespace platform {

static_assert(offsetof(Registers, cx) == 2 && offsetof(Registers, di) == 14, "word registers in instruction order");
static_assert(offsetof(Registers, es) == 16 && offsetof(Registers, ds) == 22, "segment registers in instruction order");

void Cpu::boundary() {
    if (attention_ & attention::queue) rebase_queue();
    if (attention_ & attention::shadow) {
        // Nothing comes in between a segment register's load and the next
        // instruction (the stack pointer usually follows SS).
        clear_attention(attention::shadow);
        return;
    }
    if (attention_ & attention::trap_watch) {
        if (!(regs_.flags & flag::trap)) {
            clear_attention(attention::trap_watch | attention::trap_armed);
        } else if (attention_ & attention::trap_armed) {
            clear_attention(attention::trap_armed);
            interrupt(1);  // clears TF: the handler runs untraced, its IRET sets TF again
        } else {
            raise_attention(attention::trap_armed);
        }
    }
    if (attention_ & attention::host) host().at_boundary();
}

void Cpu::load_segment(unsigned n, std::uint16_t value) {
    sreg(n) = value;
    raise_attention(attention::shadow);
}

std::array<std::uint16_t, 3> Cpu::wrapping_frame() const { return memory_.read_words<3>(regs_.ss, regs_.sp); }

std::uint64_t Cpu::with_prefetched_bytes(std::uint64_t window) const {
    const std::uint32_t at = (linear(regs_.cs, regs_.ip) - queue_base_) & address_mask;
    for (unsigned k = 0; k < queue_size; ++k) {
        if (!(queue_stale_ & (1u << k)) || k < at || k - at >= 8) continue;
        const unsigned shift = 8 * (k - at);
        window = (window & ~(std::uint64_t(0xFF) << shift)) | std::uint64_t(queue_bytes_[k]) << shift;
    }
    return window;
}

void Cpu::rebase_queue() {
    const std::uint32_t base = linear(regs_.cs, regs_.ip);
    const std::uint32_t moved = (base - queue_base_) & address_mask;
    if (moved >= queue_size) {
        queue_stale_ = 0;
    } else if (moved) {
        for (unsigned k = 0; k + moved < queue_size; ++k) queue_bytes_[k] = queue_bytes_[k + moved];
        queue_stale_ = std::uint8_t(queue_stale_ >> moved);
    }
    queue_base_ = base;
    if (!queue_stale_) clear_attention(attention::queue);
}

void Cpu::keep_prefetched(std::uint32_t address, std::uint32_t distance, unsigned size) {
    // The store is about to land on bytes that were fetched already: keep
    // them as fetched (a word store's first byte may lie just before the queue).
    if (attention_ & attention::queue) rebase_queue();
    if (!(attention_ & attention::queue)) {
        queue_base_ = linear(regs_.cs, regs_.ip);
        queue_stale_ = 0;
    }
    for (std::uint32_t k = 0; k < size; ++k) {
        const std::uint32_t at = (distance + k) & address_mask;
        if (at >= queue_size || (queue_stale_ & (1u << at))) continue;
        queue_bytes_[at] = memory_.read8((address + k) & address_mask);
        queue_stale_ = std::uint8_t(queue_stale_ | (1u << at));
    }
    if (queue_stale_) raise_attention(attention::queue);
}

}  // namespace platform
