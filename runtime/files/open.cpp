// Service 2Dh, OPEN: the mode string and the name popped, a channel block
// allocated and linked, the file opened or created and positioned for its
// mode.  A failed OPEN leaves no block and no open file behind.
#include <algorithm>
#include <array>
#include <vector>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/file_names.hpp"
#include "runtime/files/file_services.hpp"
#include "runtime/files/serial_open.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::files {

namespace {
constexpr std::uint16_t longest_record = 32735;
constexpr std::uint8_t ctrl_z = 0x1A;

struct ModeLetter {
    std::uint8_t letter = 0, mode = 0, access = 0;
};
constexpr std::array<ModeLetter, 5> mode_letters = {{{'I', channel_mode::input, 0},
                                                     {'O', channel_mode::output, 1},
                                                     {'A', channel_mode::append, 2},
                                                     {'R', channel_mode::random, 2},
                                                     {'B', channel_mode::binary, 2}}};

bool names_serial_port(Runtime& runtime, std::uint16_t length) {
    constexpr std::string_view com1 = "COM1:";
    if (length < com1.size()) return false;
    for (std::size_t k = 0; k < com1.size(); ++k)
        if (runtime.byte(std::uint16_t(work_area::line_buffer + k)) != com1[k]) return false;
    return true;
}

// Step 9: the file measured and positioned for its mode; 0 or the error.
std::uint16_t position_for_mode(Runtime& runtime, Channel channel) {
    const std::uint16_t handle = channel.handle();
    std::uint32_t file_size = 0, ignored = 0;
    if (const std::uint16_t error = dos_seek(runtime, handle, 2, 0, file_size)) return error;
    if (const std::uint16_t error = dos_seek(runtime, handle, 0, 0, ignored)) return error;
    switch (channel.mode()) {
    case channel_mode::append: {
        // One byte per DOS call up to the first Ctrl-Z: new output starts on it, or at the end.
        std::uint32_t kept = 0;
        for (;;) {
            std::uint16_t got = 0;
            if (const std::uint16_t error = dos_read(runtime, handle, channel.buffer(), 1, got)) return error;
            if (got == 0 || channel.buffer_byte(0) == ctrl_z) break;
            ++kept;
        }
        channel.set_size(kept);
        channel.set_position(kept);
        return dos_seek(runtime, handle, 0, kept, ignored);
    }
    case channel_mode::random:
        channel.set_size(file_size / channel.buffer_length());
        return 0;
    case channel_mode::input: {
        channel.set_size(file_size);
        std::uint16_t got = 0;
        if (const std::uint16_t error = dos_read(runtime, handle, channel.buffer(), input_buffer_length, got))
            return error;
        channel.set_position(got);
        if (got < input_buffer_length) channel.set_buffer_byte(got, ctrl_z);
        return 0;
    }
    case channel_mode::binary:
        channel.set_size(file_size);
        return 0;
    default:
        return 0;
    }
}
}  // namespace

void open(Runtime& runtime) {
    // 1. The mode.
    const std::vector<std::uint8_t> mode_text = pop_string(runtime);
    if (mode_text.empty()) runtime.raise(file_error::bad_mode);
    const std::uint8_t first = mode_text[0];
    const std::uint8_t letter = first >= 'a' && first <= 'z' ? std::uint8_t(first - 'a' + 'A') : first;
    const auto chosen = std::find_if(mode_letters.begin(), mode_letters.end(),
                                     [&](const ModeLetter& m) { return m.letter == letter; });
    if (chosen == mode_letters.end()) runtime.raise(file_error::bad_mode);

    // 2., 3. The name; the serial port is a device of its own.
    const std::uint16_t name_length = name_to_asciiz(runtime, true);
    if (name_length == 0) runtime.raise(file_error::bad_file_name);
    if (names_serial_port(runtime, name_length)) {
        std::vector<std::uint8_t> options(name_length - 5);
        runtime.memory().read_block(runtime.data_seg(), work_area::line_buffer + 5, options);
        return open_serial(runtime, options);
    }

    // 4., 5. The buffer, and a channel number not in use.
    std::uint16_t buffer_length = 1;
    if (chosen->mode == channel_mode::random) {
        buffer_length = runtime.regs().ax;
        if (buffer_length < 1 || buffer_length > longest_record) runtime.raise(file_error::bad_argument);
    } else if (chosen->mode == channel_mode::input) {
        buffer_length = input_buffer_length;
    }
    const std::uint16_t number = runtime.word(work_area::current_channel);
    if (find_channel(runtime, number)) runtime.raise(file_error::already_open);

    // 6. The block, zero-filled.
    const std::uint16_t block_bytes = std::uint16_t(channel_field::header_size + buffer_length);
    const std::uint16_t block = allocate_string(runtime, block_bytes);
    runtime.memory().fill(runtime.word(work_area::string_seg), block, block_bytes, 0);
    Channel channel(runtime, block);

    // 7. The file.
    std::uint16_t error = 0;
    if (chosen->mode == channel_mode::output) {
        error = dos_named(runtime, 0x3C00, work_area::line_buffer);
    } else {
        error = dos_named(runtime, std::uint16_t(0x3D00 | chosen->access), work_area::line_buffer);
        if (error == file_error::file_not_found && chosen->mode != channel_mode::input) {
            error = dos_named(runtime, 0x3C00, work_area::line_buffer);
            if (!error) runtime.set_word(work_area::err_code, 0);  // the missing file is made: no failure
        }
    }
    if (error) {
        release_string(runtime, block);
        runtime.raise(error);
    }

    // 8. The block filled and linked.
    channel.set_word(channel_field::handle, runtime.regs().ax);
    channel.set_word(channel_field::kind, channel_kind::disk);
    channel.set_word(channel_field::mode, chosen->mode);
    channel.set_word(channel_field::access, chosen->access);
    channel.set_word(channel_field::width, 0x00FF);
    channel.set_word(channel_field::number, number);
    channel.set_word(channel_field::buffer_length, buffer_length);
    append_channel(runtime, channel);

    // 9., 10. Measured and positioned, or nothing left behind.
    if (const std::uint16_t failed = position_for_mode(runtime, channel)) {
        dos_close(runtime, channel.handle());
        unlink_channel(runtime, channel);
        release_string(runtime, block);
        runtime.raise(failed);
    }
}

}  // namespace runtime::files
