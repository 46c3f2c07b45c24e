# Tests of the real-DOS harness of tests/freedos/ on MS-DOS 4.00 with its own
# COMMAND.COM (OUTPOST_DOS=msdos), booted from the floppy kept in
# tests/fixtures/msdos/; registered from tests/CMakeLists.txt, after
# tests/freedos/tests.cmake, whose DOS programs they use. Never skipped.
set(MSDOS_HARNESS ${CMAKE_CURRENT_LIST_DIR}/../freedos)
foreach(stem launch reports write_protect setup_screen check verdict memory names)
  add_test(NAME msdos.${stem} COMMAND bash ${MSDOS_HARNESS}/${stem}.sh)
  set_tests_properties(msdos.${stem} PROPERTIES
    ENVIRONMENT "BUILD=${CMAKE_BINARY_DIR};SOURCE=${CMAKE_SOURCE_DIR};OUTPOST_DOS=msdos" TIMEOUT 300)
endforeach()
