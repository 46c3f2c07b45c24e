// Counts the DOS calls of a typical launch run on the test machine, beside
// the least number that the run's steps allow: for each file, its open and
// close, one read per 128-byte block read, the length probe's one position
// call, the directory change, and one write per non-empty piece of the script.
#include <cstdio>
#include <string>

#include "tests/fake/boards.hpp"
#include "tests/fake/fake_machine.hpp"

int main() {
    boards::standardBoard(boards::dropFile("38400", "45", 52));
    if (fake::runProgram() != 0) return 1;

    int opens = 0, closes = 0, reads = 0, writes = 0, seeks = 0, directory = 0;
    for (const std::string& call : fake::calls()) {
        opens += call.rfind("open", 0) == 0 || call.rfind("create", 0) == 0;
        closes += call == "close";
        reads += call.rfind("read", 0) == 0;
        writes += call.rfind("write", 0) == 0;
        seeks += call.rfind("seek", 0) == 0;
        directory += call.rfind("chdir", 0) == 0;
    }
    int made = opens + closes + reads + writes + seeks + directory;
    // Bare floor: 4 opens, 4 closes, the reads made (each block read once), one
    // position call for the length, one directory change, the writes made.
    int floor = 4 + 4 + reads + 1 + 1 + writes;
    std::printf("DOS calls of a typical launch run: %d (opens %d, closes %d, reads %d, writes %d, positions %d, chdir %d)\n",
                made, opens, closes, reads, writes, seeks, directory);
    std::printf("least the run's steps allow: %d as the channel rules position each file on opening (2 per open, 3 to measure); %d without those positions\n",
                4 + 4 + reads + 4 * 2 + 3 + 1 + writes, floor);
    return 0;
}
