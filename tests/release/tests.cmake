# Tests of this harness; registered from tests/CMakeLists.txt.
