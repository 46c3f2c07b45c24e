# The real OUTPOST.COM in a scripted MS-DOS (a CPU emulator): the fault sweeps
# of a launch, a setup and a check, DOS's abort, MS-DOS's own answers, the
# memory guard, unkind BIOSes and the environment's PATH; and the display
# port's runs of cells alone, in a .COM of their own.
add_dos_program(dos_cells OUTPUT ${CMAKE_BINARY_DIR}/CELLS.COM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cells.cpp)
set(SCRIPTED_ENV "BUILD=${CMAKE_BINARY_DIR}" "SOURCE=${CMAKE_SOURCE_DIR}")
foreach(group dos_model fault_sweep check_sweep abort ms_dos memory_guard unkind_bios search_path cells)
  add_test(NAME scripted.${group} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/${group}.py)
  set_tests_properties(scripted.${group} PROPERTIES ENVIRONMENT "${SCRIPTED_ENV}" TIMEOUT 120)
endforeach()
