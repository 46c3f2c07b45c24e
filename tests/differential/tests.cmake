# The differential test on its fixed seed, on FreeDOS and MS-DOS and Linux;
# registered from tests/CMakeLists.txt. Without FreeDOS's floppy it is
# skipped as the FreeDOS tests are (CI requires it); a DOS it cannot boot
# fails it.
add_test(NAME differential.fixed_seed COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/differential.sh)
set_tests_properties(differential.fixed_seed PROPERTIES
  ENVIRONMENT "BUILD=${CMAKE_BINARY_DIR};SOURCE=${CMAKE_SOURCE_DIR};SEED=1;COUNT=60" TIMEOUT 600 COST 60 SKIP_RETURN_CODE 77)
