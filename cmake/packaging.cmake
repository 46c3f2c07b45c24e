# The release: the files of the DOS archive and the FreeDOS package (made by
# scripts/dist.sh through the `dist` target), the Linux install rules and the
# Debian package (CPack, `make package`). Every file takes its version from
# project(); the release date is the date of the commit built.
include(GNUInstallDirs)

# SOURCE_DATE_EPOCH wins; else the commit's time, so that two builds of one
# commit give the same archive.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
string(TIMESTAMP OUTPOST_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP OUTPOST_RELEASE_EPOCH "%s" UTC)
set(RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
file(WRITE ${RELEASE_DIR}/epoch "${OUTPOST_RELEASE_EPOCH}\n")  # for the release tests

set(OUTPOST_MAINTAINER "OUTPOST developers <outpost@example.org>" CACHE STRING
  "Author and maintainer named by the FreeDOS LSM and the Debian package")
set(OUTPOST_SITE "https://example.org/outpost/" CACHE STRING "Where the release is published (the LSM's sites)")

# The archive's text files: code page 437 (plain ASCII here), CR LF.
foreach(pair doc/OUTPOST.DOC.in:OUTPOST.DOC dist/FILE_ID.DIZ.in:FILE_ID.DIZ
             dist/WHATSNEW.TXT.in:WHATSNEW.TXT dist/OUTPOST.LSM.in:OUTPOST.LSM
             dist/HANDOVER.BAT:HANDOVER.BAT dist/STARTBBS.BAT:STARTBBS.BAT LICENSE:LICENSE.TXT)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  configure_file(${from} ${RELEASE_DIR}/${to} @ONLY NEWLINE_STYLE CRLF)
endforeach()
configure_file(doc/outpost.1.in ${RELEASE_DIR}/outpost.1 @ONLY NEWLINE_STYLE UNIX)

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E env BUILD=${CMAKE_BINARY_DIR} SOURCE=${CMAKE_SOURCE_DIR}
          VERSION=${PROJECT_VERSION} ARCHIVE=${OUTPOST_ARCHIVE} RELEASE_EPOCH=${OUTPOST_RELEASE_EPOCH}
          bash ${CMAKE_SOURCE_DIR}/scripts/dist.sh
  VERBATIM)
add_dependencies(dist outpost_com)

# Linux: the program (stripped at install: the build keeps its symbols for
# debugging), its man page, the manual, and the DOS program with its samples.
install(TARGETS outpost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "execute_process(COMMAND ${CMAKE_STRIP} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/outpost\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${RELEASE_DIR}/outpost.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${RELEASE_DIR}/OUTPOST.DOC ${RELEASE_DIR}/WHATSNEW.TXT ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/OUTPOST.COM ${RELEASE_DIR}/HANDOVER.BAT ${RELEASE_DIR}/STARTBBS.BAT
        DESTINATION ${CMAKE_INSTALL_DATADIR}/outpost)

# cpack and `make install` take the build as it is; `make package` builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME outpost)
set(CPACK_PACKAGE_VENDOR "the OUTPOST developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hands a BBS caller over to a second board and back")
set(CPACK_PACKAGE_DESCRIPTION "OUTPOST runs from a HALBERD main board's batch file while a caller is
online: it writes OUTPOST.BAT, which starts a second board with the
caller's speed and minutes and hands the caller back afterwards.
This package holds outpost, the program for board folders on a Linux
host, and OUTPOST.COM, the same program for DOS, with its manual.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${OUTPOST_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# outpost is linked statically: it needs no other package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
