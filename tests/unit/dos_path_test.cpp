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
