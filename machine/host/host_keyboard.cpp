// Keys on Linux: the terminal in raw mode, its escape sequences decoded into
// PC keys (character code, scan code), restored at every end; without a
// terminal, the bytes of standard input.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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
bool raw;
termios saved;
std::deque<uint8_t> pending;  // bytes read ahead, such as keys typed before a cursor query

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

void restoreOnSignal(int signalNumber) {
    restoreTerminal();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// After ESC: a lone ESC is the Esc key, ESC [ D and ESC O D the Left arrow;
// every other sequence (and Alt with a key) is dropped whole.
machine::Key afterEscape() {
    int next = readByte(50);
    if (next == noByte || next == endOfInput) return {0x1B, 0x01};
    if (next != '[' && next != 'O') return {0, 0};
    std::string parameters;
    for (;;) {
        int byte = readByte(50);
        if (byte < 0) return {0, 0};
        if (byte >= 0x40 && byte <= 0x7E) {
            bool left = byte == 'D' && (parameters.empty() || parameters == "1");
            return left ? machine::Key{0xE0, 0x4B} : machine::Key{0, 0};
        }
        parameters += static_cast<char>(byte);
    }
}

}  // namespace

void setUpTerminal() {
    terminalIn = isatty(STDIN_FILENO) != 0;
    if (!terminalIn || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios rawMode = saved;
    cfmakeraw(&rawMode);
    rawMode.c_oflag |= OPOST | ONLCR;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) != 0) return;
    raw = true;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) signal(signalNumber, restoreOnSignal);
}

void restoreTerminal() {
    flushScreen();
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    raw = false;
}

// Asks the terminal where its cursor is (ESC [ 6 n, answered ESC [ row ; col R).
bool queryCursor(int& row, int& column) {
    if (!raw) return false;
    fputs("\x1b[6n", stdout);
    fflush(stdout);
    std::string reply;
    std::deque<uint8_t> typedAhead;
    for (;;) {
        int byte = readByte(300);
        if (byte < 0) break;
        if (reply.empty() && byte != 0x1B) {
            typedAhead.push_back(static_cast<uint8_t>(byte));
            continue;
        }
        reply += static_cast<char>(byte);
        if (byte == 'R') break;
    }
    pending.insert(pending.end(), typedAhead.begin(), typedAhead.end());
    if (sscanf(reply.c_str(), "\x1b[%d;%dR", &row, &column) != 2) return false;
    --row;
    --column;
    return true;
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
    int byte = readByte(-1);
    if (byte == endOfInput) {
        restoreTerminal();
        fputs("outpost: standard input ended before the answer was complete; nothing was stored\n", stderr);
        exit(1);
    }
    if (!terminalIn && byte == '\n') return {0x0D, 0x1C};  // lines of a file end in LF
    if (byte == 0x7F) return {0x08, 0x0E};                  // the terminal's Backspace key
    if (byte == 0x1B && terminalIn) return afterEscape();
    return {static_cast<uint8_t>(byte), 0};
}

}  // namespace machine
