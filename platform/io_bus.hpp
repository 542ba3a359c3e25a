#pragma once
// The processor's I/O port space (IN and OUT): devices answer the ports they
// decode.  A port nothing decodes reads as FFh, as an empty bus does, and
// takes writes without effect.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class IoBus {
public:
    using Reader = std::function<std::uint8_t(std::uint16_t port)>;
    using Writer = std::function<void(std::uint16_t port, std::uint8_t value)>;

    void map(std::uint16_t first_port, std::uint16_t count, Reader reader, Writer writer);
    std::uint8_t read(std::uint16_t port) const;
    void write(std::uint16_t port, std::uint8_t value);

private:
    struct Range {
        std::uint16_t first = 0;
        std::uint16_t count = 0;
        Reader reader;
        Writer writer;
    };
    const Range* find(std::uint16_t port) const;

    std::vector<Range> ranges_;
};

}  // namespace platform
