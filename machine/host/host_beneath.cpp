// Opens a path beneath a drive's root and never outside it: the kernel checks
// (openat2 with RESOLVE_BENEATH); where it cannot, or where an absolute link
// on the way may still lead inside the drive, a walk one name at a time does.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "machine/host/host.hpp"

namespace host {
namespace {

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

// Each name opened with O_NOFOLLOW from the folder before it, each link read
// and its target walked in its place: ".." at the root and absolute targets
// outside the drive are refused; an absolute target inside goes on from the
// root descriptor, as a relative one would.
int walkBeneath(char drive, const std::string& path, int flags, mode_t mode) {
    int root = rootFolder(drive);
    if (root < 0) return root;
    std::deque<std::string> rest = namesOf(path);
    std::vector<int> folders{root};  // the way down; folders[0] is not ours to close
    auto upTo = [&folders](std::size_t depth) {
        while (folders.size() > depth) {
            sys.close(folders.back());
            folders.pop_back();
        }
    };
    auto release = [&upTo](int result) {
        upTo(1);
        return result;
    };
    // An open's descriptor, or -errno as it failed (read before any close).
    auto opened = [](int fd) { return fd < 0 ? -errno : fd; };
    int links = 0;
    while (!rest.empty()) {
        std::string name = rest.front();
        rest.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            if (folders.size() == 1) return release(-EXDEV);
            upTo(folders.size() - 1);
            continue;
        }
        bool last = rest.empty();
        struct stat info;
        if (sys.fstatat(folders.back(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT && (flags & O_CREAT)) {
                return release(opened(sys.openat(folders.back(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)));
            }
            return release(-errno);
        }
        if (S_ISLNK(info.st_mode) && !(last && (flags & (O_EXCL | O_NOFOLLOW)))) {
            if (++links > mostLinks) return release(-ELOOP);
            char target[PATH_MAX];
            ssize_t length = sys.readlinkat(folders.back(), name.c_str(), target, sizeof target);
            if (length < 0) return release(-errno);
            std::string text(target, static_cast<std::size_t>(length));
            if (text.empty()) return release(-ENOENT);
            if (text[0] == '/') {
                std::string inside;
                if (!underRoot(drive, text, inside)) return release(-EXDEV);
                upTo(1);
                text = inside;
            }
            std::deque<std::string> inPlace = namesOf(text);
            rest.insert(rest.begin(), inPlace.begin(), inPlace.end());
            continue;
        }
        int next = last ? sys.openat(folders.back(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                        : sys.openat(folders.back(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (next < 0) return release(-errno);
        if (last) return release(next);
        folders.push_back(next);
    }
    return release(opened(sys.openat(folders.back(), ".", flags | O_CLOEXEC, mode)));
}

}  // namespace

int openBeneath(char drive, const std::string& path, int flags, mode_t mode) {
    static bool kernelChecks = true;
    int root = rootFolder(drive);
    if (root < 0) return root;
    if (kernelChecks) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        // A rename that races the lookup gives EAGAIN: look again, but not for
        // ever, so a folder renamed without pause cannot hang a caller's run.
        for (int attempt = 0;; ++attempt) {
            int opened = sys.openat2(root, path.c_str(), &how, sizeof how);
            if (opened >= 0) return opened;
            if (errno == EAGAIN && attempt < 64) continue;
            // EXDEV: a way out of the root, or an absolute link that the walk
            // may still find inside the drive.
            if (errno != ENOSYS && errno != EXDEV) return -errno;
            if (errno == ENOSYS) kernelChecks = false;
            break;
        }
    }
    return walkBeneath(drive, path, flags, mode);
}

}  // namespace host
