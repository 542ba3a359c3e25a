#pragma once
// The serial line on two host files: the bytes of the input file arrive one
// after another, read from it as the UART asks for them (a large file is
// never held in memory, a pipe's bytes arrive as they are written), every
// byte sent is appended to the output file.  The far end is ready (CTS, DSR
// and carrier detect on) as long as the output file takes what is sent: once
// it takes no more (a full disk) the far end is gone, as if its cable were
// pulled, so that a program waiting for it hears of it.  Once the input file
// is used up nothing more arrives.
#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>

#include "platform/devices/serial_backend.hpp"

namespace platform {

class SerialFilePair : public SerialBackend {
public:
    // A std::runtime_error when the input is no file or pipe, cannot be read, or the output cannot be written.
    SerialFilePair(const std::filesystem::path& input, const std::filesystem::path& output);
    ~SerialFilePair() override;
    SerialFilePair(const SerialFilePair&) = delete;
    SerialFilePair& operator=(const SerialFilePair&) = delete;

    bool transmit(std::uint8_t byte) override;
    std::optional<SerialByte> receive() override;
    std::uint8_t modem_inputs(std::uint8_t) const override {
        return output_ ? modem_status::cts | modem_status::dsr | modem_status::carrier : 0;
    }
    bool may_receive() const override { return next_ < filled_ || !input_ended_; }
    void wait(std::chrono::milliseconds timeout) override;

private:
    // Takes what the input has now, without waiting; learns of its end.
    void read_ahead();

    int input_ = -1;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
    bool input_ended_ = false;
    std::ofstream output_;
};

}  // namespace platform
