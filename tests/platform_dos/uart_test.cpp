/*
 * Drives the emulated serial port through its I/O registers and checks it against several kinds of
 * line: none at all, a loopback plug, a pair of host files and a pseudo-terminal. Most tests build
 * a machine on a line, install a ReceiveHandler, enable the receive interrupt and turn OUT2 on;
 * without those two steps no interrupt arrives. Bytes then travel from the line through the UART
 * and interrupt 0Ch into the handler's string. The later tests call the line objects directly,
 * without a machine, to check their modem lines and how they read input.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/devices/control_port.hpp"
#include "platform/devices/serial_file_pair.hpp"
#include "platform/devices/serial_loopback.hpp"
#include "platform/devices/serial_pty.hpp"
#include "platform/devices/uart_8250.hpp"
#include "platform/io_bus.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;

namespace {
constexpr std::uint16_t com1 = 0x3F8;
// DTR is 01h, RTS 02h and OUT2 08h. OUT2 connects the UART's interrupt output to the machine.
constexpr std::uint8_t dtr_rts_out2 = 0x0B;

// A receive handler on interrupt 0Ch, as a program installs one: it drains
// the UART while the identification register shows something pending.
struct ReceiveHandler {
    std::string received;
    int interrupts = 0;

    // The routine keeps a pointer to this object, so the handler must stay alive and in place for
    // as long as the machine can take the interrupt.
    void install(Machine& machine) {
        machine.set_vector(0x0C, machine.add_rom_routine(0x2F10, "test receive handler", [this](Machine& m) {
            ++interrupts;
            // Bit 0 of the identification register is 0 while something is pending.
            while (!(m.io().read(com1 + 2) & 0x01)) {
                // Reading the line status clears a reported error, which could otherwise stay
                // pending and keep this loop going.
                m.io().read(com1 + 5);
                // Reading the data register takes the byte out of the receiver.
                received += char(m.io().read(com1));
            }
        }));
        // Taking an interrupt pushes flags, CS and IP, so a stack must be there before the first
        // one.
        machine.regs().ss = machine.dos().shell_psp();
        machine.regs().sp = 0x0400;
    }
};

// A null line stands for a port with nothing connected.
std::unique_ptr<Machine> machine_on(std::shared_ptr<SerialBackend> line) {
    MachineConfig config;
    config.serial = std::move(line);
    return std::make_unique<Machine>(config);
}

// Lets the machine take interrupts after every byte, as a running program would between
// instructions. The tests that count one interrupt for each byte depend on this.
void send(Machine& machine, const std::string& text) {
    for (const char c : text) {
        machine.io().write(com1, std::uint8_t(c));
        machine.accept_interrupts();
    }
}
}  // namespace

TEST(Uart8250, RegistersBehindTheDivisorLatch) {
    auto machine = machine_on(nullptr);
    IoBus& io = machine->io();
    // Bit 7 lays the divisor latch over the first two ports. They are data and interrupt enable
    // again once 03h clears it.
    io.write(com1 + 3, 0x80);
    io.write(com1 + 0, 0x0C);
    io.write(com1 + 1, 0x00);
    io.write(com1 + 3, 0x03);
    // 1,843,200 Hz / 16 / 12 = 9600.
    EXPECT_EQ(machine->uart().divisor(), 12) << "9600 baud";
    EXPECT_EQ(io.read(com1 + 3), 0x03);
    io.write(com1 + 1, 0xFF);
    EXPECT_EQ(io.read(com1 + 1), 0x0F) << "four interrupt enable bits";
    io.write(com1 + 1, 0x00);
    io.write(com1 + 4, 0xFF);
    EXPECT_EQ(io.read(com1 + 4), 0x1F);
    // FFh also set bit 4, the loop mode, which has to end before the modem lines show the outside
    // again.
    io.write(com1 + 4, 0x00);
    io.write(com1 + 7, 0x5A);
    EXPECT_EQ(io.read(com1 + 7), 0x5A);
    EXPECT_EQ(io.read(com1 + 2), 0x01) << "nothing pending";
    // 20h says that the holding register is empty, 40h that the shift register is too.
    EXPECT_EQ(io.read(com1 + 5), 0x60) << "transmitter empty";
    // The low four bits report changes, one for each input, and reading them clears them.
    EXPECT_EQ(io.read(com1 + 6), 0x0F) << "the loop bit turned every input on and off again";
    EXPECT_EQ(io.read(com1 + 6), 0x00) << "connected to nothing: no modem lines";
    EXPECT_EQ(io.read(0x1234), 0xFF) << "a port nothing decodes";
    io.write(0x807F, 0x0C);
    io.write(0x807F, 0x2A);
    EXPECT_EQ(machine->control_port().writes(), (std::vector<std::uint8_t>{0x0C, 0x2A}));
    EXPECT_EQ(io.read(0x807F), 0x2A);
}

TEST(Uart8250, LoopbackPlugDrivesTheModemLinesAndReportsTheirChanges) {
    auto plug = std::make_shared<SerialLoopback>();
    auto machine = machine_on(plug);
    IoBus& io = machine->io();
    EXPECT_EQ(io.read(com1 + 6) & 0xF0, 0x00);
    io.write(com1 + 4, 0x02);  // RTS
    // 10h is CTS itself and 01h its change.
    EXPECT_EQ(io.read(com1 + 6), 0x11) << "CTS on, and its change";
    EXPECT_EQ(io.read(com1 + 6), 0x10) << "the change is reported once";
    io.write(com1 + 4, 0x03);  // and DTR
    // B0h is CTS, DSR and carrier together. Only DSR (02h) and carrier (08h) report a change,
    // since CTS was already on.
    EXPECT_EQ(io.read(com1 + 6), 0xB0 | 0x02 | 0x08) << "DSR and carrier follow DTR";
    // The mask gives the inputs that stay on: 20h leaves DSR alone and drops CTS and carrier,
    // although DTR and RTS are still set.
    plug->hold_modem_inputs(0x20);
    EXPECT_EQ(io.read(com1 + 6) & 0xF0, 0x20) << "a test holds CTS off";
    plug->release_modem_inputs();

    // 04h is the parity error bit of the line status. The byte reaches the receiver only when poll
    // fetches it from the line.
    plug->arrive('P', 0x04);
    machine->uart().poll();
    EXPECT_EQ(io.read(com1 + 5) & 0x05, 0x05) << "data ready with a parity error";
    EXPECT_EQ(io.read(com1 + 5) & 0x04, 0x00) << "reading the status clears the error";
    EXPECT_EQ(io.read(com1), 'P');
}

TEST(Uart8250, EachReceivedByteIsOneInterrupt) {
    auto plug = std::make_shared<SerialLoopback>();
    auto machine = machine_on(plug);
    ReceiveHandler handler;
    handler.install(*machine);
    IoBus& io = machine->io();
    io.write(com1 + 1, 0x01);
    io.write(com1 + 4, 0x03);  // OUT2 off: the interrupt line stays quiet
    send(*machine, "x");
    EXPECT_EQ(handler.interrupts, 0);
    EXPECT_EQ(io.read(com1 + 5) & 0x01, 0x01);
    // This read empties the receiver. An x left there would still be waiting when OUT2 goes on
    // below.
    EXPECT_EQ(io.read(com1), 'x');

    io.write(com1 + 4, dtr_rts_out2);
    send(*machine, "hello");
    EXPECT_EQ(handler.received, "hello");
    EXPECT_EQ(handler.interrupts, 5);
    // The x and the five letters of hello.
    EXPECT_EQ(plug->bytes_sent(), 6u);

    machine->regs().set_flag(flag::interrupt, false);
    send(*machine, "!");
    EXPECT_EQ(handler.interrupts, 5) << "IF off holds the interrupt back";
    machine->regs().set_flag(flag::interrupt, true);
    // The byte arrived while IF was off, and its interrupt is still pending and is taken now.
    machine->accept_interrupts();
    EXPECT_EQ(handler.received, "hello!");
}

TEST(Uart8250, LoopModeAndALineThatNeverAnswers) {
    auto machine = machine_on(nullptr);
    ReceiveHandler handler;
    handler.install(*machine);
    IoBus& io = machine->io();
    io.write(com1 + 1, 0x01);
    // Loop mode feeds the outputs back as inputs: RTS to CTS (10h), DTR to DSR (20h) and OUT2 to
    // carrier (80h), which makes B0h.
    io.write(com1 + 4, 0x10 | dtr_rts_out2);
    EXPECT_EQ(io.read(com1 + 6) & 0xF0, 0xB0) << "in loop mode the port sees its own control lines";
    send(*machine, "ok");
    EXPECT_EQ(handler.received, "ok");
    io.write(com1 + 4, dtr_rts_out2);
    send(*machine, "lost");
    EXPECT_EQ(handler.received, "ok") << "nothing is connected";
    // With no line to wait for, the wait must end the run instead of blocking for ever.
    EXPECT_THROW(machine->wait_for_interrupt(), RunEnded) << "no byte can ever come";
}

TEST(SerialLines, FilePairFeedsTheInputAndCollectsTheOutput) {
    const auto folder = std::filesystem::temp_directory_path() / ("palmtop-serial-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    dos_test::write_host_file(folder / "in.bin", "ABC");
    auto machine = machine_on(std::make_shared<SerialFilePair>(folder / "in.bin", folder / "out.bin"));
    ReceiveHandler handler;
    handler.install(*machine);
    machine->io().write(com1 + 1, 0x01);
    machine->io().write(com1 + 4, dtr_rts_out2);
    EXPECT_EQ(machine->io().read(com1 + 6) & 0xB0, 0xB0);
    while (handler.received.size() < 3) machine->wait_for_interrupt();
    EXPECT_EQ(handler.received, "ABC");
    EXPECT_THROW(machine->wait_for_interrupt(), RunEnded) << "the input file is used up";
    send(*machine, "reply");
    // The test keeps no reference to the file pair, so destroying the machine destroys it too and
    // the output is complete before it is compared.
    machine.reset();
    EXPECT_EQ(dos_test::host_file(folder / "out.bin"), "reply");
    std::filesystem::remove_all(folder);
}

TEST(SerialLines, APseudoTerminalThatAnotherProcessWritesTo) {
    // The test shares the line with the machine because it needs the terminal's path later.
    auto pty = std::make_shared<SerialPty>();
    ASSERT_FALSE(pty->path().empty());
    auto machine = machine_on(pty);
    ReceiveHandler handler;
    handler.install(*machine);
    machine->io().write(com1 + 1, 0x01);
    machine->io().write(com1 + 4, dtr_rts_out2);

    // The child uses only the path and leaves through _exit, so it runs no destructors or test
    // code on its copy of the machine.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(pty->path().c_str(), O_WRONLY | O_NOCTTY);
        const char text[] = "from another process";
        // sizeof counts the closing NUL, so one less sends the 20 characters awaited below.
        const bool ok = fd >= 0 && write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // The writer has ended before the first byte is taken, so the text must survive in the
    // terminal's buffer.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    while (handler.received.size() < 20) machine->wait_for_interrupt();
    EXPECT_EQ(handler.received, "from another process");

    // Opened before anything is sent, so the reply has a far end. O_NOCTTY keeps it from becoming
    // the test's controlling terminal.
    const int terminal = open(pty->path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    send(*machine, "back");
    std::string answer;
    char piece[8];
    for (int tries = 0; answer.size() < 4 && tries < 100; ++tries) {
        const ssize_t got = read(terminal, piece, sizeof piece);  // a terminal may hand the bytes over in parts
        if (got > 0) answer.append(piece, std::size_t(got));
    }
    // The answer has no line end, and a terminal in line mode would hold it back until one came.
    EXPECT_EQ(answer, "back") << "bytes pass unchanged (raw)";
    close(terminal);
}

// The refusal must come from the constructor, before any byte is read. The two inputs are a
// character device and a folder.
TEST(SerialLines, AFilePairRefusesAnInputThatIsNoFileOrPipe) {
    const auto folder = std::filesystem::temp_directory_path() / ("palmtop-serial-in-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // /dev/zero never ends: reading it whole before the run would never stop.
    for (const std::filesystem::path& input : {std::filesystem::path("/dev/zero"), folder}) {
        try {
            SerialFilePair line(input, folder / "out.bin");
            ADD_FAILURE() << input << " was taken";
        } catch (const std::runtime_error& refused) {
            EXPECT_EQ(std::string(refused.what()), "cannot use " + input.string() + " as the serial input: it is no file");
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(SerialLines, AFilePairWhoseOutputTakesNoMoreIsAFarEndThatIsGone) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const auto folder = std::filesystem::temp_directory_path() / ("palmtop-serial-full-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    dos_test::write_host_file(folder / "in.bin", "");
    SerialFilePair line(folder / "in.bin", "/dev/full");
    const std::uint8_t ready = modem_status::cts | modem_status::dsr | modem_status::carrier;
    EXPECT_EQ(line.modem_inputs(0), ready) << "before anything is sent";
    // transmit reports success although the write fails. The loss shows only in the modem lines
    // asked for next.
    EXPECT_TRUE(line.transmit('x')) << "the byte leaves the UART";
    EXPECT_EQ(line.modem_inputs(0), 0) << "the far end cannot take it: CTS, DSR and carrier drop";
    std::filesystem::remove_all(folder);
}

TEST(SerialLines, APseudoTerminalsModemLinesFollowWhetherATerminalHoldsItsFarEnd) {
    SerialPty pty;
    const std::uint8_t ready = modem_status::cts | modem_status::dsr | modem_status::carrier;
    EXPECT_EQ(pty.modem_inputs(0), 0) << "nobody on the line yet";
    // The second visit shows that the line comes back after a terminal has hung up.
    for (int visit = 0; visit < 2; ++visit) {
        const int terminal = open(pty.path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        EXPECT_EQ(pty.modem_inputs(0), ready) << "a terminal connected, visit " << visit;
        close(terminal);
        EXPECT_EQ(pty.modem_inputs(0), 0) << "the terminal went away, visit " << visit;
        EXPECT_TRUE(pty.transmit('x')) << "a byte sent into nothing leaves the UART";
    }
}

TEST(SerialLines, AFilePairReadsItsInputAsTheLineAsksForIt) {
    const auto folder = std::filesystem::temp_directory_path() / ("palmtop-serial-ask-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // A sparse input far larger than memory: only the bytes asked for are read.
    std::ofstream(folder / "huge.bin").close();
    // 64 GiB that take almost no disk space; the bytes read as zero.
    std::filesystem::resize_file(folder / "huge.bin", 64ull << 30);
    SerialFilePair huge(folder / "huge.bin", folder / "out.bin");
    // A zero byte is still a byte, so the test asks whether there is a value and not what it is.
    ASSERT_TRUE(huge.receive().has_value());
    EXPECT_TRUE(huge.may_receive());

    // A pipe: its bytes arrive while its writer is still writing, and its end when the writer closes it.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    // This second pipe keeps the writer alive until the test has seen the line with its input
    // drained but not ended.
    int go_on[2];
    ASSERT_EQ(pipe(go_on), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        // This open waits until the pipe has a reader, which the SerialFilePair below provides.
        const int fd = open((folder / "pipe").c_str(), O_WRONLY);
        char signal = 0;
        const bool ok = fd >= 0 && write(fd, "AB", 2) == 2 && read(go_on[0], &signal, 1) == 1;
        _exit(ok ? 0 : 1);
    }
    SerialFilePair line(folder / "pipe", folder / "out.bin");
    std::string got;
    // receive gives one byte at a time, or none while the writer has not got that far. A thousand
    // waits of at most 10 ms bound the loop at about ten seconds.
    for (int tries = 0; got.size() < 2 && tries < 1000; ++tries) {
        if (const auto byte = line.receive()) got += char(byte->value);
        line.wait(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "AB");
    EXPECT_TRUE(line.may_receive()) << "the writer is still there";
    // Releases the child from its read. It then exits, which closes its end of the pipe.
    ASSERT_EQ(write(go_on[1], "x", 1), 1);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Both bytes have been taken and the writer has been waited for, so an empty result now means
    // the end of the input and not a pause.
    EXPECT_FALSE(line.receive().has_value());
    EXPECT_FALSE(line.may_receive()) << "the writer closed it";
    close(go_on[0]);
    close(go_on[1]);
    std::filesystem::remove_all(folder);
}
