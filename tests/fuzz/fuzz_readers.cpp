// libFuzzer target for readField or readLine (chosen at build time): any file
// content is read to its end; every value is at most 255 bytes, and the only
// way the reading ends is error 62 with every channel closed.
#include <cstdint>
#include <string>

#include "app/program_end.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"
#include "tests/fake/fake_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::reset();
    fake::putFile("C:\\IN.TXT", std::string(reinterpret_cast<const char*>(data), size));
    int status = -1;
    try {
        startProgram();
        openChannel(text("IN.TXT"), text("i"), 128, 1, 1);
        for (size_t reads = 0; reads <= size + 1; ++reads) {
            StringValue value = OUTPOST_FUZZ_READER(1, 2);
            if (value.length() > 255) __builtin_trap();
        }
        __builtin_trap();  // more values than bytes: the reader does not advance
    } catch (const fake::Exit& exit) {
        status = exit.status;
    }
    if (status != 62 || fake::openHandles() != 0) __builtin_trap();
    return 0;
}
