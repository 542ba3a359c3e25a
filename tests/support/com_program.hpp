#pragma once
// Small .COM programs for tests that run the real command: the few
// instructions a test needs (moves of words into registers, interrupts, a
// loop that never ends) and data placed behind the code.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

class ComProgram {
public:
    enum Reg : std::uint8_t { ax, cx, dx, bx };

    ComProgram& mov(Reg reg, std::uint16_t value) {
        code_.push_back(std::uint8_t(0xB8 + reg));
        word(value);
        return *this;
    }
    // The register gets the address of `bytes`, which the program carries behind its code.
    ComProgram& mov_address(Reg reg, const std::string& bytes) {
        code_.push_back(std::uint8_t(0xB8 + reg));
        fixups_.push_back({code_.size(), data_.size()});
        word(0);
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ComProgram& interrupt(std::uint8_t number) {
        code_.insert(code_.end(), {0xCD, number});
        return *this;
    }
    // DOS function AH with the other registers as they stand.
    ComProgram& dos(std::uint8_t function) { return mov(ax, std::uint16_t(function << 8)).interrupt(0x21); }
    // Creates the file `name` (DOS 3Ch); a program's first file gets handle 5.
    ComProgram& create(const std::string& name) { return mov_address(dx, name + '\0').mov(cx, 0).dos(0x3C); }
    // Writes `bytes` through handle 5 (DOS 40h).
    ComProgram& write(const std::string& bytes) {
        return mov(bx, 5).mov(cx, std::uint16_t(bytes.size())).mov_address(dx, bytes).dos(0x40);
    }
    // One byte to printer 0, which reaches the --printer file at once: a sign that a test can wait for.
    ComProgram& print(char byte) { return mov(dx, 0).mov(ax, std::uint8_t(byte)).interrupt(0x17); }
    // A byte as it stands (the service byte behind int 62h).
    ComProgram& raw(std::uint8_t byte) {
        code_.push_back(byte);
        return *this;
    }
    ComProgram& loop_forever() {
        code_.insert(code_.end(), {0xEB, 0xFE});
        return *this;
    }

    void save(const std::filesystem::path& path) const {
        std::vector<std::uint8_t> image = code_;
        for (const Fixup& fixup : fixups_) {
            const std::size_t address = 0x100 + code_.size() + fixup.data_at;
            image[fixup.code_at] = std::uint8_t(address);
            image[fixup.code_at + 1] = std::uint8_t(address >> 8);
        }
        image.insert(image.end(), data_.begin(), data_.end());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                    std::streamsize(image.size()));
    }

private:
    struct Fixup {
        std::size_t code_at;
        std::size_t data_at;
    };
    void word(std::uint16_t value) { code_.insert(code_.end(), {std::uint8_t(value), std::uint8_t(value >> 8)}); }

    std::vector<std::uint8_t> code_;
    std::vector<std::uint8_t> data_;
    std::vector<Fixup> fixups_;
};

}  // namespace test_support
