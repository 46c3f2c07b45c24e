/*
 * Brackets a run: the failure end is installed first, so the set-up steps after it can already
 * fail through it, and finishProgram undoes the set-up.
 */
#include "app/program_end.hpp"

#include "io/console.hpp"
#include "io/file_channel.hpp"
#include "io/string_pool.hpp"
#include "machine/machine.hpp"

void startProgram() {
    setFailureEnd(endWithReport);
    machine::installCriticalHandler();
    consoleSetUp();
    stringPoolReset();
    channelTableReset();
}

void endProgram() { finishProgram(0); }

void finishProgram(uint8_t status) {
    releaseAllChannels();
    consoleHandBack();
    machine::removeCriticalHandler();
    machine::exitProgram(status);
}
