/* The launch run done the simple way, for make bench to measure outpost
 * against: OUTPOST.CFG and door.sys read by their exact names from the
 * current folder, the board folder made current, and the 14 lines of
 * OUTPOST.BAT written there. No case-blind names, no checks of links or
 * types: the least a launch must do. The board folder C:\X is taken as
 * $OUTPOST_DRIVE_C/X. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void line(FILE* in, char* text, int size) {
    if (!fgets(text, size, in)) text[0] = 0;
    text[strcspn(text, "\r\n")] = 0;
}

int main(void) {
    char main_board[256], board[256], back[256], speed[256], minutes[256], skipped[256];
    FILE* config = fopen("OUTPOST.CFG", "r");
    FILE* drop = fopen("DOOR.SYS", "r");
    if (!config || !drop) return 1;
    line(config, main_board, sizeof main_board);
    line(config, board, sizeof board);
    line(config, back, sizeof back);
    fclose(config);
    line(drop, skipped, sizeof skipped);
    line(drop, speed, sizeof speed);
    for (int i = 3; i < 19; ++i) line(drop, skipped, sizeof skipped);
    line(drop, minutes, sizeof minutes);
    fclose(drop);

    char folder[512];
    const char* root = getenv("OUTPOST_DRIVE_C");
    snprintf(folder, sizeof folder, "%s/%s", root ? root : "", board + 3);
    for (char* c = folder; *c; ++c)
        if (*c == '\\') *c = '/';
    if (chdir(folder) != 0) return 1;
    FILE* script = fopen("OUTPOST.BAT", "w");
    if (!script) return 1;
    fprintf(script,
            "ECHO OFF\r\ncd %s\r\nif exist door.bat del door.bat\r\nif exist event.bat del event.bat\r\n"
            "if exist endbbs del endbbs\r\nCD %s\r\nBBS /V /F%s /T%s\r\nif exist door.bat door\r\n"
            "if exist event.bat event\r\nif exist endbbs goto end\r\noutpost\r\n:end\r\nCD %s\r\n%s\r\n",
            board, board, speed, minutes, main_board, back);
    return fclose(script) == 0 ? 0 : 1;
}
