// The serial channel "COM1:" end to end: OPEN programs the UART, PRINT #
// sends with the handshake, the receive interrupt fills the ring, INPUT$ and
// LINE INPUT # take from it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/bios/equipment_bios.hpp"
#include "platform/devices/control_port.hpp"
#include "platform/devices/serial_loopback.hpp"
#include "platform/devices/serial_pty.hpp"
#include "platform/devices/uart_8250.hpp"
#include "file_program.hpp"

using basic::String;
using files_test::FileProgram;
namespace wa = runtime::work_area;

namespace {
// The caller keeps its own shared_ptr to the line, so a test can inject bytes or read counters on
// the same object the UART talks to. A ring size of 0 builds a program without a receive ring,
// which OpenFailures relies on.
struct SerialProgram : FileProgram {
    explicit SerialProgram(std::shared_ptr<platform::SerialBackend> line, std::uint16_t ring_bytes = 256)
        : FileProgram(nullptr, regions(ring_bytes), std::move(line)) {}
    // Static because it runs while the base class is still being constructed, when no
    // SerialProgram object exists yet.
    static basic::ProgramRegions regions(std::uint16_t ring_bytes) {
        basic::ProgramRegions r;
        r.serial_buffer_bytes = ring_bytes;
        return r;
    }
};
}  // namespace

TEST(SerialChannel, OpenProgramsTheUartAndCloseShutsItDown) {
    auto plug = std::make_shared<platform::SerialLoopback>();
    SerialProgram p(plug);
    // The lower-case name and options must be accepted just like the upper-case ones in the other
    // tests.
    const String random = p.text("R"), port = p.text("com1:9600,n,8,1,lf");
    // The two segments start out different, so the comparison further down cannot pass if the
    // program body never ran.
    std::uint16_t divisor = 0, mask = 0, ier = 0, vector_segment = 0, data_segment = 1, com_open = 0;
    std::uint8_t lcr = 0, mcr = 0;
    std::string echoed;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, port, 0);
        auto& uart = b.machine().uart();
        // The registers have to be copied while the channel is open, because CLOSE sets interrupt
        // enable and modem control back to 0, as the last two checks show.
        divisor = uart.divisor();
        lcr = uart.line_control();
        mcr = uart.modem_control();
        ier = uart.interrupt_enable();
        mask = b.byte(wa::com_data_mask);
        vector_segment = b.machine().vector(0x0C).segment;
        data_segment = b.regs().ds;
        com_open = b.word(wa::com_open);
        // No text goes out before it, so the bytes counted later are the line end alone.
        basic::print_file_newline(b, 1);
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    // The UART divides a base rate of 115200, so 9600 baud gives 115200 / 9600 = 12.
    EXPECT_EQ(divisor, 12);
    // The low two bits 11 select 8 data bits; the clear bits above them mean one stop bit and no
    // parity.
    EXPECT_EQ(lcr, 0x03);
    EXPECT_EQ(mask, 0xFF);
    // 0x0B is DTR, RTS and OUT2; on a PC the interrupt line only reaches the interrupt controller
    // while OUT2 is set.
    EXPECT_EQ(mcr, 0x0B);
    EXPECT_EQ(ier, 0x01) << "the received-data interrupt only";
    EXPECT_EQ(com_open, 0xFFFF);
    EXPECT_EQ(vector_segment, data_segment) << "vector 0Ch points at the stub in the work area";
    EXPECT_EQ(plug->bytes_sent(), 2u) << "the LF option sends CR and LF";
    // The whole list is compared, so an additional write or a swapped order fails as well.
    EXPECT_EQ(p.palmtop.machine->control_port().writes(), (std::vector<std::uint8_t>{0x0C, 0x2A}));
    EXPECT_EQ(p.palmtop.machine->uart().interrupt_enable(), 0) << "closed: the UART no longer interrupts";
    EXPECT_EQ(p.palmtop.machine->uart().modem_control(), 0);
}

TEST(SerialChannel, TenThousandBytesGoRoundTheLoopbackWithTheHandshake) {
    auto plug = std::make_shared<platform::SerialLoopback>();
    SerialProgram p(plug);
    std::string chunk;
    // The codes stay within 32 to 126, so no control character such as CR gets in. As 7 and 95
    // share no factor, the pattern repeats only after 95 characters: k = 14 gives 98 % 95 = 3,
    // hence code 35.
    for (int k = 0; k < 200; ++k) chunk += char(32 + (k * 7) % 95);
    const String random = p.text("R"), port = p.text("COM1:9600,N,8,1"), text = p.text(chunk);
    const auto got = basic::string_variable(p.definition);
    std::string received;
    bool empty_at_end = false;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, port, 0);
        // Each round takes back its 200 bytes before the next one sends, so the 256-byte ring
        // never has to hold more than one chunk, although 10000 bytes pass through it in total.
        for (int round = 0; round < 50; ++round) {
            basic::print_file(b, 1, text);
            basic::let(b, got, basic::input_chars_file(200, 1));
            received += basic::text(b, got);
        }
        // EOF is asked while the channel is still open; it is true here because the rounds have
        // taken every byte that was sent.
        empty_at_end = basic::eof(b, 1);
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    ASSERT_EQ(received.size(), 10000u);
    std::string expected;
    for (int round = 0; round < 50; ++round) expected += chunk;
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(empty_at_end);
    EXPECT_EQ(plug->bytes_sent(), 10000u);
}

TEST(SerialChannel, AFullRingLosesTheRestAndReportsError69) {
    auto plug = std::make_shared<platform::SerialLoopback>();
    SerialProgram p(plug);
    std::string hundred;
    for (int k = 0; k < 100; ++k) hundred += char('A' + k % 26);
    const String random = p.text("R"), port = p.text("COM1:9600,N,8,1"), text = p.text(hundred);
    const auto got = basic::string_variable(p.definition);
    const auto count = basic::double_variable(p.definition);
    // None of these start values is an expected result, so a step that is skipped shows up as a
    // failure.
    int full = -1;
    double waiting = -1, free_space = -1;
    std::string kept;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, port, 0);
        // 300 bytes come back to a ring of 256, so 44 are lost. The PRINT # statements are not
        // trapped and must succeed: the loss is reported by the next read.
        for (int k = 0; k < 3; ++k) basic::print_file(b, 1, text);
        // This read fails without taking a byte, which is why LOC still gives 256 afterwards.
        full = p.trap(b, [&] { basic::let(b, got, basic::input_chars_file(1, 1)); });
        basic::let(b, count, basic::loc(1));
        waiting = files_test::number(b, count);
        basic::let(b, count, basic::lof(1));
        free_space = files_test::number(b, count);
        // The error is reported once; this second read succeeds and empties the ring in one go.
        basic::let(b, got, basic::input_chars_file(256, 1));
        kept = basic::text(b, got);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(full, 69);
    EXPECT_EQ(waiting, 256) << "the waiting bytes stay";
    EXPECT_EQ(free_space, 0);
    // 256 is two full copies of the hundred plus the first 56 characters of the third, so it is
    // the newest bytes that are dropped.
    EXPECT_EQ(kept, (hundred + hundred + hundred).substr(0, 256)) << "the first 256 are kept";
}

TEST(SerialChannel, ALineErrorIsError57AndMarksTheByte) {
    // 'A' arrives once with the given line status bits; the first INPUT$ reports what the
    // receive interrupt left, the second takes the byte as it was stored in the ring.
    struct Row {
        const char* what;
        const char* name;
        // Status bits delivered together with the byte; several can be set at once.
        std::uint8_t line_errors;
        int error;
        // With 7 data bits, bit 7 is free to carry the mark, so 'A' (0x41) becomes 0xC1. With 8
        // data bits that bit belongs to the data, and the byte stays 0x41.
        std::uint8_t stored;
    };
    namespace ls = platform::line_status;
    // Without PE, a parity error also hides a framing or overrun error on the same byte: framing
    // alone gives 57, parity with framing gives 0. With PE the same pair gives 57 and the mark.
    const Row rows[] = {
        {"no error", "COM1:9600,E,7,1", 0, 0, 'A'},
        {"framing", "COM1:9600,E,7,1", ls::framing, 57, 'A' | 0x80},
        {"overrun", "COM1:9600,E,7,1", ls::overrun, 57, 'A' | 0x80},
        {"break", "COM1:9600,E,7,1", ls::break_detected, 57, 'A' | 0x80},
        {"framing at 8 data bits: no mark bit", "COM1:9600,N,8,1", ls::framing, 57, 'A'},
        {"parity without PE", "COM1:9600,E,7,1", ls::parity, 0, 'A'},
        {"parity and framing without PE", "COM1:9600,E,7,1", ls::parity | ls::framing, 0, 'A'},
        {"parity and overrun without PE", "COM1:9600,E,7,1", ls::parity | ls::overrun, 0, 'A'},
        {"parity with PE", "COM1:9600,E,7,1,PE", ls::parity, 57, 'A' | 0x80},
        {"parity and framing with PE", "COM1:9600,E,7,1,PE", ls::parity | ls::framing, 57, 'A' | 0x80},
    };
    for (const Row& row : rows) {
        // A new line and program for each row keep a pending error or leftover byte from reaching
        // the next one.
        auto plug = std::make_shared<platform::SerialLoopback>();
        SerialProgram p(plug);
        const String random = p.text("R"), port = p.text(row.name);
        const auto got = basic::string_variable(p.definition);
        int reported = -1;
        std::string taken;
        EXPECT_EQ(p.run([&](basic::Basic& b) {
            basic::open(b, 1, random, port, 0);
            // The byte comes from the line's side without a PRINT #. It has to follow OPEN, which
            // is what enables the received-data interrupt.
            plug->arrive('A', row.line_errors);
            reported = p.trap(b, [&] { basic::let(b, got, basic::input_chars_file(1, 1)); });
            // When no error was reported, the first read already took the only byte, and a second
            // one would ask for a byte nobody sends.
            if (reported != 0) basic::let(b, got, basic::input_chars_file(1, 1));
            taken = basic::text(b, got);
            basic::close(b, 1);
        }),
                  0)
            << row.what;
        EXPECT_EQ(reported, row.error) << row.what;
        ASSERT_EQ(taken.size(), 1u) << row.what;
        // The cast matters where char is signed: 0xC1 would otherwise compare as -63 and not as
        // 193.
        EXPECT_EQ(std::uint8_t(taken[0]), row.stored) << row.what;
    }
}

TEST(SerialChannel, OpenFailures) {
    struct Row {
        const char* what;
        const char* name;
        // Runs after the program is built and before OPEN, so the line or the machine is already
        // in the tested state when OPEN looks at it.
        std::function<void(platform::Machine&, platform::SerialLoopback&)> prepare;
        std::uint16_t ring_bytes;
        int error;
    };
    const auto nothing = [](platform::Machine&, platform::SerialLoopback&) {};
    // In the modem inputs 0x10 is CTS and 0x20 is DSR. RS drops the wait for CTS only, so 0x20
    // alone is enough to open, while 0x10 alone ends in error 24.
    const Row rows[] = {
        {"CTS and DSR held off", "COM1:", [](auto&, auto& plug) { plug.hold_modem_inputs(0); }, 256, 24},
        {"handshake off", "COM1:2400,N,8,1,CS0,DS0", [](auto&, auto& plug) { plug.hold_modem_inputs(0); }, 256, 0},
        {"RS: no CTS wanted", "COM1:1200,,,,RS", [](auto&, auto& plug) { plug.hold_modem_inputs(0x20); }, 256, 0},
        {"RS still wants DSR", "COM1:1200,,,,RS", [](auto&, auto& plug) { plug.hold_modem_inputs(0x10); }, 256, 24},
        {"bad options", "COM1:9600,X", nothing, 256, 64},
        {"no ring in the header", "COM1:", nothing, 0, 68},
        {"no serial port", "COM1:",
         [](auto& machine, auto&) {
             // Bits 9 to 11 of the BIOS equipment word count the serial ports; they are all clear
             // in 0x4030.
             machine.memory().write16(platform::layout::bios_data_seg, platform::equipment::word_offset, 0x4030);
         },
         256, 68},
    };
    for (const Row& row : rows) {
        auto plug = std::make_shared<platform::SerialLoopback>();
        SerialProgram p(plug, row.ring_bytes);
        row.prepare(*p.palmtop.machine, *plug);
        const String random = p.text("R"), port = p.text(row.name);
        int failure = -1;
        std::uint16_t open_word = 0;
        EXPECT_EQ(p.run([&](basic::Basic& b) {
            // trap() gives 0 when the statement raises no error, which is what the rows that open
            // successfully expect.
            failure = p.trap(b, [&] { basic::open(b, 1, random, port, 0); });
            open_word = b.word(wa::com_open);
        }),
                  0);
        EXPECT_EQ(failure, row.error) << row.what;
        EXPECT_EQ(open_word, row.error ? 0 : 0xFFFF) << row.what << ": a failed OPEN leaves the line closed";
    }
}

TEST(SerialChannel, ASecondOpenOfTheLineIsError55) {
    SerialProgram p(std::make_shared<platform::SerialLoopback>());
    const String random = p.text("R"), port = p.text("COM1:");
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, port, 0);
        // The other channel number does not help, as the line itself is taken. The error is not
        // trapped, so it ends the program and run() returns it.
        basic::open(b, 2, random, port, 0);
    }),
              55);
}

TEST(SerialChannel, APseudoTerminalThatAnotherProcessWritesTo) {
    auto pty = std::make_shared<platform::SerialPty>();
    SerialProgram p(pty);
    const String random = p.text("R"), port = p.text("COM1:9600,N,8,1"), reply = p.text("got it");
    const auto line = basic::string_variable(p.definition);
    // Two one-byte signals order the processes: `connected` goes from child to parent, `go` from
    // parent to child. Both pipes must exist before fork() so that each side inherits them.
    int go[2], connected[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(connected), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The other process connects, types a line once the program has
        // opened the line, and stays on the line for the answer.
        const int fd = open(pty->path().c_str(), O_RDWR | O_NOCTTY);
        char signal = 1;
        // The child reports only after its end of the terminal is open, then blocks until the
        // program has opened the channel. The exit codes tell the steps apart: 1 for setup or
        // sending, 2 for a read that ended early, 3 for a wrong answer.
        if (fd < 0 || write(connected[1], &signal, 1) != 1 || read(go[0], &signal, 1) != 1) _exit(1);
        const char text[] = "hello from outside\r";
        // The length leaves out the terminating NUL: 18 characters and the CR that ends the line
        // for LINE INPUT #.
        if (write(fd, text, sizeof text - 1) != ssize_t(sizeof text - 1)) _exit(1);
        std::string answer;
        char piece[64];
        // Seven bytes are "got it" and a single CR, since the channel is opened without the LF
        // option.
        while (answer.size() < 7) {
            const ssize_t got = read(fd, piece, sizeof piece);  // a terminal may hand the bytes over in parts
            if (got <= 0) _exit(2);
            answer.append(piece, std::size_t(got));
        }
        // _exit() leaves without running the test framework's exit handlers a second time in the
        // copied process.
        _exit(answer == "got it\r" ? 0 : 3);
    }
    char connected_signal = 0;
    // Waits until the other process is on the line, so OPEN does not meet an empty terminal.
    ASSERT_EQ(read(connected[0], &connected_signal, 1), 1);
    std::string received;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, port, 0);
        const char signal = 1;
        // Sent only after OPEN, so the text cannot arrive before the channel is ready to receive
        // it.
        ASSERT_EQ(write(go[1], &signal, 1), 1);
        basic::line_input_file(b, 1, line);
        received = basic::text(b, line);
        basic::print_file(b, 1, reply);
        basic::print_file_newline(b, 1);
        basic::close(b, 1);
    });
    int status = 0;
    // The child's exit code carries its verdict on the answer, so it is collected before the
    // checks.
    waitpid(child, &status, 0);
    for (const int end : {go[0], go[1], connected[0], connected[1]}) close(end);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(received, "hello from outside");
}

TEST(SerialChannel, SendingOnAPseudoTerminalWithNobodyOnItIsADeviceTimeOut) {
    SerialProgram p(std::make_shared<platform::SerialPty>());
    const String random = p.text("R"), port = p.text("COM1:9600,N,8,1"), text = p.text("into the void");
    // No process has opened the terminal's path. The error is left untrapped and comes back from
    // run() with the same number as a failed handshake in OPEN.
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, port, 0);
        basic::print_file(b, 1, text);
    }),
              24);
}
