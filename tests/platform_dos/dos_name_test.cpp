/*
 * Checks how DOS names and paths are taken apart, without needing a Machine. The first test turns
 * names and patterns into eleven-character fields, eight for the name and three for the extension,
 * padded with spaces, and then matches such fields and looks them up as devices. The second
 * resolves paths against a current directory for each drive into a drive, a list of directory
 * fields and a last name. Both tables also hold input that must be refused.
 */
#include <gtest/gtest.h>

#include "platform/dos/dos_error.hpp"
#include "platform/dos/dos_name.hpp"
#include "platform/dos/dos_path.hpp"

using namespace platform;

TEST(DosName, FieldsPatternsAndDevices) {
    // A null expectation means that the function must return an empty optional. The two columns
    // differ just for the rows with wildcards, which are valid patterns but not valid file names.
    struct Row {
        const char* name;
        const char* field;    // nullptr: not a valid name
        const char* pattern;  // nullptr: not a valid pattern
    };
    const Row rows[] = {
        {"ktrun.run", "KTRUN   RUN", "KTRUN   RUN"},
        {"README", "README     ", "README     "},
        {"A.B", "A       B  ", "A       B  "},
        {"FILE.", "FILE       ", "FILE       "},
        {"12345678.123", "12345678123", "12345678123"},
        {"123456789", nullptr, nullptr},
        {"A.1234", nullptr, nullptr},
        {".TXT", nullptr, nullptr},
        {"A.B.C", nullptr, nullptr},
        {"MY FILE", nullptr, nullptr},
        {"A+B", nullptr, nullptr},
        {"TAB\tX", nullptr, nullptr},
        {"*.*", nullptr, "???????????"},
        {"*.TXT", nullptr, "????????TXT"},
        {"DA?A*.T*", nullptr, "DA?A????T??"},
        {"\xE4RGER.TXT", "\xE4RGER   TXT", "\xE4RGER   TXT"},
    };
    for (const Row& row : rows) {
        const auto field = dos_name_field(row.name);
        const auto pattern = dos_pattern_field(row.name);
        EXPECT_EQ(field.has_value(), row.field != nullptr) << row.name;
        // Both sides are tested before use, so a wrong result is reported by the check above
        // instead of reading an empty optional or a null pointer.
        if (field && row.field) {
            EXPECT_EQ(*field, row.field) << row.name;
        }
        EXPECT_EQ(pattern.has_value(), row.pattern != nullptr) << row.name;
        if (pattern && row.pattern) {
            EXPECT_EQ(*pattern, row.pattern) << row.name;
        }
    }
    EXPECT_EQ(dos_name_from_field("KTRUN   RUN"), "KTRUN.RUN");
    EXPECT_EQ(dos_name_from_field("README     "), "README");
    EXPECT_TRUE(field_matches("????????TXT", "NOTES   TXT"));
    EXPECT_FALSE(field_matches("????????TXT", "NOTES   DOC"));
    EXPECT_TRUE(field_matches("A???????   ", "A          ")) << "? matches the padding";
    EXPECT_EQ(device_name(*dos_name_field("CON.TXT")), DeviceName::console) << "a device whatever the extension";
    EXPECT_EQ(device_name(*dos_name_field("LPT1")), DeviceName::printer);
    EXPECT_EQ(device_name(*dos_name_field("COM1")), DeviceName::other);
    // The whole eight-character part has to equal the device name, so beginning with CON is not
    // enough.
    EXPECT_EQ(device_name(*dos_name_field("CONSOLE")), DeviceName::none);
}

TEST(DosPath, ResolvesAgainstTheCurrentDirectoryAndStaysOnTheDrive) {
    const Drive::Path c_current{"SUB        ", "DEEP       "};
    const Drive::Path root;
    // Drive C is two levels deep and other drives are at the root. The return type is written out
    // so that the lambda hands back a reference and not a copy.
    const auto current = [&](char drive) -> const Drive::Path& { return drive == 'C' ? c_current : root; };
    struct Row {
        const char* text;
        std::uint16_t error;
        char drive;
        std::vector<std::string> directory;
        const char* name;
    };
    const Row rows[] = {
        {"FILE.TXT", 0, 'C', {"SUB        ", "DEEP       "}, "FILE.TXT"},
        {"\\FILE.TXT", 0, 'C', {}, "FILE.TXT"},
        {"a:x", 0, 'A', {}, "x"},
        {"C:..\\X", 0, 'C', {"SUB        "}, "X"},
        {"..\\..\\X", 0, 'C', {}, "X"},
        {"..\\..\\..\\X", dos_error::path_not_found, 0, {}, ""},
        {"C:\\..", dos_error::path_not_found, 0, {}, ""},
        {"A:..", dos_error::path_not_found, 0, {}, ""},
        {"/etc/passwd", 0, 'C', {"ETC        "}, "passwd"},
        {"\\SUB\\", 0, 'C', {"SUB        "}, ""},
        {"\\SUB\\.\\DEEP\\..", 0, 'C', {"SUB        "}, ""},
        {"A\\\\B", dos_error::path_not_found, 0, {}, ""},
        {"1:X", dos_error::path_not_found, 0, {}, ""},
        {"BAD NAME\\X", dos_error::path_not_found, 0, {}, ""},
    };
    // From \SUB\DEEP two parent steps reach the root, and a third is an error. Directories come
    // back as padded upper-case fields, but the last part keeps its spelling, as passwd shows. A
    // path ending in a separator or in .. leaves that part empty.
    for (const Row& row : rows) {
        const auto parsed = parse_dos_name(row.text, 'C', current);
        EXPECT_EQ(parsed.error, row.error) << row.text;
        if (parsed.error || row.error) continue;
        EXPECT_EQ(parsed.value.drive, row.drive) << row.text;
        EXPECT_EQ(parsed.value.directory, row.directory) << row.text;
        EXPECT_EQ(parsed.value.name, row.name) << row.text;
    }
}
