/*
 * Checks the directory side of the DOS file functions: wildcard searches, making, changing and
 * removing directories, renaming, and the limits on entries and path length. The DosDirectories
 * tests run once on C: and once on A:, the memory card, with the same expectations for both. They
 * call DOS through a DosClient, whose results give the carry flag and AX, and AX holds the error
 * code when carry is set. Steps inside a test build on the files and the current directory left by
 * earlier ones, so their order matters. The CardDirectories tests use A: alone, because their
 * limits follow from the card's format.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/directory_entry.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;

namespace {
// 256 is the sector size and 64 KiB the capacity. The cluster and root directory sizes that the
// CardDirectories tests expect depend on this format.
MachineConfig with_card() {
    MachineConfig config;
    config.card = std::make_shared<MemoryCard>(MemoryCard::formatted(256, 64 * 1024));
    return config;
}

// The parameter is the drive prefix. `machine` must stay declared before `dos`, since members are
// initialised in that order and the client is built on the machine.
class DosDirectories : public testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<Machine> machine = std::make_unique<Machine>(with_card());
    DosClient dos{*machine};
    std::string drive = GetParam();
    // Only the drive is put in front, so a file without a leading backslash is looked up from that
    // drive's current directory: after changing to \OUTER, name("INNER") means \OUTER\INNER.
    std::string name(const std::string& file) const { return drive + file; }
    // A failed create ends this helper but not the calling test, as ASSERT returns only from the
    // function it stands in. The handle is closed at once, so files made here do not use up the
    // process's handles.
    void make_file(const std::string& file, const std::string& text = "") {
        const auto made = dos.create(name(file));
        ASSERT_FALSE(made.carry) << file;
        if (!text.empty()) dos.write(made.ax, text);
        dos.close(made.ax);
    }
};

using Names = std::vector<std::string>;
}  // namespace

TEST_P(DosDirectories, FindWithWildcardsAndAttributes) {
    make_file("ALPHA.TXT", "12345");
    make_file("BETA.TXT");
    make_file("GAMMA.DOC");
    ASSERT_FALSE(dos.make_directory(name("SUB")).carry);

    EXPECT_EQ(dos.find_all(name("*.TXT")), (Names{"ALPHA.TXT", "BETA.TXT"}));
    // The second letter must be A, which GAMMA has and ALPHA and BETA do not.
    EXPECT_EQ(dos.find_all(name("?A*.*")), (Names{"GAMMA.DOC"}));
    EXPECT_EQ(dos.find_all(name("*.*")).size(), 3u) << "directories only when asked for";
    // The directory attribute adds directories to the ordinary files instead of selecting them
    // alone: three files and SUB make four.
    const Names with_directories = dos.find_all(name("*.*"), attribute::directory);
    EXPECT_EQ(with_directories.size(), 4u);
    EXPECT_NE(std::find(with_directories.begin(), with_directories.end(), "SUB"), with_directories.end());
    EXPECT_EQ(dos.find_all(name("SUB\\*.*"), attribute::directory), (Names{".", ".."}));

    // An existing directory without a match and a missing directory give different errors.
    const auto none = dos.find_first(name("*.XYZ"), 0);
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.ax, dos_error::no_more_files);
    EXPECT_EQ(dos.find_first(name("NOSUCH\\*.*"), 0).ax, dos_error::path_not_found);

    // The result is read straight from the transfer area: the attribute at 15h, and the size as a
    // double word with its low half at 1Ah and its high half at 1Ch. A name without wildcards
    // matches once, so the next search ends.
    ASSERT_FALSE(dos.find_first(name("ALPHA.TXT"), 0).carry);
    EXPECT_EQ(dos.dta_byte(0x15), attribute::archive);
    EXPECT_EQ(dos.dta_word(0x1A), 5) << "size";
    EXPECT_EQ(dos.dta_word(0x1C), 0);
    EXPECT_EQ(dos.find_next().ax, dos_error::no_more_files);
}

TEST_P(DosDirectories, FindNextGoesOnWhileTheFoundFilesAreDeleted) {
    for (const char* file : {"A1.TMP", "A2.TMP", "A3.TMP", "A4.TMP"}) make_file(file);
    Names deleted;
    // Each pass removes the entry the search has just returned and then continues from the saved
    // search state. A search that counted the remaining matches would skip names here: once A1 is
    // gone, A2 is the first match and A3 the second.
    for (auto found = dos.find_first(name("*.TMP"), 0); !found.carry; found = dos.find_next()) {
        deleted.push_back(dos.found_name());
        // The transfer area is left alone while the name is deleted through the second buffer.
        dos.put_name(DosClient::second_name_offset, name(dos.found_name()));
        EXPECT_FALSE(dos.call(0x4100, 0, 0, DosClient::second_name_offset).carry);
    }
    EXPECT_EQ(deleted, (Names{"A1.TMP", "A2.TMP", "A3.TMP", "A4.TMP"}));
    EXPECT_TRUE(dos.find_all(name("*.*")).empty());
}

TEST_P(DosDirectories, MakeChangeAndRemoveDirectories) {
    ASSERT_FALSE(dos.make_directory(name("OUTER")).carry);
    ASSERT_FALSE(dos.make_directory(name("OUTER\\INNER")).carry);
    EXPECT_EQ(dos.make_directory(name("OUTER")).ax, dos_error::access_denied) << "it exists";
    EXPECT_EQ(dos.make_directory(name("NONE\\X")).ax, dos_error::path_not_found);

    // From here names without a leading backslash start in \OUTER\INNER, so HERE.TXT lands there.
    ASSERT_FALSE(dos.change_directory(name("\\OUTER\\INNER")).carry);
    make_file("HERE.TXT", "in inner");
    EXPECT_EQ(dos.find_all(name("\\OUTER\\INNER\\*.TXT")), (Names{"HERE.TXT"}));
    // INNER also holds HERE.TXT, yet the error is the one for the current directory. The error for
    // a directory that is not empty appears after moving up to OUTER.
    EXPECT_EQ(dos.remove_directory(name("\\OUTER\\INNER")).ax, dos_error::removing_current_directory);
    ASSERT_FALSE(dos.change_directory(name("..")).carry);
    EXPECT_EQ(dos.remove_directory(name("INNER")).ax, dos_error::access_denied) << "not empty";
    EXPECT_EQ(dos.change_directory(name("NOWHERE")).ax, dos_error::path_not_found);

    EXPECT_FALSE(dos.remove(name("INNER\\HERE.TXT")).carry);
    EXPECT_EQ(dos.remove(name("INNER\\HERE.TXT")).ax, dos_error::file_not_found);
    EXPECT_EQ(dos.remove(name("INNER")).ax, dos_error::access_denied) << "a directory is not deleted as a file";
    EXPECT_FALSE(dos.remove_directory(name("INNER")).carry);
    // OUTER is the current directory at this point and could not be removed as such, so the test
    // goes back to the root first.
    EXPECT_FALSE(dos.change_directory(name("\\")).carry);
    EXPECT_FALSE(dos.remove_directory(name("OUTER")).carry);
    EXPECT_TRUE(dos.find_all(name("*.*"), attribute::directory).empty());
}

TEST_P(DosDirectories, RenameMovesFilesButNeverOverwrites) {
    make_file("OLD.TXT", "data");
    make_file("TAKEN.TXT");
    dos.make_directory(name("DIR"));
    EXPECT_EQ(dos.rename(name("OLD.TXT"), name("TAKEN.TXT")).ax, dos_error::access_denied);
    EXPECT_EQ(dos.rename(name("MISSING.TXT"), name("NEW.TXT")).ax, dos_error::file_not_found);
    EXPECT_EQ(dos.rename(name("OLD.TXT"), "B:NEW.TXT").ax, dos_error::not_same_device);
    // This picks the other of the two drives under test, so the refusal is checked from C: to A:
    // and from A: to C:.
    EXPECT_EQ(dos.rename(name("OLD.TXT"), std::string(drive == "A:" ? "C:" : "A:") + "NEW.TXT").ax,
              dos_error::not_same_device);
    // A new path on the same drive moves the entry to another directory. Reading the file
    // afterwards shows that its data went along.
    ASSERT_FALSE(dos.rename(name("OLD.TXT"), name("DIR\\NEW.TXT")).carry);
    EXPECT_EQ(dos.find_all(name("DIR\\*.TXT")), (Names{"NEW.TXT"}));
    const auto moved = dos.open(name("DIR\\NEW.TXT"), 0);
    EXPECT_EQ(dos.read(moved.ax, 10), "data");
    dos.close(moved.ax);
    ASSERT_FALSE(dos.rename(name("DIR"), name("FOLDER")).carry) << "a directory renamed in its parent";
    EXPECT_EQ(dos.find_all(name("FOLDER\\*.TXT")), (Names{"NEW.TXT"}));
}

INSTANTIATE_TEST_SUITE_P(Drives, DosDirectories, testing::Values("C:", "A:"));

// Twenty files and the two dot entries need 22 entries, so at 8 to a cluster the directory must
// spread over three clusters.
TEST(CardDirectories, ASubdirectoryGrowsPastItsFirstCluster) {
    Machine machine(with_card());
    DosClient dos(machine);
    ASSERT_FALSE(dos.make_directory("A:\\MANY").carry);
    Names made;
    for (int k = 0; k < 20; ++k) {  // 256-byte clusters hold 8 entries, two of them "." and ".."
        made.push_back("F" + std::to_string(k) + ".DAT");
        const auto file = dos.create("A:\\MANY\\" + made.back());
        ASSERT_FALSE(file.carry) << made.back();
        // The content is the file's own name, so reading F19.DAT back shows that an entry in a
        // later cluster still leads to the right data.
        dos.write(file.ax, made.back());
        dos.close(file.ax);
    }
    Names found = dos.find_all("A:\\MANY\\*.DAT");
    // Both lists are sorted as text, where F10.DAT comes before F2.DAT, so the comparison does not
    // depend on the order of creation.
    std::sort(found.begin(), found.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(found, made);
    const auto last = dos.open("A:\\MANY\\F19.DAT", 0);
    EXPECT_EQ(dos.read(last.ax, 20), "F19.DAT");
}

TEST(CardDirectories, TheRootHasRoomForItsFixedNumberOfEntries) {
    Machine machine(with_card());
    DosClient dos(machine);
    int made = 0;
    // The loop ends at the first create that fails, and the break skips the increment, so `made`
    // counts successes alone. Closing each file keeps the handle table from filling before the
    // directory does.
    for (;; ++made) {
        const auto file = dos.create("A:R" + std::to_string(made));
        if (file.carry) {
            EXPECT_EQ(file.ax, dos_error::access_denied) << "a full root directory";
            break;
        }
        dos.close(file.ax);
    }
    EXPECT_EQ(made, 64) << "the root of a 256-byte-sector card";
}

TEST_P(DosDirectories, NoDirectoryPathIsLongerThan64Characters) {
    // "\D" 32 times is 64 characters: the deepest directory DOS reaches.
    std::string path;
    // Level 1 gives D, level 2 gives D\D, and level 32 gives 32 letters and 31 separators. That is
    // 63 characters, and the leading backslash of the root makes 64.
    for (int level = 1; level <= 32; ++level) {
        path += (level > 1 ? "\\" : "") + std::string("D");
        ASSERT_FALSE(dos.make_directory(name(path)).carry) << level;
    }
    const auto deeper = dos.make_directory(name(path + "\\D"));
    EXPECT_TRUE(deeper.carry);
    EXPECT_EQ(deeper.ax, dos_error::path_not_found);
    // The limit applies to the directory, not to the whole file name: \LAST.TXT brings the full
    // path to 73 characters and the file is still created.
    make_file(path + "\\LAST.TXT", "deep");
    EXPECT_FALSE(dos.change_directory(name("\\" + path)).carry);
    const auto opened = dos.open(name("LAST.TXT"), 0);
    ASSERT_FALSE(opened.carry) << "a file in the deepest directory";
    EXPECT_EQ(dos.read(opened.ax, 10), "deep");
    dos.close(opened.ax);
    EXPECT_EQ(dos.change_directory(name("D")).ax, dos_error::path_not_found);
    EXPECT_EQ(dos.open(name("D\\X.TXT"), 0).ax, dos_error::path_not_found) << "relative to the deepest directory";
}
