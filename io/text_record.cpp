// Both readers share one byte reader over the channel's 128-byte buffer; the
// end of data (the file's end or a 1Ah) is never passed, so it stays for good.
#include "io/text_record.hpp"

#include "fail/run_error.hpp"
#include "io/dos_file.hpp"
#include "io/file_channel.hpp"
#include "io/limits.hpp"

namespace {

constexpr int endOfData = -1;
constexpr char quote = '"';
constexpr char comma = ',';
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

void writeBytes(Channel& channel, const char* bytes, uint16_t count, Location at) {
    (void)valueOrFail(dosWrite(channel.handle, bytes, count), at);
}

// The next byte without taking it, or endOfData.
int peekByte(Channel& channel, Location at) {
    if (channel.readIndex >= readBlockBytes) fillReadBuffer(channel, at);
    uint8_t byte = channel.buffer[channel.readIndex];
    return byte == endMarker ? endOfData : byte;
}

int takeByte(Channel& channel, Location at) {
    int byte = peekByte(channel, at);
    if (byte != endOfData) ++channel.readIndex;
    return byte;
}

// Takes the next byte only when it is `wanted`.
bool takeIf(Channel& channel, char wanted, Location at) {
    if (peekByte(channel, at) != static_cast<uint8_t>(wanted)) return false;
    ++channel.readIndex;
    return true;
}

void takeLineFeeds(Channel& channel, Location at) {
    while (takeIf(channel, lineFeed, at)) {
    }
}

// What follows the byte that ended a field.
void takeDelimiter(Channel& channel, char ender, Location at) {
    if (ender == quote) {
        while (takeIf(channel, ' ', at) || takeIf(channel, '\t', at)) {
        }
        int next = peekByte(channel, at);
        if (next != comma && next != carriageReturn && next != lineFeed) return;
        ender = static_cast<char>(takeByte(channel, at));
    }
    if (ender == carriageReturn) {
        takeLineFeeds(channel, at);
    } else if (ender == lineFeed) {
        if (takeIf(channel, carriageReturn, at) || takeIf(channel, lineFeed, at)) takeLineFeeds(channel, at);
    }
}

// Where a field or line is gathered before it becomes a value. Kept out of
// the stack frames: on DOS a frame past 128 bytes makes every local's address longer.
char gathered[longestReadValue];

// The bytes gathered so far as a new value.
StringValue valueOf(const char* bytes, uint16_t length, Location at) {
    return copyString(TextView{bytes, length}, at);
}

}  // namespace

void writeItem(int16_t number, TextView value, Location at) {
    Channel& channel = channelForUse(number, "OA", at);
    if (value.length != 0) writeBytes(channel, value.bytes, value.length, at);
}

void endLine(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "OA", at);
    writeBytes(channel, "\r\n", 2, at);
}

StringValue readField(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    char* field = gathered;
    uint16_t length = 0;

    int byte = takeByte(channel, at);
    while (byte == ' ') byte = takeByte(channel, at);
    if (byte == endOfData) runError(errorEndOfData, at);

    bool quoted = byte == quote;
    if (quoted) byte = takeByte(channel, at);
    for (;;) {
        if (byte == endOfData) runError(errorEndOfData, at);
        if (quoted ? byte == quote : (byte == comma || byte == carriageReturn || byte == lineFeed)) break;
        field[length++] = static_cast<char>(byte);
        // The 255th byte ends the field at once; the rest is left for the next read.
        if (length == longestReadValue) return valueOf(field, length, at);
        byte = takeByte(channel, at);
    }
    takeDelimiter(channel, static_cast<char>(byte), at);
    return valueOf(field, length, at);
}

StringValue readLine(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    char* line = gathered;
    uint16_t length = 0;

    for (;;) {
        int byte = takeByte(channel, at);
        if (byte == endOfData) {
            if (length == 0) runError(errorEndOfData, at);
            return valueOf(line, length, at);
        }
        // A CR after an LF is data, so LF-separated text runs on to the next CR.
        if (byte == carriageReturn && (length == 0 || line[length - 1] != lineFeed)) break;
        line[length++] = static_cast<char>(byte);
        // A longer line goes on in the next value, from its 256th byte.
        if (length == longestReadValue) return valueOf(line, length, at);
    }
    takeLineFeeds(channel, at);
    return valueOf(line, length, at);
}
