// Random files with FIELD, GET and PUT; binary files with SEEK; KILL and NAME.
#include <gtest/gtest.h>

#include <algorithm>

#include "file_program.hpp"

using basic::Real;
using basic::String;
using files_test::FileProgram;

// Checks files that are addressed by record or by byte, and the statements that delete and rename
// files. String variables are laid over a record buffer with field, filled with lset and rset, and
// moved to and from the file by put and get; binary channels use seek with get_bytes and put_bytes
// instead. Results are copied into C++ variables while the program runs and compared after p.run,
// together with the file on the host.
TEST(RandomFiles, FieldPutAndGetRecords) {
    FileProgram p;
    const auto name = basic::string_variable(p.definition);
    const auto code = basic::string_variable(p.definition);
    const String random = p.text("R"), file = p.text("PEOPLE.DAT"), ada = p.text("Ada"), bob = p.text("Bob"),
                 one = p.text("1"), two = p.text("2");
    std::string first, second, beyond;
    std::uint16_t beyond_count = 0xFFFF;
    bool eof_beyond = false, eof_again = true;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, random, file, 6);
        // The fields fill the six-byte record exactly: name is bytes 0 to 3, code bytes 4 and 5.
        // From here on the two variables are windows on the buffer, so a get changes them without
        // an assignment.
        basic::field(b, 1, {{4, name}, {2, code}});
        basic::lset(b, name, ada);
        basic::lset(b, code, one);
        basic::put(b, 1);
        basic::lset(b, name, bob);
        // Set to the right, "2" becomes " 2", where lset made "1 " of the first record's code.
        basic::rset(b, code, two);
        // Record 3 starts at byte (3 - 1) * 6 = 12, so bytes 6 to 11 are skipped and the file
        // grows to 18 bytes.
        basic::put(b, 1, Real::integer(3));  // record 2 stays a gap
        basic::get(b, 1, Real::integer(1));
        first = basic::text(b, name) + basic::text(b, code);
        basic::get(b, 1);  // the next one: record 2
        second = basic::text(b, name) + basic::text(b, code);
        // Record 5 would start at byte 24 of an 18-byte file: nothing is read, and the buffer must
        // show zeros rather than the record read before.
        basic::get(b, 1, Real::integer(5));
        beyond = basic::text(b, name) + basic::text(b, code);
        eof_beyond = basic::eof(b, 1);
        // The second word of name points at its bytes, which are the start of the record buffer.
        // Going back 0x20 and forward 0x1C lands four bytes ahead of that buffer, on the channel's
        // count word.
        beyond_count = b.memory().read16(b.word(runtime::work_area::string_seg),
                                         std::uint16_t(b.word(name.offset + 2) - 0x20 + 0x1C));
        basic::get(b, 1, Real::integer(3));
        eof_again = basic::eof(b, 1);
        basic::close(b, 1);
        basic::open(b, 1, random, file, 6);
        // Not trapped, so it ends the program and gives p.run its 63; a statement behind it would
        // not run.
        basic::get(b, 1, Real::integer(0));
    });
    EXPECT_EQ(error, 63) << "record 0";
    EXPECT_EQ(first, "Ada 1 ");
    EXPECT_EQ(second, std::string(6, '\0')) << "a record in the gap reads as zeros";
    EXPECT_EQ(beyond, std::string(6, '\0'));
    EXPECT_EQ(beyond_count, 0) << "last_get_count of a GET beyond the end";
    EXPECT_TRUE(eof_beyond);
    EXPECT_FALSE(eof_again) << "a full GET clears the end-of-file flag";
    EXPECT_EQ(p.file("PEOPLE.DAT"), std::string("Ada 1 ") + std::string(6, '\0') + "Bob  2");
}

TEST(RandomFiles, FieldsLongerThanTheRecordStopAtTheItemThatOverflows) {
    FileProgram p;
    const auto a = basic::string_variable(p.definition);
    const auto b_ = basic::string_variable(p.definition);
    const auto c = basic::string_variable(p.definition);
    const String random = p.text("R"), file = p.text("F.DAT"), hello = p.text("hello");
    int overflow = 0;
    std::uint16_t a_length = 0, b_length = 0, c_length = 0;
    const int error = p.run([&](basic::Basic& b) {
        // Gives c a value of its own before field, so that its length of 5 later shows whether
        // field touched it.
        basic::let(b, c, hello);
        basic::open(b, 1, random, file, 5);
        // The items take 2 + 3 = 5 bytes, the whole record; the sixth byte for c raises the error,
        // and the two items before it stay fielded.
        overflow = p.trap(b, [&] { basic::field(b, 1, {{2, a}, {3, b_}, {1, c}}); });
        // A variable's first word is its length. The top bit marks a fielded one: 0x8002 is 0x8000
        // with length 2.
        a_length = b.word(a.offset);
        b_length = b.word(b_.offset);
        c_length = b.word(c.offset);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(overflow, 50);
    EXPECT_EQ(a_length, 0x8002) << "fielded: a view of the record buffer";
    EXPECT_EQ(b_length, 0x8003);
    EXPECT_EQ(c_length, 5) << "the item that overflows keeps its value";
}

TEST(BinaryFiles, SeekReadAndWriteAtByteOffsets) {
    FileProgram p;
    p.write("BIN.DAT", "0123456789");
    const auto got = basic::string_variable(p.definition);
    const String binary = p.text("B"), file = p.text("BIN.DAT"), xy = p.text("XY");
    std::string first, short_read;
    bool eof_after_short = false, eof_before = true;
    double position = -1;
    const auto where = basic::double_variable(p.definition);
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, binary, file);
        basic::seek(b, 1, Real::integer(0));
        basic::let(b, got, basic::get_bytes(1, 3));
        first = basic::text(b, got);
        eof_before = basic::eof(b, 1);
        basic::seek(b, 1, Real::integer(6));
        // Seek counts from 0, so four of the ten bytes are left at offset 6. The short read raises
        // no error; it is seen in the string's length and in eof.
        basic::let(b, got, basic::get_bytes(1, 10));
        short_read = basic::text(b, got);
        eof_after_short = basic::eof(b, 1);
        basic::seek(b, 1, Real::integer(2));
        // Replaces bytes 2 and 3 in place and leaves the position at 4, which loc then reports.
        basic::put_bytes(b, 1, xy);
        basic::let(b, where, basic::loc(1));
        position = files_test::number(b, where);
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(first, "012") << "offsets count from 0";
    EXPECT_FALSE(eof_before);
    EXPECT_EQ(short_read, "6789") << "ten asked, four left";
    EXPECT_TRUE(eof_after_short);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(p.file("BIN.DAT"), "01XY456789") << "a binary file is not cut at its close";
}

TEST(KillAndName, KillDeletesEveryMatchAndNothingElse) {
    FileProgram p;
    for (const char* name : {"A.TMP", "B.TMP", "C.TXT"}) p.write(name, "x");
    std::filesystem::create_directories(p.drive / "SUB");
    for (const char* name : {"SUB/ONE.DAT", "SUB/TWO.TXT"}) p.write(name, "y");
    std::filesystem::create_directories(p.drive / "SUB" / "INNER");
    // The pattern is in lower case and the files are in upper case, so matching must not depend on
    // case.
    const String tmp = p.text("*.tmp"), sub = p.text("SUB\\"), none = p.text("*.XYZ"), empty = p.text("");
    int no_match = -1, nothing = -1;
    const int error = p.run([&](basic::Basic& b) {
        basic::kill(b, tmp);
        // Takes both files in SUB whatever their extension, but must spare the directory INNER.
        basic::kill(b, sub);
        no_match = p.trap(b, [&] { basic::kill(b, none); });
        nothing = p.trap(b, [&] { basic::kill(b, empty); });
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(no_match, 53);
    EXPECT_EQ(nothing, 5);
    EXPECT_EQ(p.file("A.TMP"), "(missing)");
    EXPECT_EQ(p.file("B.TMP"), "(missing)");
    EXPECT_EQ(p.file("C.TXT"), "x");
    EXPECT_EQ(p.file("SUB/ONE.DAT"), "(missing)") << "a name ending in \\ means every file there";
    EXPECT_EQ(p.file("SUB/TWO.TXT"), "(missing)");
    EXPECT_TRUE(std::filesystem::is_directory(p.drive / "SUB" / "INNER")) << "directories are no normal files";
}

TEST(KillAndName, NameRenamesAndRefusesExistingTargetsAndWildcards) {
    FileProgram p;
    p.write("OLD.TXT", "data");
    p.write("TAKEN.TXT", "other");
    const String old_name = p.text("OLD.TXT"), new_name = p.text("NEW.TXT"), taken = p.text("TAKEN.TXT"),
                 wild = p.text("N*.TXT"), missing = p.text("GONE.TXT");
    int exists = -1, wildcard_new = -1, wildcard_old = -1, not_found = -1, depth_after = -1;
    const int error = p.run([&](basic::Basic& b) {
        // The four refused renames come first and must leave OLD.TXT where it is, or the good
        // rename below would have nothing to work on.
        exists = p.trap(b, [&] { basic::name(b, old_name, taken); });
        wildcard_new = p.trap(b, [&] { basic::name(b, old_name, wild); });
        wildcard_old = p.trap(b, [&] { basic::name(b, wild, new_name); });
        not_found = p.trap(b, [&] { basic::name(b, missing, new_name); });
        basic::name(b, old_name, new_name);
        // The string stack grows downwards with four bytes an entry, so base minus pointer,
        // divided by 4, counts the strings left on it. It is taken after the refusals, so a name
        // they left behind would show here.
        depth_after = (b.word(runtime::work_area::string_stack_base) - b.word(runtime::work_area::string_sp)) / 4;
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(exists, 58);
    EXPECT_EQ(wildcard_new, 64);
    EXPECT_EQ(wildcard_old, 64);
    EXPECT_EQ(not_found, 53);
    EXPECT_EQ(depth_after, 0) << "both names popped";
    EXPECT_EQ(p.file("NEW.TXT"), "data");
    EXPECT_EQ(p.file("TAKEN.TXT"), "other");
}
