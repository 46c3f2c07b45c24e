# OUTPOST.COM: the core and this port, compiled by the system's g++ for
# real-mode 16-bit code and linked into a flat binary loaded at 100h.
# Size matters: the link fails past OUTPOST_COM_CAP (bench.sh prints the size).
set(DOS_FLAGS
  -m16 -march=i386                    # real-mode code for a 386: 32-bit registers with size prefixes
  -Oz                                 # the smallest code
  -fomit-frame-pointer                # -m16 keeps EBP as a frame pointer otherwise: a free register and shorter code
  -flto                               # inlining across files: the port's small calls vanish into the core
  -ffreestanding -nostdlib            # no C library: start.cpp brings what the compiler calls
  -fno-exceptions -fno-rtti           # the core uses neither
  -fno-pic -fno-pie                   # one image at a fixed place in the segment
  -fno-stack-protector                # no guard value to set up
  -fno-asynchronous-unwind-tables     # no unwinding, so no .eh_frame
  -fno-threadsafe-statics             # one thread: no guard calls around local statics
  -fno-use-cxa-atexit                 # no library to register destructors with; the program ends through DOS
  -ffunction-sections -fdata-sections # with --gc-sections, what no one calls is dropped
  -freg-struct-return                 # small results (DosResult) come back in registers, not through memory
  -mpreferred-stack-boundary=2        # 4-byte stack alignment: no realignment code in every frame
  -fno-jump-tables                    # a switch as compares: a table of 4-byte addresses is larger here
  -malign-data=abi                    # data aligned as the ABI asks, not to 32 bytes: no padding before tables
  -mregparm=3 -mrtd                   # arguments in registers, the rest popped by the callee: shorter calls
  -fipa-pta                           # pointer analysis across functions: fewer reloads
  -fno-tree-ch -fno-tree-loop-im      # no loop tests copied before loops, no code hoisted out of them,
  -fno-tree-scev-cprop                # no final values computed after loops: shorter
  -fno-shrink-wrap -fno-caller-saves  # one save of registers per function, not one per path
  -fno-tree-loop-ivcanon              # no loop counters made up beside the program's own,
  -fno-tree-copy-prop)                # and copies kept where they are: each shorter here

# dos_objects(NAME SOURCES...): an object library of DOS code.
function(dos_objects name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${DOS_FLAGS} ${WARNINGS})
  set_target_properties(${name} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
endfunction()

# The port, compiled once for all the DOS programs.
set(DOS_PORT_SOURCES
  ${CMAKE_SOURCE_DIR}/machine/dos/start.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/terminate.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/interrupts.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/dos_files.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/environment.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/critical_error.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/display.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/keyboard.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/break_state.cpp
  ${CMAKE_SOURCE_DIR}/machine/dos/pool_memory.cpp)
dos_objects(dos_port ${DOS_PORT_SOURCES})
# The core, compiled once for DOS.
dos_objects(outpost_core_dos ${CORE_SOURCES})

# add_dos_program(NAME OUTPUT FILE [CAP BYTES] SOURCES... [LINK LIBRARY...]):
# FILE, a .COM of the SOURCES, the object libraries LINK names and the port,
# no larger than CAP bytes where given. The port's sources, where SOURCES
# still names them, come from dos_port.
function(add_dos_program name)
  cmake_parse_arguments(DOS "" "OUTPUT;CAP" "SOURCES;LINK" ${ARGN})
  list(REMOVE_ITEM DOS_SOURCES ${DOS_PORT_SOURCES})
  dos_objects(${name}_objects ${DOS_SOURCES})
  set(objects $<TARGET_OBJECTS:${name}_objects>)
  foreach(library ${DOS_LINK} dos_port)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
  endforeach()
  # The map beside the image: where each section and com.ld's symbols lie
  # (the scripted memory guard reads the least memory and the end of data).
  set(cap_check "")
  if(DOS_CAP)
    set(cap_check COMMAND ${CMAKE_COMMAND} -DFILE=${DOS_OUTPUT} -DCAP=${DOS_CAP} -P ${CMAKE_SOURCE_DIR}/machine/dos/size_cap.cmake)
  endif()
  add_custom_command(OUTPUT ${DOS_OUTPUT} ${DOS_OUTPUT}.map
    COMMAND ${CMAKE_CXX_COMPILER} ${DOS_FLAGS} -Wl,-m,elf_i386 -Wl,--gc-sections
            -Wl,-T,${CMAKE_SOURCE_DIR}/machine/dos/com.ld -Wl,-Map,${DOS_OUTPUT}.map -o ${DOS_OUTPUT} ${objects}
    ${cap_check}
    DEPENDS ${name}_objects ${DOS_LINK} dos_port ${objects} ${CMAKE_SOURCE_DIR}/machine/dos/com.ld
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${DOS_OUTPUT})
endfunction()

# The cap on OUTPOST.COM's size: 16 KB, a quarter of its one segment, which
# leaves the rest to its data, string pool and stack within the 24 KB a run needs.
set(OUTPOST_COM_CAP 16384)
add_dos_program(outpost_com OUTPUT ${CMAKE_BINARY_DIR}/OUTPOST.COM CAP ${OUTPOST_COM_CAP}
  SOURCES ${CMAKE_SOURCE_DIR}/machine/dos/main.cpp LINK outpost_core_dos)
