// CELLS.COM: the display port's runs of cells on their own, for the scripted
// DOS. Blank runs of one, two and three cells (an odd count takes its last
// cell alone), one that ends a row and goes on into the next, and a run of
// characters, each in an attribute of its own; nothing else is written.
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"

extern "C" void dosProgramMain() {
    (void)machine::displayStart();
    machine::writeCells(2, 10, nullptr, 1, 0x1E);
    machine::writeCells(3, 10, nullptr, 2, 0x2E);
    machine::writeCells(4, 10, nullptr, 3, 0x3E);
    machine::writeCells(5, 77, nullptr, 5, 0x4E);
    machine::writeCells(7, 0, "ABC", 3, 0x5E);
    machine::exitProgram(0);
}
