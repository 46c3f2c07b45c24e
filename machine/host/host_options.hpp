// outpost's command line, read before anything else: --help and --version
// answer and end, any other option is a usage error; the rest is ignored, as
// OUTPOST.COM ignores its command tail.
#pragma once

namespace host {

// Returns when the program should run; otherwise ends the process (0 after
// --help or --version, 1 when standard output cannot be written, 2 after a
// usage error) without opening a file or setting up a drive.
void takeOptions(int argc, char** argv);

}  // namespace host
