// INKEY$, the key-waiting test and INPUT$ from the keyboard.
#include "platform/devices/bios_keys.hpp"
#include "runtime/console/console_services.hpp"
#include "runtime/console/keyboard.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::console {

void instat(Runtime& runtime) {
    // A waiting key gives 0xFFFF, which is -1 as a signed word, and the key stays in the buffer.
    const bool waiting = key_available(runtime);
    runtime.regs().ax = waiting ? 0xFFFF : 0;
}

void inkey(Runtime& runtime) {
    // the body is taken before the key, so a full string space loses no key
    const std::uint16_t body = allocate_string(runtime, 2);
    if (!key_available(runtime)) {
        // The two-byte body is already allocated, so it is handed over with length 0 as the empty
        // string.
        push_allocated(runtime, 0, body);
        return;
    }
    // A key is known to be waiting, so this takes it without a pause.
    const std::uint16_t key = next_key(runtime);
    const std::uint16_t segment = runtime.word(work_area::string_seg);
    runtime.memory().write8(segment, body, platform::bios_key::character(key));
    runtime.memory().write8(segment, std::uint16_t(body + 1), platform::bios_key::scan_code(key));
    // Both bytes are stored each time and the length decides whether the scan code counts: key
    // 0x1E61 gives the one character 0x61, key 0x4B00 gives the two bytes 0x00 and 0x4B.
    push_allocated(runtime, platform::bios_key::character(key) != 0 ? 1 : 2, body);
}

void input_chars(Runtime& runtime) {
    const auto count = std::uint16_t(checked_count(runtime, runtime.regs().ax));
    const std::uint16_t body = allocate_string(runtime, count);
    const std::uint16_t segment = runtime.word(work_area::string_seg);
    // Waits for each key in turn and echoes nothing. Only the character code is kept, so a
    // function key adds a 0 byte. A count of 0 reads no key and pushes an empty string.
    for (std::uint16_t k = 0; k < count; ++k) {
        runtime.memory().write8(segment, std::uint16_t(body + k), platform::bios_key::character(next_key(runtime)));
    }
    push_allocated(runtime, count, body);
}

}  // namespace runtime::console
