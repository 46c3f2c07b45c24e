// DOS drives over host folders. OUTPOST_DRIVE_<L> names drive L:'s root, as
// DOSBox's mount does; each drive keeps its own current directory, and no
// path, link or "..", leaves its drive's root.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "machine/dos_path.hpp"
#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {
namespace {

std::array<std::string, 26> roots;  // host folder of each drive, empty: none
std::array<int, 26> rootFolders;    // its descriptor, opened at first use; -1: not yet
std::array<dospath::Components, 26> currentDirs;
char currentDrive = 'C';

std::string realFolder(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// Links followed on one path before it counts as a loop, as Linux's own limit.
constexpr int mostLinks = 40;

std::deque<std::string> namesOf(const std::string& path) {
    std::deque<std::string> names;
    std::string name;
    for (char c : path + "/") {
        if (c != '/') {
            name += c;
        } else if (!name.empty()) {
            names.push_back(name);
            name.clear();
        }
    }
    return names;
}

// openBeneath for kernels without openat2: each name opened with O_NOFOLLOW
// from the folder before it, each link read and its target walked in its
// place, so that ".." at the root and absolute targets are seen and refused.
int walkBeneath(int root, const std::string& path, int flags, mode_t mode) {
    std::deque<std::string> rest = namesOf(path);
    std::vector<int> folders{root};  // the way down; folders[0] is not ours to close
    auto release = [&folders](int result) {
        for (std::size_t i = 1; i < folders.size(); ++i) close(folders[i]);
        return result;
    };
    if (rest.empty()) return release(openat(root, ".", flags | O_CLOEXEC, mode));
    int links = 0;
    while (!rest.empty()) {
        std::string name = rest.front();
        rest.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            if (folders.size() == 1) return release(-EXDEV);
            close(folders.back());
            folders.pop_back();
            continue;
        }
        bool last = rest.empty();
        struct stat info;
        if (fstatat(folders.back(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT && (flags & O_CREAT)) {
                return release(openat(folders.back(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
            }
            return release(-errno);
        }
        if (S_ISLNK(info.st_mode) && !(last && (flags & (O_EXCL | O_NOFOLLOW)))) {
            if (++links > mostLinks) return release(-ELOOP);
            char target[PATH_MAX];
            ssize_t length = readlinkat(folders.back(), name.c_str(), target, sizeof target);
            if (length < 0) return release(-errno);
            if (length == 0 || target[0] == '/') return release(-EXDEV);
            std::deque<std::string> inPlace = namesOf(std::string(target, static_cast<std::size_t>(length)));
            rest.insert(rest.begin(), inPlace.begin(), inPlace.end());
            if (rest.empty()) return release(openat(folders.back(), ".", flags | O_CLOEXEC, mode));
            continue;
        }
        int opened = last ? openat(folders.back(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                          : openat(folders.back(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened < 0) return release(-errno);
        if (last) return release(opened);
        folders.push_back(opened);
    }
    return release(openat(folders.back(), ".", flags | O_CLOEXEC, mode));
}

// The descriptor of a drive's root folder, or -errno.
int rootFolder(char drive) {
    int& folder = rootFolders[drive - 'A'];
    if (folder < 0) {
        folder = open(roots[drive - 'A'].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return -errno;
    }
    return folder;
}

// The names in a folder beneath a root; 0, or the DOS code for why it cannot
// be listed (too many open files, a way out of the drive ...).
uint16_t namesIn(int root, const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    int opened = openBeneath(root, folder, O_RDONLY | O_DIRECTORY);
    if (opened == -ENOENT) return 3;  // a folder on the way is a dangling link
    if (opened < 0) return dosCodeFromErrno(-opened);
    DIR* dir = fdopendir(opened);
    if (dir == nullptr) {
        int error = errno;
        close(opened);
        return dosCodeFromErrno(error);
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return 0;
}

// Two or more entries answer to one DOS name: choosing one could take a stale
// file for the live one, so the run is refused and the sysop told which.
uint16_t refuseAmbiguous(char drive, const std::string& folder, const std::string& wanted,
                         const std::vector<std::string>& found) {
    std::string where = folder == "." ? roots[drive - 'A'] : join(roots[drive - 'A'], folder);
    std::string list;
    for (std::size_t i = 0; i < found.size(); ++i)
        list += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
    std::string count = found.size() == 2 ? "two" : std::to_string(found.size());
    fprintf(stderr, "outpost: %s files answer to %s in %s: %s; remove all but one\n", count.c_str(),
            wanted.c_str(), where.c_str(), list.c_str());
    return 5;
}

// The entry of folder that `wanted` names, or empty; 0 or a DOS code.
uint16_t findName(char drive, const std::string& folder, const std::string& wanted, std::string& found) {
    found.clear();
    int root = rootFolder(drive);
    if (root < 0) return dosCodeFromErrno(-root);
    std::vector<std::string> names;
    if (uint16_t error = namesIn(root, folder, names)) return error;
    std::vector<std::string> answering = dospath::namesAnswering(names, wanted);
    if (answering.size() > 1) return refuseAmbiguous(drive, folder, wanted, answering);
    if (!answering.empty()) found = answering.front();
    return 0;
}

// Walks the first `keep` folders of a resolved path, matching each name
// without regard to case: 0, or 3 when one is missing or not a folder.
uint16_t walkFolders(const dospath::Resolved& where, std::size_t keep, std::string& folder,
                     dospath::Components& names) {
    folder = ".";
    names.clear();
    for (std::size_t i = 0; i < keep; ++i) {
        std::string found;
        if (uint16_t error = findName(where.drive, folder, where.components[i], found)) return error;
        if (found.empty()) return 3;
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

int openBeneath(int root, const std::string& path, int flags, mode_t mode) {
    static bool kernelChecks = true;
    if (kernelChecks) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        // A rename that races the lookup gives EAGAIN: look again, but not for
        // ever, so a folder renamed without pause cannot hang a caller's run.
        for (int attempt = 0;; ++attempt) {
            long opened = syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
            if (opened >= 0) return static_cast<int>(opened);
            if (errno == EAGAIN && attempt < 64) continue;
            if (errno != ENOSYS) return -errno;
            kernelChecks = false;
            break;
        }
    }
    return walkBeneath(root, path, flags, mode);
}

bool setUpDrives(std::string& problem) {
    rootFolders.fill(-1);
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
    for (const std::string& part : namesOf(rest)) currentDirs[currentDrive - 'A'].push_back(part);
    return true;
}

HostFile locateFile(const char* dosName) {
    HostFile file{3, false, -1, ""};
    dospath::Resolved where = resolved(dosName);
    if (!where.ok) return file;
    int root = rootFolder(where.drive);
    if (root < 0) {
        file.error = dosCodeFromErrno(-root);
        return file;
    }
    file.root = root;
    if (where.components.empty()) {  // the root itself
        file = HostFile{0, true, root, "."};
        return file;
    }
    std::string folder;
    dospath::Components names;
    file.error = walkFolders(where, where.components.size() - 1, folder, names);
    const std::string& leaf = where.components.back();
    std::string found;
    if (file.error == 0) file.error = findName(where.drive, folder, leaf, found);
    if (file.error) return file;
    file.exists = !found.empty();
    file.path = join(folder, file.exists ? found : leaf);
    return file;
}

uint16_t changeDirectory(const char* dosPath) {
    dospath::Resolved where = resolved(dosPath);
    if (!where.ok) return 3;
    std::string folder;
    dospath::Components names;
    if (uint16_t error = walkFolders(where, where.components.size(), folder, names)) return error;
    int root = rootFolder(where.drive);
    int opened = openBeneath(root, folder, O_PATH | O_DIRECTORY);
    if (opened == -ENOENT) return 3;  // a dangling link
    if (opened < 0) return dosCodeFromErrno(-opened);
    close(opened);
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
