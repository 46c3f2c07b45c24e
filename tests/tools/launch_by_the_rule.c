/* The launch run done as cheaply as outpost's own rule for names allows, for
 * make bench to measure outpost against. Every path component is matched
 * without regard to case, and a name that two entries answer to is refused
 * (status 75 for a file, 76 for a folder). Each folder is listed once with
 * getdents64 into one buffer and its names compared in place: a folder on the
 * way (the drive's root) is kept whole, as the board folder's name is wanted
 * from it only after the config is read; the main folder is scanned once for
 * OUTPOST.CFG and DOOR.SYS together, the board folder once for OUTPOST.BAT.
 * The files are then judged, opened, read and written with outpost's own
 * calls: a look-up the kernel keeps beneath the drive's root (openat2), the
 * entry's type judged through O_PATH and the file opened again through
 * /proc, the same seeks, 128-byte reads and one write for each piece of the
 * script; where the kernel refuses an absolute link, the path walked name by
 * name as outpost walks it. The main and the board folder lie in the root,
 * as make bench lays them out. Drive C: is $OUTPOST_DRIVE_C (its real path),
 * as for outpost.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { fileRefused = 75, folderRefused = 76, pathSize = 512 };

static int root;
static char chunk[1 << 15]; /* a listing read in pieces of this size */

/* A wanted name (upper case) and what the folder held for it. */
struct wanted {
    const char* name;
    int count;
    unsigned char type;
    char found[256];
};

static int same(const char* entry, const char* wanted) {
    for (; *entry && *wanted; ++entry, ++wanted) {
        char c = *entry >= 'a' && *entry <= 'z' ? (char)(*entry - 'a' + 'A') : *entry;
        if (c != *wanted) return 0;
    }
    return *entry == *wanted;
}

/* Compares each record of records[0, size) with every wanted name. */
static void compare(const char* records, size_t size, struct wanted* names, int count) {
    for (size_t at = 0; at < size;) {
        const struct dirent64* record = (const struct dirent64*)(records + at);
        for (int i = 0; i < count; ++i)
            if (same(record->d_name, names[i].name) && names[i].count++ == 0) {
                names[i].type = record->d_type;
                strcpy(names[i].found, record->d_name);
            }
        at += record->d_reclen;
    }
}

static const char* drive;

/* The path walked one name at a time from the root, as outpost walks it
 * where the kernel refuses an absolute link (EXDEV): each name looked at
 * without following it, a link read and its target walked in its place, an
 * absolute target beneath the drive's root from the root, ".." above the
 * root and any other way out refused. */
static int walk(const char* path, int flags, mode_t mode) {
    enum { deepest = 64, mostLinks = 40 };
    int folders[deepest] = {root}, depth = 1, links = 0, result = -1;
    char rest[4096], target[4096];
    snprintf(rest, sizeof rest, "%s", path);
    for (;;) {
        char* name = rest;
        while (*name == '/') ++name;
        if (!*name) {
            result = openat(folders[depth - 1], ".", flags | O_CLOEXEC, mode);
            break;
        }
        char* end = strchr(name, '/');
        int last = end == NULL;
        if (end) *end = 0;
        char* after = end ? end + 1 : name + strlen(name);
        struct stat info;
        if (strcmp(name, ".") == 0) {
        } else if (strcmp(name, "..") == 0) {
            if (depth == 1) break;
            close(folders[--depth]);
        } else if (fstatat(folders[depth - 1], name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && (flags & O_CREAT)) result = openat(folders[depth - 1], name, flags | O_NOFOLLOW | O_CLOEXEC, mode);
            break;
        } else if (S_ISLNK(info.st_mode) && !(last && (flags & (O_EXCL | O_NOFOLLOW)))) {
            ssize_t length = readlinkat(folders[depth - 1], name, target, sizeof target - 1);
            if (length <= 0 || ++links > mostLinks) break;
            target[length] = 0;
            const char* inside = target;
            if (target[0] == '/') {
                size_t rootLength = strlen(drive);
                if (strncmp(target, drive, rootLength) != 0 || (target[rootLength] && target[rootLength] != '/')) break;
                inside = target + rootLength;
                while (depth > 1) close(folders[--depth]);
            }
            char joined[sizeof rest];
            snprintf(joined, sizeof joined, "%s%s%s", inside, *after ? "/" : "", after);
            snprintf(rest, sizeof rest, "%s", joined);
            continue;
        } else if (last) {
            result = openat(folders[depth - 1], name, flags | O_NOFOLLOW | O_CLOEXEC, mode);
            break;
        } else {
            int next = openat(folders[depth - 1], name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 || depth == deepest) break;
            folders[depth++] = next;
        }
        memmove(rest, after, strlen(after) + 1);
    }
    while (depth > 1) close(folders[--depth]);
    return result;
}

/* A path opened beneath the root: the kernel keeps it there; where it cannot
 * tell an absolute link inside the drive from one outside, the walk does. */
static int beneath(const char* path, int flags, mode_t mode) {
    struct open_how how = {.flags = (unsigned long long)(flags | O_CLOEXEC),
                           .mode = (flags & O_CREAT) ? mode : 0,
                           .resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS};
    int opened = (int)syscall(SYS_openat2, root, path, &how, sizeof how);
    return opened < 0 && errno == EXDEV ? walk(path, flags, mode) : opened;
}

static int listFolder(const char* path) {
    return strcmp(path, ".") == 0 ? dup(root) : beneath(path, O_RDONLY | O_DIRECTORY, 0);
}

/* The folder at path (in the names found), read whole and kept. */
static char* kept;
static size_t keptSize;

static void keepRoot(void) {
    int folder = listFolder(".");
    if (folder < 0) exit(folderRefused);
    size_t room = sizeof chunk;
    kept = malloc(room);
    for (;;) {
        if (room - keptSize < sizeof chunk) kept = realloc(kept, room *= 2);
        ssize_t got = getdents64(folder, kept + keptSize, room - keptSize);
        if (got < 0) exit(folderRefused);
        if (got == 0) break;
        keptSize += (size_t)got;
    }
    close(folder);
}

/* Scans a folder once, in pieces, for names that are all known beforehand. */
static void scanFolder(const char* path, struct wanted* names, int count) {
    int folder = listFolder(path);
    if (folder < 0) exit(folderRefused);
    for (;;) {
        ssize_t got = getdents64(folder, chunk, sizeof chunk);
        if (got < 0) exit(folderRefused);
        if (got == 0) break;
        compare(chunk, (size_t)got, names, count);
    }
    close(folder);
    for (int i = 0; i < count; ++i)
        if (names[i].count > 1) exit(fileRefused);
}

static void upper(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

/* A folder of the root, by a DOS path of one folder (C:\NAME or NAME), in
 * the name the root holds it by. */
static void folderOfRoot(const char* dosPath, char* path) {
    char name[256];
    const char* start = strrchr(dosPath, '\\');
    snprintf(name, sizeof name, "%s", start ? start + 1 : dosPath);
    upper(name);
    struct wanted folder = {name, 0, 0, ""};
    compare(kept, keptSize, &folder, 1);
    if (folder.count != 1) exit(folderRefused);
    if (folder.type != DT_DIR) {  /* a link or an unknown type: the kernel judges */
        int opened = beneath(folder.found, O_PATH | O_DIRECTORY, 0);
        if (opened < 0) exit(folderRefused);
        close(opened);
    }
    strcpy(path, folder.found);
}

/* A regular file judged through O_PATH, then opened through /proc. */
static int openFile(const char* path, int flags, int writing) {
    int probe = beneath(path, O_PATH, 0);
    struct stat info;
    if (probe < 0 || fstat(probe, &info) != 0 || !S_ISREG(info.st_mode)) exit(fileRefused);
    if (writing && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) exit(fileRefused);
    char proc[32];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", probe);
    int file = open(proc, flags | O_NOCTTY | O_CLOEXEC);
    close(probe);
    if (file < 0) exit(fileRefused);
    return file;
}

static void joinPath(char* path, const char* folder, const char* name) {
    snprintf(path, pathSize, "%s%s%s", strcmp(folder, ".") == 0 ? "" : folder, strcmp(folder, ".") == 0 ? "" : "/",
             name);
}

static int linesIn(const char* text) {
    int count = 0;
    for (const char* at = text; (at = strstr(at, "\r\n")) != NULL; at += 2) ++count;
    return count;
}

/* The file's first lines (all of it when lines is 0), read 128 bytes at a
 * time as outpost reads. */
static void readLines(const char* path, int lines, char* text, size_t size) {
    int file = openFile(path, O_RDONLY, 0);
    lseek(file, 0, SEEK_END);
    lseek(file, 0, SEEK_SET);
    size_t got = 0;
    ssize_t piece;
    text[0] = 0;
    while ((lines == 0 || linesIn(text) < lines) && got + 128 < size && (piece = read(file, text + got, 128)) > 0) {
        got += (size_t)piece;
        text[got] = 0;
    }
    close(file);
}

static const char* line(char* text, int number) {
    char* at = text;
    for (int i = 1; i < number && at; ++i) {
        at = strstr(at, "\r\n");
        if (at) at += 2;
    }
    if (!at) exit(fileRefused);
    static char copies[8][256];
    static int next;
    char* copy = copies[next++ % 8];
    size_t length = strcspn(at, "\r\n");
    snprintf(copy, sizeof copies[0], "%.*s", (int)length, at);
    return copy;
}

static void put(int file, const char* text) {
    size_t length = strlen(text);
    if (write(file, text, length) != (ssize_t)length) exit(fileRefused);
}

int main(void) {
    drive = getenv("OUTPOST_DRIVE_C");
    if (!drive) drive = "/";
    char start[pathSize];
    if (!getcwd(start, sizeof start)) return folderRefused;
    size_t rootLength = strcmp(drive, "/") == 0 ? 0 : strlen(drive);
    if (strncmp(start, drive, rootLength) != 0 || start[rootLength] != '/') return folderRefused;
    root = open(drive, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return folderRefused;
    keepRoot();

    char mainFolder[pathSize], config[pathSize], drop[pathSize], text[4096];
    folderOfRoot(start + rootLength + 1, mainFolder);
    struct wanted inMain[2] = {{"OUTPOST.CFG", 0, 0, ""}, {"DOOR.SYS", 0, 0, ""}};
    scanFolder(mainFolder, inMain, 2);
    if (inMain[0].count == 0 || inMain[1].count == 0) return fileRefused;
    joinPath(config, mainFolder, inMain[0].found);
    joinPath(drop, mainFolder, inMain[1].found);

    /* The config opened for writing first, to know it may be rewritten. */
    int check = openFile(config, O_RDWR, 1);
    off_t end = lseek(check, 0, SEEK_END);
    lseek(check, 0, SEEK_SET);
    lseek(check, 0, SEEK_CUR);
    lseek(check, end, SEEK_SET);
    lseek(check, 0, SEEK_SET);
    close(check);
    readLines(config, 0, text, sizeof text);
    const char *mainBoard = line(text, 1), *board = line(text, 2), *back = line(text, 3);
    readLines(drop, 19, text, sizeof text);
    const char *speed = line(text, 2), *minutes = line(text, 19);

    char boardFolder[pathSize], scriptPath[pathSize];
    folderOfRoot(board, boardFolder);
    struct wanted script = {"OUTPOST.BAT", 0, 0, ""};
    scanFolder(boardFolder, &script, 1);
    joinPath(scriptPath, boardFolder, script.count ? script.found : script.name);
    int out = script.count ? openFile(scriptPath, O_RDWR | O_TRUNC, 1)
                           : beneath(scriptPath, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (out < 0) return fileRefused;
    lseek(out, 0, SEEK_END);
    lseek(out, 0, SEEK_SET);
    char cdMain[300];
    snprintf(cdMain, sizeof cdMain, "CD %s", mainBoard);
    const char* pieces[] = {"ECHO OFF", "\r\n", "cd ", board, "\r\n", "if exist door.bat del door.bat", "\r\n",
                            "if exist event.bat del event.bat", "\r\n", "if exist endbbs del endbbs", "\r\n",
                            "CD ", board, "\r\n", "BBS /V /F", speed, " /T", minutes, "\r\n",
                            "if exist door.bat door", "\r\n", "if exist event.bat event", "\r\n",
                            "if exist endbbs goto end", "\r\n", "outpost", "\r\n", ":end", "\r\n",
                            cdMain, "\r\n", back, "\r\n"};
    for (size_t i = 0; i < sizeof pieces / sizeof pieces[0]; ++i) put(out, pieces[i]);
    return close(out) == 0 ? 0 : fileRefused;
}
