// The Linux machine's screen alone, without the core and without a terminal:
// cells outside the 25 x 80 screen are never stored and read as a blank, and
// the cells beside them keep what was written there. The core never asks for
// such a cell, so only a test of the port itself can see these bounds.
#include <gtest/gtest.h>

#include "machine/machine.hpp"

namespace {

constexpr uint16_t blank = 0x0720;  // a blank in attribute 07h

TEST(HostScreen, CellsOutsideTheScreenAreNeverStoredAndReadAsBlanks) {
    machine::DisplayStart start = machine::displayStart();  // standard output is no terminal here
    ASSERT_EQ(80, start.modeColumns);
    machine::writeCell(0, 79, 'X', 0x07);
    machine::writeCell(1, 0, 'Q', 0x07);
    machine::writeCell(24, 79, 'Z', 0x07);
    EXPECT_EQ(0x0758, machine::readCell(0, 79));
    EXPECT_EQ(0x0751, machine::readCell(1, 0));
    EXPECT_EQ(0x075A, machine::readCell(24, 79));

    // Past the last column is no cell of the next row, past the last row none at all.
    EXPECT_EQ(blank, machine::readCell(0, 80));
    EXPECT_EQ(blank, machine::readCell(25, 0));
    EXPECT_EQ(blank, machine::readCell(24, 80));
    machine::writeCell(0, 80, 'Y', 0x07);
    machine::writeCell(25, 0, 'Y', 0x07);
    machine::writeCell(24, 80, 'Y', 0x07);
    EXPECT_EQ(0x0751, machine::readCell(1, 0));
    EXPECT_EQ(0x0758, machine::readCell(0, 79));
    EXPECT_EQ(0x075A, machine::readCell(24, 79));
    EXPECT_EQ(blank, machine::readCell(0, 80));
}

}  // namespace
