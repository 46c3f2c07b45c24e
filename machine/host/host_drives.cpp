// DOS drives over host folders. OUTPOST_DRIVE_<L> names drive L:'s root, as
// DOSBox's mount does; each drive keeps its own current directory, and no
// path leaves its drive's root.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "machine/dos_path.hpp"
#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {
namespace {

std::array<std::string, 26> roots;  // host folder of each drive, empty: none
std::array<dospath::Components, 26> currentDirs;
char currentDrive = 'C';

std::string realFolder(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The names in a folder; 0, or the DOS code for why it cannot be listed
// (too many open files, say).
uint16_t namesIn(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        DosFailure failed = failureFromErrno(errno);
        return failed.criticalCode < 0 ? failed.dosCode : 5;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return 0;
}

// The entry of folder that `wanted` names, or empty; 0 or a DOS code.
uint16_t findName(const std::string& folder, const std::string& wanted, std::string& found) {
    std::vector<std::string> names;
    uint16_t error = namesIn(folder, names);
    found = error ? std::string() : dospath::pickName(names, wanted);
    return error;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Walks the first `keep` folders of a resolved path, matching each name
// without regard to case: 0, or 3 when one is missing or not a folder.
uint16_t walkFolders(const dospath::Resolved& where, std::size_t keep, std::string& folder,
                     dospath::Components& names) {
    folder = roots[where.drive - 'A'];
    names.clear();
    for (std::size_t i = 0; i < keep; ++i) {
        std::string found;
        if (uint16_t error = findName(folder, where.components[i], found)) return error;
        if (found.empty() || !isFolder(join(folder, found))) return 3;
        folder = join(folder, found);
        names.push_back(found);
    }
    return 0;
}

dospath::Resolved resolved(const char* dosPath) {
    dospath::Resolved where = dospath::resolve(dosPath, currentDrive, currentDirs);
    if (where.ok && roots[where.drive - 'A'].empty()) where.ok = false;
    return where;
}

}  // namespace

bool setUpDrives(std::string& problem) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char* folder = getenv((std::string("OUTPOST_DRIVE_") + letter).c_str());
        if (folder == nullptr) continue;
        roots[letter - 'A'] = realFolder(folder);
        if (roots[letter - 'A'].empty() || !isFolder(roots[letter - 'A'])) {
            problem = std::string("OUTPOST_DRIVE_") + letter + " is not a folder: " + folder;
            return false;
        }
    }
    bool anySet = false;
    for (const std::string& root : roots) anySet = anySet || !root.empty();
    if (!anySet) roots['C' - 'A'] = "/";

    std::string start = realFolder(".");
    std::size_t longest = 0;
    bool found = false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string& root = roots[letter - 'A'];
        if (root.empty()) continue;
        bool inside = root == "/" || start == root || start.compare(0, root.size() + 1, root + "/") == 0;
        if (inside && (!found || root.size() > longest)) {
            found = true;
            longest = root.size();
            currentDrive = letter;
        }
    }
    if (!found) {
        problem = "the start folder lies on no drive; set OUTPOST_DRIVE_<L> to a folder that holds it";
        return false;
    }
    std::string rest = start.substr(roots[currentDrive - 'A'] == "/" ? 0 : longest);
    dospath::Components& parts = currentDirs[currentDrive - 'A'];
    std::string part;
    for (char c : rest + "/") {
        if (c != '/') {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return true;
}

HostFile locateFile(const char* dosName) {
    HostFile file{3, false, false, false, ""};
    dospath::Resolved where = resolved(dosName);
    if (!where.ok) return file;
    std::string folder;
    dospath::Components names;
    if (where.components.empty()) {  // the root itself
        file = HostFile{0, true, true, false, roots[where.drive - 'A']};
        return file;
    }
    file.error = walkFolders(where, where.components.size() - 1, folder, names);
    const std::string& leaf = where.components.back();
    std::string found;
    if (file.error == 0) file.error = findName(folder, leaf, found);
    if (file.error) return file;
    file.exists = !found.empty();
    file.path = join(folder, file.exists ? found : leaf);
    struct stat info;
    if (file.exists && stat(file.path.c_str(), &info) == 0) {
        file.isFolder = S_ISDIR(info.st_mode);
        file.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    return file;
}

uint16_t changeDirectory(const char* dosPath) {
    dospath::Resolved where = resolved(dosPath);
    if (!where.ok) return 3;
    std::string folder;
    dospath::Components names;
    if (uint16_t error = walkFolders(where, where.components.size(), folder, names)) return error;
    currentDirs[where.drive - 'A'] = names;
    return 0;
}

}  // namespace host

namespace machine {

char currentDrive() { return host::currentDrive; }

void selectDrive(char letter) {
    if (letter >= 'A' && letter <= 'Z' && !host::roots[letter - 'A'].empty()) host::currentDrive = letter;
}

// outpost takes its options the Linux way (host_main.cpp); DOS sees no tail.
CommandTail commandTail() { return CommandTail{nullptr, 0}; }

}  // namespace machine
