// The folders beneath the drives' roots as a run has learned them: each one
// read once, its names kept compactly for the rest of the run and matched as
// DOS matches them, each name searched once, and the names the run itself
// creates added. Knows nothing of what the files hold.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {
namespace {

// The entries of a folder that answer to one name, in byte order, and the
// type of the last one listed.
struct Answer {
    std::vector<std::string> names;
    unsigned char type;
};

// A folder's names as a run keeps them once read: for each entry but "." and
// "..", its name's length, its type and the name, packed in blocks that never
// move, so a big folder costs little more than its names and is copied once.
struct Block {
    std::unique_ptr<char[]> bytes;  // blockSize of them, used from the start
    std::size_t size;
};
// answers: what each name asked for so far found, by the name in upper case,
// so that each folder is searched once per name, not once per file opened.
struct Listing {
    std::vector<Block> blocks;
    std::map<std::string, Answer> answers;
    bool throughLink;  // its path has a link (or a name of unknown type) on the way
};

constexpr std::size_t nameOffset = offsetof(dirent64, d_name);
constexpr std::size_t blockSize = 1 << 14;  // a few small folders fit the heap a run starts with

std::map<std::pair<char, std::string>, Listing> listings;

bool sameIgnoringCase(const char* name, std::size_t length, const std::string& wanted) {
    if (length != wanted.size()) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (machine::upperCase(name[i]) != machine::upperCase(wanted[i])) return false;
    return true;
}

std::string upperName(std::string name) {
    for (char& c : name) c = machine::upperCase(c);
    return name;
}

// A name is at most NAME_MAX (255) bytes, so its length takes one byte.
void keep(Listing& listing, const char* name, std::size_t length, unsigned char type) {
    if (listing.blocks.empty() || listing.blocks.back().size + 2 + length > blockSize)
        listing.blocks.push_back(Block{std::unique_ptr<char[]>(new char[blockSize]), 0});
    Block& block = listing.blocks.back();
    char* at = block.bytes.get() + block.size;
    at[0] = static_cast<char>(length);
    at[1] = static_cast<char>(type);
    std::memcpy(at + 2, name, length);
    block.size += 2 + length;
}

// Calls visit(name, length, type) for each entry kept.
template <typename Visit>
void eachEntry(const Listing& listing, Visit visit) {
    for (const Block& block : listing.blocks)
        for (std::size_t at = 0; at < block.size;) {
            const char* entry = block.bytes.get() + at;
            std::size_t length = static_cast<unsigned char>(entry[0]);
            visit(entry + 2, length, static_cast<unsigned char>(entry[1]));
            at += 2 + length;
        }
}

// Keeps the names of getdents64's records in records[0, size).
void keepRecords(Listing& listing, const char* records, std::size_t size) {
    for (std::size_t at = 0; at < size;) {
        dirent64 head;
        std::memcpy(&head, records + at, nameOffset);
        const char* name = records + at + nameOffset;
        std::size_t length = strnlen(name, head.d_reclen - nameOffset);
        bool dots = name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'));
        if (!dots) keep(listing, name, length, head.d_type);
        at += head.d_reclen;
    }
}

// Reads a folder whole; 0, or the DOS code for why it cannot be read (too many
// open files, a way out of the drive ...).
uint16_t readFolder(char drive, const std::string& folder, Listing& listing) {
    static char chunk[1 << 15];  // a big folder in pieces, each kept before the next is read
    int root = folder == "." ? takeRootForReading(drive) : -1;
    int opened = root >= 0 ? root : openBeneath(drive, folder, O_RDONLY | O_DIRECTORY);
    if (opened == -ENOENT) return 3;  // a folder on the way is a dangling link
    if (opened < 0) return dosCodeFromErrno(-opened);
    auto done = [&](uint16_t error) {
        if (opened != root) sys.close(opened);
        return error;
    };
    for (;;) {
        ssize_t got = sys.getdents64(opened, chunk, sizeof chunk);
        if (got < 0) return done(dosCodeFromErrno(errno));
        if (got == 0) return done(0);
        keepRecords(listing, chunk, static_cast<std::size_t>(got));
    }
}

// The entries that answer to wanted, searched for once per name.
const Answer& answerFor(Listing& listing, const std::string& wanted) {
    auto known = listing.answers.find(upperName(wanted));
    if (known != listing.answers.end()) return known->second;
    Answer answer{{}, DT_UNKNOWN};
    eachEntry(listing, [&](const char* name, std::size_t length, unsigned char type) {
        if (!sameIgnoringCase(name, length, wanted)) return;
        answer.names.emplace_back(name, length);
        answer.type = type;
    });
    std::sort(answer.names.begin(), answer.names.end());
    return listing.answers.emplace(upperName(wanted), std::move(answer)).first->second;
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
        // The way was found name by name, so the name's answer is known.
        const Answer& answer = answerFor(known->second, name);
        if (answer.names.size() != 1 || answer.names.front() != name || answer.type != DT_DIR) return true;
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
        Listing listing{{}, {}, throughLink(drive, folder)};
        if (uint16_t error = readFolder(drive, folder, listing)) return error;
        known = listings.emplace(std::make_pair(drive, folder), std::move(listing)).first;
    }
    const Answer& answer = answerFor(known->second, wanted);
    if (answer.names.size() > 1) return refuseAmbiguous(drive, folder, wanted, answer.names);
    entry.type = answer.type;
    entry.found = !answer.names.empty();
    if (entry.found) entry.name = answer.names.front();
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
    keep(made->second, name.data(), name.size(), DT_REG);
    made->second.answers.erase(upperName(name));  // searched again when next asked
}

}  // namespace host
