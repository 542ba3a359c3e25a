#include "installer/loader_stub.hpp"

#include <cstddef>

namespace installer {

// Made by the build from loader_stub.asm (ktrun.inc pads the stub to its 245 bytes).
extern const std::uint8_t assembled_loader_stub[];
extern const std::size_t assembled_loader_stub_size;

std::vector<std::uint8_t> loader_stub_bytes() {
    return {assembled_loader_stub, assembled_loader_stub + assembled_loader_stub_size};
}

}  // namespace installer
