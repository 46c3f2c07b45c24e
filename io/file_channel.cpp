#include "io/file_channel.hpp"

#include <cstddef>

#include "fail/run_error.hpp"
#include "io/code_generation.hpp"
#include "io/dos_file.hpp"
#include "io/limits.hpp"
#include "io/string_pool.hpp"
#include "machine/machine.hpp"

static_assert(offsetof(Channel, buffer) <= channelEntryFields, "an entry costs what io/limits.hpp counts");

namespace {

Channel* firstChannel;

// The name or path of the one DOS call under way. Kept out of the stack
// frames: a frame past 128 bytes makes every local's address longer in 16-bit
// code. Written before it is read.
OUTPOST_UNZEROED char dosString[longestDosName + 1];

// A name or path as DOS takes it: cut to 255 bytes, zero-terminated.
// Flattened: upperCase in the loop, not a call at every byte.
OUTPOST_FLATTEN void toDosString(TextView from, bool upper, char (&out)[longestDosName + 1]) {
    unsigned length = from.length < longestDosName ? from.length : longestDosName;
    // A full-width count and the choice made once: a 16-bit index and a
    // test of `upper` cost several instructions at every byte.
    if (upper) {
        for (unsigned i = 0; i < length; ++i) out[i] = upperCase(from.bytes[i]);
    } else if (length != 0) {  // an empty view may have no bytes at all, which memcpy does not take
        OUTPOST_COPY_BYTES(out, from.bytes, length);
    }
    out[length] = '\0';
}

// Inline: channelForUse runs it before every read and write of a record.
OUTPOST_ALWAYS_INLINE Channel* findChannel(int16_t number) {
    for (Channel* channel = firstChannel; channel != nullptr; channel = channel->next)
        if (channel->number == number) return channel;
    return nullptr;
}

// Modes A, R and B open an existing file and create a missing one.
FileResult openOrCreate(const char* name, FileAccess access) {
    FileResult opened = dosOpen(name, access);
    if (opened.error == errorFileNotFound) return dosCreate(name);
    return opened;
}

FileResult openForMode(const char* name, char mode) {
    switch (mode) {
        case 'I': return dosOpen(name, FileAccess::read);
        case 'O': return dosCreate(name);
        case 'A': return openOrCreate(name, FileAccess::write);
        default: return openOrCreate(name, FileAccess::readWrite);
    }
}

// Closes and releases every entry; the last close failure, if any.
ErrorNumber closeEveryChannel() {
    ErrorNumber failure = errorNone;
    while (firstChannel != nullptr) {
        Channel* channel = firstChannel;
        firstChannel = channel->next;
        FileResult closed = dosClose(channel->handle);
        if (closed.error != errorNone) failure = closed.error;
        stringPoolGive(channel);
    }
    return failure;
}

}  // namespace

void channelTableReset() { firstChannel = nullptr; }

void openChannel(TextView name, TextView modeText, uint16_t recordLength, int16_t number, Location at) {
    if (modeText.length == 0) runError(errorBadChannel, at);
    char mode = upperCase(modeText.bytes[0]);
    if (mode != 'A' && mode != 'B' && mode != 'I' && mode != 'O' && mode != 'R') runError(errorBadChannel, at);

    toDosString(name, true, dosString);
    if (dosString[0] == '\0') runError(errorEmptyName, at);

    if (mode == 'R' && (recordLength < 1 || recordLength > longestRecordLength)) runError(errorBadRecordLength, at);
    // Input has a stop byte past its block: the readers' byte loops stop
    // there as at any byte that may end a value, with no bound of their own.
    if (mode == 'I') recordLength = readBlockBytes + 1;
    if (mode != 'R' && mode != 'I') recordLength = 1;

    if (findChannel(number) != nullptr) runError(errorChannelOpen, at);

    // Taken before DOS is asked, so a full pool fails before a file is touched.
    void* memory = stringPoolTake(static_cast<uint16_t>(offsetof(Channel, buffer) + recordLength));
    if (memory == nullptr) runError(errorPoolFull, at);
    Channel& channel = *static_cast<Channel*>(memory);
    channel.next = nullptr;
    channel.number = number;
    channel.mode = mode;
    channel.readIndex = 0;
    if (mode == 'I') channel.buffer[readBlockBytes] = endMarker;

    // In the table as soon as DOS holds a handle for it, so that the end of
    // the program closes it even when this step fails: a critical error that
    // DOS ignored leaves the file open.
    FileResult opened = openForMode(dosString, mode);
    if (opened.dosSucceeded) {
        channel.handle = static_cast<uint16_t>(opened.value);
        Channel** tail = &firstChannel;
        while (*tail != nullptr) tail = &(*tail)->next;
        *tail = &channel;
    }
    (void)valueOrFail(opened, at);

    (void)valueOrFail(dosSeek(channel.handle, 0, SeekOrigin::end), at);
    if (mode != 'A') (void)valueOrFail(dosSeek(channel.handle, 0, SeekOrigin::start), at);
    if (mode == 'I') fillReadBuffer(channel, at);
}

uint32_t channelLength(int16_t number, Location at) {
    Channel* channel = findChannel(number);
    if (channel == nullptr) runError(errorBadChannel, at);
    uint32_t position = valueOrFail(dosSeek(channel->handle, 0, SeekOrigin::current), at);
    uint32_t length = valueOrFail(dosSeek(channel->handle, 0, SeekOrigin::end), at);
    (void)valueOrFail(dosSeek(channel->handle, static_cast<int32_t>(position), SeekOrigin::start), at);
    return length;
}

void closeAll(Location at) {
    ErrorNumber failure = closeEveryChannel();
    if (failure != errorNone) runError(failure, at);
}

void releaseAllChannels() { (void)closeEveryChannel(); }

const char* dosNameOf(TextView name) {
    toDosString(name, true, dosString);
    return dosString;
}

void changeDirectory(TextView path, Location at) {
    toDosString(path, false, dosString);
    if (!dosChangeDirectory(dosString)) runError(errorPathNotFound, at);
}

char currentDriveLetter() { return machine::currentDrive(); }

void makeDriveCurrent(char letter, Location at) {
    machine::selectDrive(letter);
    if (machine::currentDrive() != letter) runError(errorPathNotFound, at);
}

Channel& channelForUse(int16_t number, const char* acceptedModes, Location at) {
    Channel* channel = findChannel(number);
    if (channel == nullptr) runError(errorBadChannel, at);
    for (const char* mode = acceptedModes; *mode != '\0'; ++mode)
        if (*mode == channel->mode) return *channel;
    runError(errorBadChannel, at);
}

void seekChannel(int16_t number, uint32_t offset, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    (void)valueOrFail(dosSeek(channel.handle, static_cast<int32_t>(offset), SeekOrigin::start), at);
    channel.readIndex = readBlockBytes;
}

void fillReadBuffer(Channel& channel, Location at) {
    uint32_t delivered = valueOrFail(dosRead(channel.handle, channel.buffer, readBlockBytes), at);
    if (delivered < readBlockBytes) channel.buffer[delivered] = endMarker;
    channel.readIndex = 0;
}
