@ECHO OFF
REM HANDOVER.BAT: the main board runs this to send a caller to the second
REM board. OUTPOST writes OUTPOST.BAT and makes the second board's directory
REM current; OUTPOST.BAT starts the second board and, when the caller leaves
REM it, runs STARTBBS.BAT in the main board's directory.
REM If OUTPOST reports an error, the main board is started again at once.
OUTPOST
IF ERRORLEVEL 1 GOTO failed
OUTPOST.BAT
:failed
C:
CD \HALBERD
STARTBBS.BAT
