// host_name_probe: how outpost on Linux takes names, as NAMES.COM asks DOS
// (tests/dosbox/name_probe.cpp): for each CR LF line of NAMES.TXT in the
// start folder it changes the directory to that name and opens it for
// reading, through the Linux machine's own calls, and writes NAMERES.TXT
// there with the line "name|cd=R|open=R" for each, R being 0 or the DOS
// code, and after cd=0 the folder then current in brackets.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "machine/host/host.hpp"
#include "machine/machine.hpp"

int main() {
    std::string problem;
    if (!host::setUpDrives(problem)) {
        std::cerr << "host_name_probe: " << problem << "\n";
        return 76;
    }
    std::ifstream list("NAMES.TXT", std::ios::binary);
    std::ostringstream results;
    for (std::string name; std::getline(list, name, '\n');) {
        if (!name.empty() && name.back() == '\r') name.pop_back();
        uint16_t code;
        std::string home = std::string("\\") + machine::currentFolder(machine::currentDrive(), code);
        results << name << "|cd=";
        machine::DosResult cd = machine::changeDirectory(name.c_str());
        results << (cd.failed ? cd.errorCode : 0);
        if (!cd.failed) {
            results << "[" << machine::currentFolder(machine::currentDrive(), code) << "]";
            (void)machine::changeDirectory(home.c_str());
        }
        machine::DosResult opened = machine::openFile(name.c_str(), machine::Access::read);
        results << "|open=" << (opened.failed ? opened.errorCode : 0) << "\r\n";
        if (!opened.failed) (void)machine::closeFile(static_cast<uint16_t>(opened.value));
    }
    std::ofstream("NAMERES.TXT", std::ios::binary) << results.str();
    return 0;
}
