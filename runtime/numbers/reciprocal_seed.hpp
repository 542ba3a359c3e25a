#pragma once
// The first guess of the division's reciprocal, shared by the division and by
// the square root, which has to know how good that guess is for its divisor.
#include <array>
#include <cstdint>

namespace runtime::numbers::detail {

// The Newton seed 2 * floor(2^30 / S3) for every top word S3 (8000h..FFFFh),
// FFFFh where it would be 65536.  Read from a table because the hardware
// division it stands for is the slowest step of the reciprocal.
inline constexpr std::array<std::uint16_t, 0x8000> reciprocal_seeds = [] {
    std::array<std::uint16_t, 0x8000> seeds{};
    for (std::uint32_t s3 = 0x8000; s3 <= 0xFFFF; ++s3) {
        const std::uint32_t r0 = 2 * ((std::uint32_t{1} << 30) / s3);
        seeds[s3 - 0x8000] = std::uint16_t(r0 == 0x10000 ? 0xFFFF : r0);
    }
    return seeds;
}();

inline std::uint32_t reciprocal_seed(std::uint32_t s3) { return reciprocal_seeds[s3 - 0x8000]; }

}  // namespace runtime::numbers::detail
