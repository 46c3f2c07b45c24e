# Tests of this harness; registered from tests/CMakeLists.txt.
# OUTPOST.COM in DOSBox-X (Node and the `emulators` package, installed into
# the build tree by scripts/install-emulators.sh), and the DOSBox 0.74 runs of
# boards on two drives, of hostile drop-file values and in little memory.
foreach(script dosboxx/runs.sh dosbox/two_drives.sh dosbox/drop_file_values.sh dosbox/memory.sh)
  get_filename_component(stem ${script} NAME_WE)
  get_filename_component(group ${script} DIRECTORY)
  add_test(NAME ${group}.${stem} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../${script})
  set_tests_properties(${group}.${stem} PROPERTIES ENVIRONMENT "BUILD=${CMAKE_BINARY_DIR};SOURCE=${CMAKE_SOURCE_DIR}" TIMEOUT 300)
endforeach()
