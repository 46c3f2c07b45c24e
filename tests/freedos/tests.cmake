# Tests of this harness; registered from tests/CMakeLists.txt.
# OUTPOST.COM on the real FreeDOS kernel and shell under qemu-system-i386,
# from the boot floppy named by OUTPOST_FREEDOS_IMAGE; skipped without it.
add_dos_program(dos_freedos_tool OUTPUT ${CMAKE_BINARY_DIR}/FDTOOL.COM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fd_tool.cpp)
add_dos_program(dos_record_board OUTPUT ${CMAKE_BINARY_DIR}/RECBOARD.COM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_board.cpp)
add_dos_program(dos_hold_memory OUTPUT ${CMAKE_BINARY_DIR}/HOLDMEM.COM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hold_memory.cpp)
foreach(stem launch reports write_protect setup_screen check verdict memory)
  add_test(NAME freedos.${stem} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${stem}.sh)
  set_tests_properties(freedos.${stem} PROPERTIES ENVIRONMENT "BUILD=${CMAKE_BINARY_DIR};SOURCE=${CMAKE_SOURCE_DIR}"
    TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
