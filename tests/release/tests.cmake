# Tests of this harness; registered from tests/CMakeLists.txt.
# The release: the archives, the help of both programs, the install, the
# package, and boards installed from the archive as the manual says.
# DOORBBS.COM: a stand-in second board that leaves DOOR.BAT once.
add_dos_program(dos_door_board OUTPUT ${CMAKE_BINARY_DIR}/DOORBBS.COM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/door_board.cpp)
set(RELEASE_ENV "BUILD=${CMAKE_BINARY_DIR}" "SOURCE=${CMAKE_SOURCE_DIR}" "VERSION=${PROJECT_VERSION}" "ARCHIVE=${OUTPOST_ARCHIVE}")
foreach(script archive host_options install package rebuild dos_help from_archive multi_node)
  add_test(NAME release.${script} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${script}.sh)
  set_tests_properties(release.${script} PROPERTIES TIMEOUT 300 ENVIRONMENT "${RELEASE_ENV}")
endforeach()
