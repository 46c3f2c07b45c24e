// The folders beneath the drives' roots as a run has learned them: each one
// read once, its names kept for the rest of the run and matched as DOS
// matches them, and the names the run itself creates added. Knows nothing of
// what the files hold.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "machine/host/host.hpp"

namespace host {
namespace {

// A folder's entries as getdents64 gave them: records of an inode number, an
// offset, the record's length, the type and the name, ended by a NUL.
struct Listing {
    std::vector<char> records;
    bool throughLink;  // its path has a link (or a name of unknown type) on the way
};

constexpr std::size_t nameOffset = offsetof(dirent64, d_name);

std::map<std::pair<char, std::string>, Listing> listings;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringCase(const char* name, std::size_t length, const std::string& wanted) {
    if (length != wanted.size()) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (upper(name[i]) != upper(wanted[i])) return false;
    return true;
}

// Calls visit(name, length, type) for each entry but "." and "..".
template <typename Visit>
void eachEntry(const Listing& listing, Visit visit) {
    const char* at = listing.records.data();
    const char* end = at + listing.records.size();
    while (at < end) {
        dirent64 head;
        std::memcpy(&head, at, nameOffset);
        const char* name = at + nameOffset;
        std::size_t length = strnlen(name, head.d_reclen - nameOffset);
        bool dots = name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'));
        if (!dots) visit(name, length, head.d_type);
        at += head.d_reclen;
    }
}

// Reads a folder whole; 0, or the DOS code for why it cannot be read (too many
// open files, a way out of the drive ...).
uint16_t readFolder(char drive, const std::string& folder, Listing& listing) {
    static char chunk[1 << 18];  // big folders in few calls; in place, no heap growth per read
    int root = folder == "." ? takeRootForReading(drive) : -1;
    int opened = root >= 0 ? root : openBeneath(drive, folder, O_RDONLY | O_DIRECTORY);
    if (opened == -ENOENT) return 3;  // a folder on the way is a dangling link
    if (opened < 0) return dosCodeFromErrno(-opened);
    auto done = [&](uint16_t error) {
        if (opened != root) sys.close(opened);
        if (error) listing.records.clear();
        return error;
    };
    for (;;) {
        ssize_t got = sys.getdents64(opened, chunk, sizeof chunk);
        if (got < 0) return done(dosCodeFromErrno(errno));
        if (got == 0) return done(0);
        listing.records.insert(listing.records.end(), chunk, chunk + got);
    }
}

// Whether a name on the way to folder is a link, or of a type the file system
// did not say: another path may then name the same folder.
bool throughLink(char drive, const std::string& folder) {
    if (folder == ".") return false;
    std::string parent = ".";
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = folder.find('/', start);
        std::string name = folder.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto known = listings.find({drive, parent});
        if (known == listings.end()) return true;
        unsigned char type = DT_UNKNOWN;
        eachEntry(known->second, [&](const char* entry, std::size_t length, unsigned char entryType) {
            if (length == name.size() && std::memcmp(entry, name.data(), length) == 0) type = entryType;
        });
        if (type != DT_DIR) return true;
        if (slash == std::string::npos) return false;
        parent = folder.substr(0, slash);
        start = slash + 1;
    }
}

// Two or more entries answer to one DOS name: choosing one could take a stale
// file for the live one, so the run is refused and the sysop told which.
uint16_t refuseAmbiguous(char drive, const std::string& folder, const std::string& wanted,
                         const std::vector<std::string>& found) {
    std::string where = folder == "." ? rootPath(drive) : rootPath(drive) + "/" + folder;
    std::string list;
    for (std::size_t i = 0; i < found.size(); ++i)
        list += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
    std::string count = found.size() == 2 ? "two" : std::to_string(found.size());
    fprintf(stderr, "outpost: %s files answer to %s in %s: %s; remove all but one\n", count.c_str(),
            wanted.c_str(), where.c_str(), list.c_str());
    return 5;
}

}  // namespace

uint16_t findEntry(char drive, const std::string& folder, const std::string& wanted, Entry& entry) {
    entry = Entry{false, DT_UNKNOWN, ""};
    auto known = listings.find({drive, folder});
    if (known == listings.end()) {
        Listing listing{{}, throughLink(drive, folder)};
        if (uint16_t error = readFolder(drive, folder, listing)) return error;
        known = listings.emplace(std::make_pair(drive, folder), std::move(listing)).first;
    }
    std::vector<std::string> answering;
    eachEntry(known->second, [&](const char* name, std::size_t length, unsigned char type) {
        if (!sameIgnoringCase(name, length, wanted)) return;
        answering.emplace_back(name, length);
        entry.type = type;
    });
    std::sort(answering.begin(), answering.end());
    if (answering.size() > 1) return refuseAmbiguous(drive, folder, wanted, answering);
    entry.found = !answering.empty();
    if (entry.found) entry.name = answering.front();
    return 0;
}

void noteCreated(char drive, const std::string& folder, const std::string& name) {
    auto made = listings.find({drive, folder});
    if (made == listings.end()) return;
    // A listing reached through a link may be this folder under another
    // path: it is read again if asked for, rather than kept stale.
    bool linked = made->second.throughLink;
    for (auto it = listings.begin(); it != listings.end();) {
        bool alias = it != made && (linked || it->second.throughLink);
        it = alias ? listings.erase(it) : std::next(it);
    }
    std::vector<char>& records = made->second.records;
    dirent64 head{};
    std::size_t length = (nameOffset + name.size() + 1 + 7) / 8 * 8;
    head.d_reclen = static_cast<unsigned short>(length);
    head.d_type = DT_REG;
    std::size_t at = records.size();
    records.resize(at + length, '\0');
    std::memcpy(records.data() + at, &head, nameOffset);
    std::memcpy(records.data() + at + nameOffset, name.data(), name.size());
}

}  // namespace host
