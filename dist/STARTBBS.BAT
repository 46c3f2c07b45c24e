@ECHO OFF
REM STARTBBS.BAT: starts the main board. This is the answer to OUTPOST's
REM third setup question: OUTPOST.BAT runs it when the caller leaves the
REM second board. Never answer that question with HANDOVER.BAT.
C:
CD \HALBERD
BBS
