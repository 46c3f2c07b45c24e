@ECHO OFF
REM HANDOVER.BAT: the main board ends and DOS runs this to send a caller to
REM the second board. It makes the main board's directory current, where
REM OUTPOST.CFG and DOOR.SYS are. OUTPOST writes OUTPOST.BAT and makes the
REM second board's directory current; OUTPOST.BAT starts the second board
REM and, when the caller leaves it, runs STARTBBS.BAT in the main board's
REM directory. If OUTPOST reports an error, the main board starts again.
C:
CD \HALBERD
OUTPOST
IF ERRORLEVEL 1 GOTO failed
OUTPOST.BAT
:failed
C:
CD \HALBERD
STARTBBS.BAT
