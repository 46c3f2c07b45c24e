// Both readers gather a run in one tight loop over the channel's 128-byte
// buffer, which stops only at a byte that may end the run. Each byte is looked
// at where a reader of one byte at a time would look at it, so every block is
// read in the same step; the end of data (the file's end or a 1Ah) is never passed.
#include "io/text_record.hpp"

#include "fail/run_error.hpp"
#include "io/code_generation.hpp"
#include "io/dos_file.hpp"
#include "io/file_channel.hpp"
#include "io/limits.hpp"

namespace {

constexpr int endOfData = -1;
constexpr int valueFull = -2;  // the 255th byte was taken; nothing after it looked at
constexpr char quote = '"';
constexpr char comma = ',';
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

// The bytes that end each kind of run, besides the end of data, three to a
// kind. None lies above the comma, so most bytes are passed with one comparison.
constexpr const char* lineEnders = "\r\r\r";
constexpr const char* fieldEnders = ",\r\n";
constexpr const char* quotedEnders = "\"\"\"";
constexpr uint8_t highestEnder = static_cast<uint8_t>(comma);

void writeBytes(Channel& channel, const char* bytes, uint16_t count, Location at) {
    (void)valueOrFail(dosWrite(channel.handle, bytes, count), at);
}

// The next byte without taking it, or endOfData.
int peekByte(Channel& channel, Location at) {
    if (channel.readIndex >= readBlockBytes) fillReadBuffer(channel, at);
    uint8_t byte = channel.buffer[channel.readIndex];
    return byte == endMarker ? endOfData : byte;
}

// Takes blanks, and tabs too when `tabs`; the next byte, looked at.
int takeBlanks(Channel& channel, bool tabs, Location at) {
    for (;;) {
        int byte = peekByte(channel, at);
        if (byte != ' ' && !(tabs && byte == '\t')) return byte;
        ++channel.readIndex;
    }
}

// The LFs that follow a line's or a field's end. `index` is the channel's
// next byte, kept by the caller (in a register, inlined); a refill sets it to 0.
// The stop byte past the block is no LF, so the block's end is tested only
// where a byte is no LF.
OUTPOST_ALWAYS_INLINE void takeLineFeedsInPlace(Channel& channel, unsigned& index, Location at) {
    for (;;) {
        if (channel.buffer[index] == lineFeed) {
            ++index;
        } else {
            if (index < readBlockBytes) return;
            fillReadBuffer(channel, at);
            index = 0;
        }
    }
}

// Out of line for the fields; a line takes its line feeds in its own loop.
OUTPOST_NEVER_INLINE void takeLineFeeds(Channel& channel, Location at) {
    unsigned index = channel.readIndex;
    takeLineFeedsInPlace(channel, index, at);
    channel.readIndex = static_cast<uint16_t>(index);
}

// What follows the byte that ended a field.
void takeDelimiter(Channel& channel, int ender, Location at) {
    if (ender == quote) {
        int next = takeBlanks(channel, true, at);
        if (next != comma && next != carriageReturn && next != lineFeed) return;
        ++channel.readIndex;
        ender = next;
    }
    if (ender == carriageReturn) {
        takeLineFeeds(channel, at);
    } else if (ender == lineFeed) {
        int next = peekByte(channel, at);
        if (next == carriageReturn || next == lineFeed) {
            ++channel.readIndex;
            takeLineFeeds(channel, at);
        }
    }
}

// Where a field or line is gathered before it becomes a value. Kept out of
// the stack frames: a frame past 128 bytes makes every local's address longer
// in 16-bit code. Never read beyond what was gathered, so never zeroed.
OUTPOST_UNZEROED char gathered[longestReadValue];

// Takes bytes into gathered from `length` on, up to the next of the enders or
// the end of data (looked at, not taken) or the 255th byte: that ender,
// endOfData or valueFull. Inlined into each reader, which keeps `length` and
// `index` (the channel's next byte) in registers and stores the index back.
// Full-width counters: a 16-bit index costs a widening at every byte.
OUTPOST_ALWAYS_INLINE int gather(Channel& channel, const char* enders, unsigned& length, unsigned& index,
                                 Location at) {
    const uint8_t* set = reinterpret_cast<const uint8_t*>(enders);
    for (;;) {
        // While the value has room for the rest of the block, the bytes that
        // end nothing go in a loop with no bound: the stop byte ends it.
        if (length + (readBlockBytes - index) <= longestReadValue) {
            uint8_t plain;
            while ((plain = channel.buffer[index]) > highestEnder) {
                gathered[length++] = static_cast<char>(plain);
                ++index;
            }
        }
        if (length == longestReadValue) return valueFull;
        uint8_t byte = channel.buffer[index];
        if (byte <= highestEnder) {
            // The stop byte past the block (io/file_channel.cpp): the next block.
            if (index >= readBlockBytes) {
                fillReadBuffer(channel, at);
                index = 0;
                continue;
            }
            if (byte == endMarker) return endOfData;
            if (byte == set[0] || byte == set[1] || byte == set[2]) return byte;
        }
        gathered[length++] = static_cast<char>(byte);
        ++index;
    }
}

// One line into gathered, its CR and the LFs after it taken; its length.
OUTPOST_ALWAYS_INLINE uint16_t takeLine(Channel& channel, Location at) {
    unsigned length = 0;
    unsigned index = channel.readIndex;
    for (;;) {
        int ender = gather(channel, lineEnders, length, index, at);
        if (ender == valueFull) break;  // a longer line goes on in the next value
        if (ender == endOfData) {
            if (length == 0) runError(errorEndOfData, at);
            break;
        }
        ++index;
        // A CR after an LF is data, so LF-separated text runs on to the next CR.
        if (length == 0 || gathered[length - 1] != lineFeed) {
            takeLineFeedsInPlace(channel, index, at);
            break;
        }
        gathered[length++] = carriageReturn;
    }
    channel.readIndex = static_cast<uint16_t>(index);
    return static_cast<uint16_t>(length);
}

// `lines` lines taken, one loop for all (a launch passes 17 lines in one
// call); the last one's length, its bytes in gathered. Readers of one line
// and of many share it: one copy of the line loop.
OUTPOST_NEVER_INLINE uint16_t takeLines(Channel& channel, uint16_t lines, Location at) {
    uint16_t length = 0;
    while (lines-- != 0) length = takeLine(channel, at);
    return length;
}

StringValue gatheredValue(uint16_t length, Location at) { return copyString(TextView{gathered, length}, at); }

}  // namespace

void writeItem(int16_t number, TextView value, Location at) {
    Channel& channel = channelForUse(number, "OA", at);
    if (value.length != 0) writeBytes(channel, value.bytes, value.length, at);
}

void endLine(int16_t number, Location at) { writeItem(number, text("\r\n"), at); }

StringValue readField(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    int byte = takeBlanks(channel, false, at);
    if (byte == endOfData) runError(errorEndOfData, at);
    bool quoted = byte == quote;
    if (quoted) ++channel.readIndex;

    unsigned length = 0;
    unsigned index = channel.readIndex;
    int ender = gather(channel, quoted ? quotedEnders : fieldEnders, length, index, at);
    channel.readIndex = static_cast<uint16_t>(index);
    // The 255th byte ends the field at once; the rest is left for the next read.
    if (ender != valueFull) {
        if (ender == endOfData) runError(errorEndOfData, at);
        ++channel.readIndex;
        takeDelimiter(channel, ender, at);
    }
    return gatheredValue(static_cast<uint16_t>(length), at);
}

StringValue readLine(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    return gatheredValue(takeLines(channel, 1, at), at);
}

void skipLines(int16_t number, uint16_t lines, Location at) {
    (void)takeLines(channelForUse(number, "I", at), lines, at);
}

int takeByte(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    int byte = peekByte(channel, at);
    if (byte != endOfData) ++channel.readIndex;
    return byte;
}
