// The processor core on fixed guest loops, and the same bytes on Unicorn in
// 16-bit mode when it is installed (its ratio is printed as a counter):
// memory, ALU, a near CALL/RET and LOOP; a string-instruction loop; a
// call-heavy loop; and a trivial library service from a guest loop, next to
// ten register-to-register instructions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/cpu/bare_host.hpp"
#include "platform/cpu/cpu.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

#ifdef KT_HAVE_UNICORN
#include <unicorn/unicorn.h>
#endif

namespace {
constexpr std::uint16_t code_at = 0x0100;    // code in segment 0 ...
constexpr std::uint16_t data_seg = 0x2000;   // ... data far from the code's page
constexpr std::uint16_t stack_seg = 0x3000;

struct GuestLoop {
    std::vector<std::uint8_t> code;  // ends at the stop; runs from code_at
    std::uint64_t instructions;      // executed per run
};

// mov cx,1000; l: mov ax,[si]; add ax,bx; mov [di],ax; xor dx,ax; inc si;
// and si,00FEh; call f; loop l; stop; f: add bx,3; ret
GuestLoop memory_alu_call_loop() {
    return {{0xB9, 0xE8, 0x03, 0x8B, 0x04, 0x01, 0xD8, 0x89, 0x05, 0x31, 0xC2, 0x46, 0x81, 0xE6, 0xFE, 0x00,
             0xE8, 0x06, 0x00, 0xE2, 0xEE, 0xFE, 0x38, 0x00, 0x00, 0x83, 0xC3, 0x03, 0xC3},
            1 + 1000 * 10};
}
// mov bx,200; l: mov cx,32; xor si,si; mov di,100h; cld; rep movsw; mov cx,32;
// mov di,200h; rep stosw; dec bx; jnz l; stop
GuestLoop string_loop() {
    return {{0xBB, 0xC8, 0x00, 0xB9, 0x20, 0x00, 0x31, 0xF6, 0xBF, 0x00, 0x01, 0xFC, 0xF3, 0xA5, 0xB9, 0x20, 0x00,
             0xBF, 0x00, 0x02, 0xF3, 0xAB, 0x4B, 0x75, 0xEA, 0xFE, 0x38, 0x00, 0x00},
            1 + 200 * (9 + 64)};  // a repeated iteration counted as an instruction
}
// mov cx,1000; l: call f; loop l; stop; f: call g; ret; g: push ax; pop ax; ret
GuestLoop call_loop() {
    return {{0xB9, 0xE8, 0x03, 0xE8, 0x06, 0x00, 0xE2, 0xFB, 0xFE, 0x38, 0x00, 0x00, 0xE8, 0x01, 0x00, 0xC3, 0x50,
             0x58, 0xC3},
            1 + 1000 * 7};
}

class StopHost final : public platform::BareCpuHost {
public:
    platform::Cpu* cpu = nullptr;
    void host_routine(platform::HostEntryId) override { cpu->request_stop(); }
};

void set_up(platform::Registers& regs) {
    regs.cs = 0, regs.ip = code_at;
    regs.ds = regs.es = data_seg;
    regs.ss = stack_seg, regs.sp = 0xFFF0;
    regs.si = 0, regs.di = 0x0400, regs.bx = 0;
}

// Answers the seconds one run took.
double run_on_core(benchmark::State& state, const GuestLoop& loop) {
    auto memory = std::make_unique<platform::Memory>();
    memory->write_block(0, code_at, loop.code);
    platform::Registers regs;
    StopHost host;
    platform::Cpu cpu(*memory, regs, host);
    host.cpu = &cpu;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        set_up(regs);
        cpu.run();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(std::int64_t(state.iterations() * loop.instructions));
    return spent.count() / double(state.iterations());
}

// Where the loop's stop escape stands.
std::uint16_t stop_offset(const GuestLoop& loop) {
    for (std::size_t k = 0; k + 1 < loop.code.size(); ++k)
        if (loop.code[k] == platform::host_escape_opcode && loop.code[k + 1] == platform::host_escape_modrm)
            return std::uint16_t(code_at + k);
    return std::uint16_t(code_at + loop.code.size());
}

#ifdef KT_HAVE_UNICORN
double unicorn_seconds_per_run(const GuestLoop& loop) {
    uc_engine* uc = nullptr;
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) return 0;
    uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
    uc_mem_write(uc, code_at, loop.code.data(), loop.code.size());
    const std::uint64_t stop = stop_offset(loop);
    const auto run_once = [&] {
        platform::Registers regs;
        set_up(regs);
        const int ids[] = {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_SP,
                           UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_BX};
        const std::uint64_t values[] = {regs.cs, regs.ds, regs.es, regs.ss, regs.sp, regs.si, regs.di, regs.bx};
        for (std::size_t k = 0; k < std::size(ids); ++k) uc_reg_write(uc, ids[k], &values[k]);
        uc_emu_start(uc, code_at, stop, 0, 0);
    };
    run_once();  // translated once, as a long run would
    const int runs = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < runs; ++k) run_once();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    uc_close(uc);
    return spent.count() / runs;
}
#endif

void run_both(benchmark::State& state, const GuestLoop& loop) {
    const double ours = run_on_core(state, loop);
#ifdef KT_HAVE_UNICORN
    if (const double unicorn = unicorn_seconds_per_run(loop); unicorn > 0) {
        state.counters["unicorn_per_second"] = double(loop.instructions) / unicorn;
        state.counters["times_unicorn"] = unicorn / ours;
    }
#else
    (void)ours;
#endif
}

void core_memory_alu_call_loop(benchmark::State& state) { run_both(state, memory_alu_call_loop()); }
void core_string_loop(benchmark::State& state) { run_both(state, string_loop()); }
void core_call_loop(benchmark::State& state) { run_both(state, call_loop()); }
BENCHMARK(core_memory_alu_call_loop);
BENCHMARK(core_string_loop);
BENCHMARK(core_call_loop);

// A guest loop of `code` CX times, run from a C++ program on a palmtop with the library resident.
void guest_loop_with_library(benchmark::State& state, std::vector<std::uint8_t> code) {
    platform::Machine machine;
    installer::InstalledLibrary library{machine};
    basic::Programs programs{machine};
    constexpr std::uint16_t count = 1000;
    code.insert(code.begin(), {0xB9, std::uint8_t(count), std::uint8_t(count >> 8)});  // mov cx, count
    code.push_back(0xE2);  // loop back to the body, behind the mov
    code.push_back(std::uint8_t(-std::int8_t(code.size() - 2)));
    programs.add(basic::ProgramDefinition("LOOP.COM"), [&](basic::Basic& b) {
        for (auto _ : state) b.run_code(code);
        b.call(0x15);
    });
    machine.run_command("KTRUN");
    machine.run_command("LOOP");
    state.SetItemsProcessed(std::int64_t(state.iterations() * count));
}

// int 62h + 96h (fp_swap, which does almost nothing): what is measured is the call.
void trivial_service_call_from_a_guest_loop(benchmark::State& state) {
    guest_loop_with_library(state, {0xCD, 0x62, 0x96});
}
// mov ax, bx ten times: the yardstick of the call above.
void ten_register_moves_from_a_guest_loop(benchmark::State& state) {
    guest_loop_with_library(state, std::vector<std::uint8_t>{0x89, 0xD8, 0x89, 0xD8, 0x89, 0xD8, 0x89, 0xD8, 0x89,
                                                             0xD8, 0x89, 0xD8, 0x89, 0xD8, 0x89, 0xD8, 0x89, 0xD8,
                                                             0x89, 0xD8});
}
BENCHMARK(trivial_service_call_from_a_guest_loop);
BENCHMARK(ten_register_moves_from_a_guest_loop);
}  // namespace
