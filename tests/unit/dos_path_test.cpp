// DOS path rules of the Linux and test machines.
#include <gtest/gtest.h>

#include "machine/dos_path.hpp"

namespace {

TEST(DosPath, ResolvesAgainstEachDrivesCurrentDirectory) {
    std::array<dospath::Components, 26> dirs;
    dirs['C' - 'A'] = {"HALBERD"};
    dirs['D' - 'A'] = {"X", "Y"};
    struct Case {
        const char* path;
        bool ok;
        char drive;
        dospath::Components parts;
    } cases[] = {
        {"OUTPOST.BAT", true, 'C', {"HALBERD", "OUTPOST.BAT"}},
        {"\\A\\B", true, 'C', {"A", "B"}},
        {"/A/./B/", true, 'C', {"A", "B"}},
        {"..\\HALBERD2", true, 'C', {"HALBERD2"}},
        {"d:Z", true, 'D', {"X", "Y", "Z"}},
        {"D:\\", true, 'D', {}},
        {"D:..\\..", true, 'D', {}},
        {"..\\..", false, 'C', {}},
        {"C:\\..", false, 'C', {}},
        {"", false, 'C', {}},
        {"C:", false, 'C', {}},
        {"1:\\X", false, 'C', {}},
    };
    for (const Case& c : cases) {
        dospath::Resolved got = dospath::resolve(c.path, 'C', dirs);
        EXPECT_EQ(got.ok, c.ok) << c.path;
        if (!c.ok) continue;
        EXPECT_EQ(got.drive, c.drive) << c.path;
        EXPECT_EQ(got.components, c.parts) << c.path;
    }
}

}  // namespace

// Blanks in names as DOS takes them. Tried with NAMES.COM (tests/dosbox/
// name_probe.cpp: change directory and open for reading, by int 21h) in
// DOSBox 0.74 on a folder mount and in FreeDOS's kernel on a FAT16 disk,
// with C:\HALBERD\DOOR.SYS and C:\HALBERD2 there:
//   "C:\HALBERD2  ", "DOOR.SYS  ", "DOOR  .SYS", "DOOR .SYS", "DOOR  .SYS  ",
//   "C:\HALBERD  \DOOR.SYS", "HALBERD2 "    both find the name
//   "  C:\HALBERD2"                         both fail (DOSBox 2, FreeDOS 3)
//   "DOOR.S Y", "DOOR.SYS. "                both fail (2)
//   "HAL BERD", "DO OR.SYS", "DOOR. SYS"    DOSBox drops every blank and finds
//                                           them; FreeDOS fails (3, 2, 2)
//   "C:\HALBERD\  \DOOR.SYS", "..  ", ".  ", "C:\HALBERD2\  ", "C:  "
//                                           DOSBox finds them, FreeDOS fails
// A batch line "CD C:\HALBERD2  " makes C:\HALBERD2 current in both.
// Kept here what both do: the blanks at the end of a name and of its
// extension count for nothing; every other blank stays part of the name, so
// that such a name is looked up as it stands and, as on FreeDOS, not found.
TEST(DosPath, TrailingBlanksOfANameAndOfItsExtensionCountForNothing) {
    std::array<dospath::Components, 26> dirs;
    dirs['C' - 'A'] = {"HALBERD"};
    struct Case {
        const char* path;
        bool ok;
        dospath::Components parts;
    } cases[] = {
        {"C:\\HALBERD2  ", true, {"HALBERD2"}},
        {"DOOR.SYS  ", true, {"HALBERD", "DOOR.SYS"}},
        {"DOOR  .SYS", true, {"HALBERD", "DOOR.SYS"}},
        {"C:\\HALBERD \\DOOR  .SYS  ", true, {"HALBERD", "DOOR.SYS"}},
        {"HALBERD2 \\", true, {"HALBERD", "HALBERD2"}},
        {"  C:\\HALBERD2", true, {"HALBERD", "  C:", "HALBERD2"}},  // a leading blank stays
        {"HAL BERD", true, {"HALBERD", "HAL BERD"}},
        {"DOOR. SYS", true, {"HALBERD", "DOOR. SY"}},  // the blank is the extension's first byte
        {"HALBERD  XYZ", true, {"HALBERD", "HALBERD"}},  // cut to eight, then its blanks dropped
        {"DOOR    X.SYS", true, {"HALBERD", "DOOR.SYS"}},
        {"DOOR.SYS. ", true, {"HALBERD", "DOOR.SYS."}},
        {"\\HALBERD\\  \\DOOR.SYS", true, {"HALBERD", "  ", "DOOR.SYS"}},  // found by no name
        {"..  \\X", true, {"HALBERD", "..  ", "X"}},
        {"C:  ", true, {"HALBERD", "  "}},
    };
    for (const Case& c : cases) {
        dospath::Resolved got = dospath::resolve(c.path, 'C', dirs);
        EXPECT_EQ(got.ok, c.ok) << c.path;
        EXPECT_EQ(got.components, c.parts) << c.path;
    }
}
