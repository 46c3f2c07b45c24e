// Turns SCRDUMP.COM's SCREEN.DAT into text for the test scripts:
//   columns W / cursor ROW COLUMN / shape XXXX / attributes-not-07 N
// then the 25 rows, each between bars, characters as stored, then the 25
// rows of attributes, "." for 07h and "x" for any other.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (dump.size() < 5) return 1;
    int columns = static_cast<unsigned char>(dump[0]);
    if (dump.size() != 5u + 25u * columns * 2u) return 1;
    int notSeven = 0;
    std::string rows, attributes;
    for (int row = 0; row < 25; ++row) {
        rows += '|';
        attributes += "attr|";
        for (int column = 0; column < columns; ++column) {
            std::size_t at = 5u + (row * columns + column) * 2u;
            rows += dump[at];
            notSeven += dump[at + 1] != 0x07;
            attributes += dump[at + 1] == 0x07 ? '.' : 'x';
        }
        rows += "|\n";
        attributes += "|\n";
    }
    rows += attributes;
    printf("columns %d\ncursor %d %d\nshape %02x%02x\nattributes-not-07 %d\n%s", columns,
           static_cast<unsigned char>(dump[1]), static_cast<unsigned char>(dump[2]),
           static_cast<unsigned char>(dump[4]), static_cast<unsigned char>(dump[3]), notSeven, rows.c_str());
    return 0;
}
