#include "platform/devices/serial_file_pair.hpp"

#include <iterator>
#include <stdexcept>

namespace platform {

SerialFilePair::SerialFilePair(const std::filesystem::path& input, const std::filesystem::path& output) {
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
