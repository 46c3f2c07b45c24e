// DOS drives over host folders. OUTPOST_DRIVE_<L> names drive L:'s root, as
// DOSBox's mount does; each drive keeps its own current directory, and no
// path, link or "..", leaves its drive's root.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "machine/dos_path.hpp"
#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {
namespace {

struct Drive {
    std::string path;   // the root's real path; empty: no such drive
    std::string given;  // as OUTPOST_DRIVE_<L> spells it, when absolute
    int folder = -1;    // the root's descriptor, open for the whole run
    bool unread = false;  // opened for reading, and its names not read yet
};

std::array<Drive, 26> drives;
std::array<dospath::Components, 26> currentDirs;
char currentDrive = 'C';

// The drive of a letter A-Z, set up or not.
Drive& driveAt(char letter) { return drives[static_cast<std::size_t>(letter - 'A')]; }

std::string join(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The real path of an open folder: the kernel's name for it, else realpath's.
// A spelling that the start folder's real path begins with is real already.
std::string realPathOf(int folder, const char* spelled, const std::string& start) {
    std::vector<std::string> names = componentsOf(spelled), startNames = componentsOf(start);
    bool plain = spelled[0] == '/' && names.size() <= startNames.size() &&
                 std::equal(names.begin(), names.end(), startNames.begin()) &&
                 std::none_of(names.begin(), names.end(), [](const std::string& name) { return name == "." || name == ".."; });
    if (plain) {
        std::string path;
        for (const std::string& name : names) path += "/" + name;
        return path.empty() ? "/" : path;
    }
    char resolved[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(folder);
    ssize_t length = sys.readlink(link.c_str(), resolved, sizeof resolved - 1);
    if (length > 0 && resolved[0] == '/') return std::string(resolved, static_cast<std::size_t>(length));
    return sys.realpath(spelled, resolved) ? std::string(resolved) : std::string();
}

// A root that cannot be opened now (too many open files) is found by its
// path and opened at first use, where the DOS call reports the failure.
bool openRoot(char letter, const char* folder, const std::string& start, std::string& problem) {
    Drive& drive = driveAt(letter);
    // Open for reading, so that the root's names can be read through it once;
    // a root that may not be read is still a way to the folders beneath it.
    drive.folder = sys.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    drive.unread = drive.folder >= 0;
    if (drive.folder < 0 && errno == EACCES) drive.folder = sys.open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    int why = 0;  // the errno of a call that kept the root's path unknown
    if (drive.folder >= 0) {
        drive.path = realPathOf(drive.folder, folder, start);
        if (drive.path.empty()) why = errno;
    } else {
        char resolved[PATH_MAX];
        struct stat info;
        if (!sys.realpath(folder, resolved) || sys.stat(resolved, &info) != 0) {
            why = errno;
        } else if (S_ISDIR(info.st_mode)) {
            drive.path = resolved;
        }
    }
    if (drive.path.empty()) {
        std::string name = std::string("OUTPOST_DRIVE_") + letter;
        bool notThere = why == 0 || why == ENOENT || why == ENOTDIR;
        problem = notThere ? name + " is not a folder: " + folder
                           : name + " cannot be reached: " + folder + " (" + strerror(why) + ")";
        return false;
    }
    if (folder[0] == '/') drive.given = folder;
    return true;
}

// Walks the first `keep` folders of a resolved path, matching each name
// without regard to case: 0, or 3 when one is missing or not a folder.
// plainFolders: every one was a folder in its listing, no link.
uint16_t walkFolders(const dospath::Resolved& where, std::size_t keep, std::string& folder,
                     dospath::Components& names, bool& plainFolders) {
    folder = ".";
    names.clear();
    plainFolders = true;
    for (std::size_t i = 0; i < keep; ++i) {
        Entry found;
        if (uint16_t error = findEntry(where.drive, folder, where.components[i], found)) return error;
        if (!found.found) return 3;
        plainFolders = plainFolders && found.type == DT_DIR;
        folder = join(folder, found.name);
        names.push_back(found.name);
    }
    return 0;
}

dospath::Resolved resolved(const char* dosPath) {
    dospath::Resolved where = dospath::resolve(dosPath, currentDrive, currentDirs);
    if (where.ok && driveAt(where.drive).path.empty()) where.ok = false;
    return where;
}

}  // namespace

int rootFolder(char drive) {
    int& folder = driveAt(drive).folder;
    if (folder < 0) folder = sys.open(driveAt(drive).path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    return folder < 0 ? -errno : folder;
}
const std::string& rootPath(char drive) { return driveAt(drive).path; }

int takeRootForReading(char drive) {
    Drive& root = driveAt(drive);
    if (!root.unread) return -1;
    root.unread = false;
    return root.folder;
}

bool underRoot(char drive, const std::string& target, std::string& inside) {
    std::vector<std::string> names = componentsOf(target);
    for (const std::string* root : {&driveAt(drive).path, &driveAt(drive).given}) {
        std::vector<std::string> rootNames = componentsOf(*root);
        if (root->empty() || rootNames.size() > names.size()) continue;
        if (!std::equal(rootNames.begin(), rootNames.end(), names.begin())) continue;
        if (std::find(rootNames.begin(), rootNames.end(), "..") != rootNames.end()) continue;
        inside.clear();
        for (std::size_t i = rootNames.size(); i < names.size(); ++i) inside += names[i] + "/";
        return true;
    }
    return false;
}

bool setUpDrives(std::string& problem) {
    char cwd[PATH_MAX];
    if (!sys.getcwd(cwd, sizeof cwd)) {
        problem = std::string("the start folder cannot be known (") + strerror(errno) + ")";
        return false;
    }
    std::string start = cwd;
    bool anySet = false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char* folder = getenv((std::string("OUTPOST_DRIVE_") + letter).c_str());
        if (folder == nullptr) continue;
        anySet = true;
        if (!openRoot(letter, folder, start, problem)) return false;
    }
    if (!anySet && !openRoot('C', "/", start, problem)) return false;

    std::size_t longest = 0;
    bool found = false;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string& root = driveAt(letter).path;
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
    std::string rest = start.substr(driveAt(currentDrive).path == "/" ? 0 : longest);
    currentDirs[static_cast<std::size_t>(currentDrive - 'A')] = componentsOf(rest);
    return true;
}

HostFile locateFile(const char* dosName) {
    HostFile file{3, false, 'C', "", ""};
    dospath::Resolved where = resolved(dosName);
    if (!where.ok) return file;
    file.drive = where.drive;
    if (where.components.empty()) {  // the root itself
        file = HostFile{0, true, where.drive, ".", ""};
        return file;
    }
    std::string folder;
    dospath::Components names;
    bool plainFolders;
    file.error = walkFolders(where, where.components.size() - 1, folder, names, plainFolders);
    const std::string& leaf = where.components.back();
    Entry found;
    if (file.error == 0) file.error = findEntry(where.drive, folder, leaf, found);
    if (file.error) return file;
    file.exists = found.found;
    file.folder = folder;
    file.path = join(folder, file.exists ? found.name : leaf);
    return file;
}

uint16_t changeDirectory(const char* dosPath) {
    dospath::Resolved where = resolved(dosPath);
    if (!where.ok) return 3;
    std::string folder;
    dospath::Components names;
    bool plainFolders;
    if (uint16_t error = walkFolders(where, where.components.size(), folder, names, plainFolders)) return error;
    // Folders the listings showed as folders, no link among them, lie beneath
    // the root as they stand; any other way is the kernel's to judge.
    if (!plainFolders) {
        int opened = openBeneath(where.drive, folder, O_PATH | O_DIRECTORY);
        if (opened == -ENOENT) return 3;  // a dangling link
        if (opened < 0) return dosCodeFromErrno(-opened);
        sys.close(opened);
    }
    currentDirs[static_cast<std::size_t>(where.drive - 'A')] = names;
    return 0;
}

}  // namespace host

namespace machine {

char currentDrive() { return host::currentDrive; }

void selectDrive(char letter) {
    if (letter >= 'A' && letter <= 'Z' && !host::driveAt(letter).path.empty()) host::currentDrive = letter;
}

const char* currentFolder(char letter, uint16_t& errorCode) {
    errorCode = 15;  // a drive no OUTPOST_DRIVE_x maps: DOS's "invalid drive"
    if (letter < 'A' || letter > 'Z' || host::driveAt(letter).path.empty()) return nullptr;
    static std::string folder;
    folder.clear();
    for (const std::string& name : host::currentDirs[static_cast<std::size_t>(letter - 'A')])
        folder += (folder.empty() ? "" : "\\") + name;
    return folder.c_str();
}

}  // namespace machine
