// Keys on Linux: the terminal in raw mode, its escape sequences decoded into
// PC keys (character code, scan code), restored at every end; without a
// terminal, the bytes of standard input.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {
namespace {

bool terminalIn;
volatile sig_atomic_t raw;  // also read by the signal handler
termios saved;
std::deque<uint8_t> pending;  // bytes read ahead, such as keys typed before a cursor query
bool afterCarriageReturn;    // standard input: an LF right after a CR ends no second line

// How long the bytes of one escape sequence may lag behind each other; a lone
// ESC is the Esc key once this has passed without a '[' or 'O'.
constexpr int escapeTimeoutMs = 50;

constexpr int noByte = -1;
constexpr int endOfInput = -2;

int readByte(int timeoutMs) {
    if (!pending.empty()) {
        uint8_t byte = pending.front();
        pending.pop_front();
        return byte;
    }
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&in, 1, timeoutMs);
    if (ready <= 0) return noByte;
    uint8_t byte;
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    return got == 1 ? byte : endOfInput;
}

// Only async-signal-safe calls: the terminal's mode back from the saved
// copy, then the signal again with its default action (SA_RESETHAND), which
// ends the process once this returns. The screen is left to the main flow.
void restoreOnSignal(int signalNumber) {
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    raise(signalNumber);
}

constexpr machine::Key escapeKey{0x1B, 0x01};
constexpr machine::Key noKey{0, 0};

// After ESC: ESC [ and ESC O begin a sequence, of which ESC [ D and ESC O D
// (the Left arrow) are kept and every other is dropped whole. Any other byte
// is the next key typed after the Esc key, as fast typists do.
machine::Key afterEscape() {
    int next = readByte(escapeTimeoutMs);
    if (next == noByte || next == endOfInput) return escapeKey;
    if (next != '[' && next != 'O') {
        pending.push_front(static_cast<uint8_t>(next));
        return escapeKey;
    }
    std::string parameters;
    for (;;) {
        int byte = readByte(escapeTimeoutMs);
        if (byte < 0) return noKey;
        if (byte >= 0x40 && byte <= 0x7E) {
            bool left = byte == 'D' && (parameters.empty() || parameters == "1");
            return left ? machine::Key{0xE0, 0x4B} : noKey;
        }
        parameters += static_cast<char>(byte);
    }
}

// A byte of standard input that is not a terminal: CR LF, CR and LF each end
// one line, so what is stored does not depend on how the input ends its lines.
int nextInputByte() {
    int byte = readByte(-1);
    if (byte == '\n' && afterCarriageReturn) byte = readByte(-1);
    afterCarriageReturn = byte == '\r';
    return byte;
}

// Where the cursor report that `seen` ends with (ESC [ row ; column R) begins,
// and the position it gives; npos when `seen` ends with none.
std::size_t cursorReportAtEnd(const std::string& seen, int& row, int& column) {
    std::size_t start = seen.rfind('\x1b');
    if (start == std::string::npos) return start;
    int used = 0;
    bool whole = sscanf(seen.c_str() + start, "\x1b[%d;%dR%n", &row, &column, &used) == 2 &&
                 start + static_cast<std::size_t>(used) == seen.size();
    return whole ? start : std::string::npos;
}

}  // namespace

void setUpTerminal() {
    terminalIn = isatty(STDIN_FILENO) != 0;
    if (!terminalIn || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios rawMode = saved;
    cfmakeraw(&rawMode);
    rawMode.c_oflag |= OPOST | ONLCR;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) != 0) return;
    raw = 1;
    struct sigaction action {};
    action.sa_handler = restoreOnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaction(signalNumber, &action, nullptr);
}

void restoreTerminal() {
    flushScreen();
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    raw = 0;
}

bool keysRaw() { return raw != 0; }

// Asks the terminal where its cursor is (ESC [ 6 n, answered ESC [ row ; col R)
// and sets row and column from the answer; without one they stay as they are.
// Keys typed before the answer, Esc and arrows among them, are kept for
// nextKey in the order typed; with no answer, all that came.
void askCursor(int& row, int& column) {
    fputs("\x1b[6n", stdout);
    fflush(stdout);
    std::string seen;
    std::size_t report = std::string::npos;
    int reportRow = 0, reportColumn = 0;
    for (int byte; report == std::string::npos && (byte = readByte(300)) >= 0;) {
        seen += static_cast<char>(byte);
        report = cursorReportAtEnd(seen, reportRow, reportColumn);
    }
    pending.insert(pending.end(), seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(std::min(report, seen.size())));
    if (report == std::string::npos) return;
    row = reportRow - 1;
    column = reportColumn - 1;
}

}  // namespace host

namespace machine {

using namespace host;

bool keyWaiting() {
    flushScreen();
    if (!pending.empty()) return true;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 20) > 0;
}

Key nextKey() {
    flushScreen();
    int byte = terminalIn ? readByte(-1) : nextInputByte();
    if (byte == endOfInput) {
        restoreTerminal();
        fputs("outpost: standard input ended before the answer was complete; nothing was stored\n", stderr);
        exit(1);
    }
    if (!terminalIn && (byte == '\n' || byte == '\r')) return {0x0D, 0x1C};
    if (byte == 0x7F) return {0x08, 0x0E};                  // the terminal's Backspace key
    if (byte == 0x1B && terminalIn) return afterEscape();
    return {static_cast<uint8_t>(byte), 0};
}

}  // namespace machine
