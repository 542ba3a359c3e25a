// No DOS name reaches outside the host folder of C:: not through "..", an
// absolute host path, odd bytes, device names, or links inside the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/directory_entry.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;
namespace fs = std::filesystem;

namespace {
// Gives every test its own host tree: a folder that serves as C: and, beside it, a folder that no
// DOS call may reach. The drive holds ordinary files next to traps: links to a file and to a
// folder, a relative link one level down, a pipe and a name too long for 8.3. What a test does is
// judged twice, by its own checks and by those of TearDown.
class DriveConfinement : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X's at the very end and replaces them in place, so the string must
        // be writable, and base can be taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "palmtop-confine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        fs::create_directories(base / "drive" / "SUB");
        fs::create_directories(base / "outside");
        dos_test::write_host_file(base / "outside" / "SECRET.TXT", "secret");
        dos_test::write_host_file(base / "drive" / "SAFE.TXT", "safe");
        dos_test::write_host_file(base / "drive" / "lower.txt", "lower");
        dos_test::write_host_file(base / "drive" / "a name far too long.txt", "long");
        fs::create_symlink(base / "outside" / "SECRET.TXT", base / "drive" / "LINK.TXT");
        fs::create_directory_symlink(base / "outside", base / "drive" / "LINKDIR");
        // A relative link target counts from the folder that holds the link, here drive/SUB, so
        // two steps up lead to base and from there into outside.
        fs::create_directory_symlink("../../outside", base / "drive" / "SUB" / "UP");
        // A plain open of a pipe for reading waits until a writer comes, so a drive that simply
        // opened PIPE would hang the test instead of failing it.
        ASSERT_EQ(mkfifo((base / "drive" / "PIPE").c_str(), 0666), 0);
        MachineConfig config;
        config.drive_c = base / "drive";
        machine = std::make_unique<Machine>(config);
    }
    void TearDown() override {
        // The machine goes first, so the checks below also cover whatever its destruction does to
        // host files.
        machine.reset();
        EXPECT_EQ(dos_test::host_file(base / "outside" / "SECRET.TXT"), "secret");
        // A default-constructed iterator is the end, so the distance counts the entries. The one
        // allowed is SECRET.TXT.
        EXPECT_EQ(std::distance(fs::directory_iterator(base / "outside"), fs::directory_iterator{}), 1)
            << "nothing was made outside the drive's folder";
        // remove_all deletes links without following them.
        fs::remove_all(base);
    }

    fs::path base;
    std::unique_ptr<Machine> machine;
};
}  // namespace

TEST_F(DriveConfinement, NamesThatClimbOutOrNameTheHostAreNotFound) {
    DosClient dos(*machine);
    const std::string absolute = (base / "outside" / "SECRET.TXT").string();
    // 120 letters and the six characters behind them make 126, with a first part far beyond the
    // eight letters of a DOS name.
    const std::string long_name = std::string(120, 'A') + "\\B.TXT";
    // SUB\..\..\SAFE.TXT returns to the root with its first ".." and climbs above it with the
    // second. The literal with \x01 is split in two because a hex escape takes in every hex digit
    // that follows, and B is one.
    for (const std::string& name : {std::string("..\\OUTSIDE\\SECRET.TXT"), std::string("C:..\\..\\OUTSIDE\\SECRET.TXT"),
                                    std::string("\\..\\OUTSIDE\\SECRET.TXT"), std::string("SUB\\..\\..\\SAFE.TXT"),
                                    std::string("../outside/SECRET.TXT"), absolute, std::string("C:") + absolute,
                                    std::string("A\x01" "B.TXT"), std::string("SAFE.TXT\x7F"), long_name}) {
        const auto opened = dos.open(name, 0);
        EXPECT_TRUE(opened.carry) << name;
        // The open must fail with exactly this error, while the calls below need only fail in some
        // way.
        EXPECT_EQ(opened.ax, dos_error::path_not_found) << name;
        EXPECT_TRUE(dos.create(name).carry) << name;
        EXPECT_TRUE(dos.remove(name).carry) << name;
        EXPECT_TRUE(dos.make_directory(name).carry) << name;
        EXPECT_TRUE(dos.find_first(name, attribute::directory).carry) << name;
    }
    dos.put_name(DosClient::name_offset, "SAFE.TXT");
    // SAFE.TXT takes eight bytes and its NUL the ninth, so offset 9 is the first byte behind a
    // name that starts at offset 0. A reader that ran past the NUL would pick up "..\X".
    machine->memory().write_block(DosClient::scratch_seg, 9, std::vector<std::uint8_t>{'.', '.', '\\', 'X'});
    // Function 3Dh opens the file, and mode 0 in AL asks for reading only.
    const auto cut = dos.call(0x3D00, 0, 0, DosClient::name_offset);
    ASSERT_FALSE(cut.carry) << "the name ends at its NUL";
    EXPECT_EQ(dos.read(cut.ax, 10), "safe");
}

TEST_F(DriveConfinement, LinksAndSpecialFilesNeitherResolveNorShow) {
    DosClient dos(*machine);
    // The link stands as the last part of the path, as a folder on the way, and one level deeper
    // as a relative link. The expected error is access_denied, unlike the path_not_found of names
    // that climb out.
    for (const char* name : {"LINK.TXT", "LINKDIR\\SECRET.TXT", "SUB\\UP\\SECRET.TXT", "PIPE"}) {
        const auto opened = dos.open(name, 0);
        EXPECT_TRUE(opened.carry) << name;
        EXPECT_EQ(opened.ax, dos_error::access_denied) << name;
        EXPECT_EQ(dos.open(name, 2).ax, dos_error::access_denied) << name;
        EXPECT_TRUE(dos.create(name).carry) << name;
        EXPECT_TRUE(dos.remove(name).carry) << name;
        EXPECT_TRUE(dos.rename(name, "STOLEN.TXT").carry) << name;
    }
    // Now the source is an ordinary file and only the destination leads through a link.
    EXPECT_TRUE(dos.rename("SAFE.TXT", "LINKDIR\\SAFE.TXT").carry);
    EXPECT_TRUE(dos.make_directory("LINKDIR\\NEW").carry);
    EXPECT_TRUE(dos.remove_directory("LINKDIR").carry);
    EXPECT_TRUE(dos.change_directory("LINKDIR").carry);
    EXPECT_TRUE(dos.change_directory("SUB\\UP").carry);
    EXPECT_TRUE(dos.find_first("LINKDIR\\*.*", 0).carry);
    EXPECT_TRUE(dos.find_first("SUB\\UP\\*.*", 0).carry);

    // Seven entries lie in the drive's root and three may show. The mask adds folders and hidden
    // files to the plain ones, so an entry that was merely marked hidden would still turn up here.
    std::vector<std::string> visible = dos.find_all("*.*", attribute::directory | attribute::hidden);
    // The host returns folder entries in no fixed order.
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(visible, (std::vector<std::string>{"LOWER.TXT", "SAFE.TXT", "SUB"}))
        << "links, the pipe and names that are no 8.3 name stay out of listings";
    EXPECT_TRUE(fs::is_symlink(base / "drive" / "LINK.TXT")) << "the link itself is untouched";
}

// A hard link is a second name for the same file, so its path lies wholly inside the drive and a
// check of paths alone would let it pass. A write through HARD.TXT would change
// outside/SECRET.TXT, which TearDown compares.
TEST_F(DriveConfinement, AFileWithAnotherNameOnTheHostIsNeverWritten) {
    fs::create_hard_link(base / "outside" / "SECRET.TXT", base / "drive" / "HARD.TXT");
    DosClient dos(*machine);
    // Open for writing, open for reading and writing, and create, which would cut an existing file
    // to nothing.
    for (const std::uint16_t request : {0x3D01, 0x3D02, 0x3C00}) {
        const auto opened = dos.named(request, "HARD.TXT");
        EXPECT_TRUE(opened.carry) << std::hex << request;
        EXPECT_EQ(opened.ax, dos_error::access_denied) << std::hex << request;
    }
    const auto read = dos.open("HARD.TXT", 0);
    ASSERT_FALSE(read.carry) << "reading it changes nothing";
    EXPECT_EQ(dos.read(read.ax, 10), "secret");
    dos.close(read.ax);
    fs::remove(base / "drive" / "HARD.TXT");
}

TEST_F(DriveConfinement, HostNamesInAnyCaseAreTheirDosNames) {
    DosClient dos(*machine);
    const auto opened = dos.open("LOWER.TXT", 2);
    ASSERT_FALSE(opened.carry);
    // Method 2 with offset 0 moves to the end, so the "!" lands behind the five bytes of "lower"
    // and not on its first letter.
    dos.seek(opened.ax, 2, 0);
    dos.write(opened.ax, "!");
    dos.close(opened.ax);
    EXPECT_EQ(dos_test::host_file(base / "drive" / "lower.txt"), "lower!") << "the host name is kept";
    const auto made = dos.create("new.dat");
    dos.close(made.ax);
    EXPECT_TRUE(fs::exists(base / "drive" / "NEW.DAT")) << "new files get upper-case names";
}
