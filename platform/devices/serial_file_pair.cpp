#include "platform/devices/serial_file_pair.hpp"

#include <iterator>
#include <stdexcept>

namespace platform {

SerialFilePair::SerialFilePair(const std::filesystem::path& input, const std::filesystem::path& output) {
    // The input is read whole before the run: a device (one that never ends,
    // or a terminal) or a folder cannot be; a file or a pipe can.
    std::error_code unknown;
    const std::filesystem::file_status kind = std::filesystem::status(input, unknown);
    if (std::filesystem::exists(kind) && !std::filesystem::is_regular_file(kind) && !std::filesystem::is_fifo(kind))
        throw std::runtime_error("cannot use " + input.string() + " as the serial input: it is no file");
    std::ifstream in(input, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the serial input file " + input.string());
    input_.assign(std::istreambuf_iterator<char>(in), {});
    output_.open(output, std::ios::binary | std::ios::app);
    if (!output_) throw std::runtime_error("cannot write the serial output file " + output.string());
}

bool SerialFilePair::transmit(std::uint8_t byte) {
    output_.put(char(byte));
    output_.flush();
    return true;
}

std::optional<SerialByte> SerialFilePair::receive() {
    if (next_ >= input_.size()) return std::nullopt;
    return SerialByte{input_[next_++], 0};
}

}  // namespace platform
