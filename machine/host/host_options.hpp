// outpost's command line, read before anything else: --help (or /? or /h) and
// --version answer and end, --check asks for the check of the installation
// (the command tail /CHECK of OUTPOST.COM), any other option or operand is a
// usage error.
#pragma once

namespace host {

// Returns when the program should run; otherwise ends the process (0 after
// --help or --version, 1 when standard output cannot be written, 2 after a
// usage error) without opening a file or setting up a drive.
void takeOptions(int argc, char** argv);

}  // namespace host
