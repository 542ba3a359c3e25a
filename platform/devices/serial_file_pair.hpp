#pragma once
// The serial line on two host files: the bytes of the input file arrive one
// after another, every byte sent is appended to the output file.  The far
// end is always ready (CTS, DSR and carrier detect on); once the input file
// is used up nothing more arrives.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/devices/serial_backend.hpp"

namespace platform {

class SerialFilePair : public SerialBackend {
public:
    // A std::runtime_error when the input is no file or pipe, cannot be read, or the output cannot be written.
    SerialFilePair(const std::filesystem::path& input, const std::filesystem::path& output);

    bool transmit(std::uint8_t byte) override;
    std::optional<SerialByte> receive() override;
    std::uint8_t modem_inputs(std::uint8_t) const override {
        return modem_status::cts | modem_status::dsr | modem_status::carrier;
    }
    bool may_receive() const override { return next_ < input_.size(); }

private:
    std::vector<std::uint8_t> input_;
    std::size_t next_ = 0;
    std::ofstream output_;
};

}  // namespace platform
