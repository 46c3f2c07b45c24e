// Runs a fuzz target over the inputs kept in the tree, with no exploration:
// each argument is a file or a folder of files, each file one input. Built by
// g++ with the sanitizers for the test command; exploring is scripts/fuzz.sh.
// A failed check traps or stops in a sanitizer, which ends the run at once:
// each input is named on standard error before it runs, so the last name
// there is the input that did it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The files named, each folder's in name order so that runs repeat.
std::vector<std::string> inputsOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return {};
    if (!S_ISDIR(status.st_mode)) return {path};
    std::vector<std::string> files;
    if (DIR* folder = opendir(path.c_str())) {
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.') files.push_back(path + "/" + entry->d_name);
        closedir(folder);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> found = inputsOf(argv[i]);
        if (found.empty()) {
            fprintf(stderr, "no inputs in %s\n", argv[i]);
            return 1;
        }
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    if (inputs.empty()) {
        fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    for (const std::string& input : inputs) {
        fprintf(stderr, "input %s\n", input.c_str());
        std::ifstream file(input, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        static const uint8_t none = 0;  // an empty input still gets a valid pointer
        (void)LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    }
    printf("%zu inputs, no finding\n", inputs.size());
    return 0;
}
