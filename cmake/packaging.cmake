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

# Who makes the release and where it is published. The project has no public
# home or mail address yet, so neither is given unless a build sets one; the
# files that would name them say so in words instead.
# A build folder configured before keeps the invented placeholders of old
# in its cache: they go.
foreach(variable OUTPOST_MAINTAINER OUTPOST_SITE)
  if("${${variable}}" MATCHES "example\\.org")
    unset(${variable} CACHE)
  endif()
endforeach()
set(OUTPOST_MAINTAINER "the OUTPOST developers" CACHE STRING
  "Author and maintainer named by the FreeDOS LSM and the Debian package (Name <address> once there is one)")
set(OUTPOST_SITE "" CACHE STRING "Where the release is published (the LSM's sites, the manual); empty: nowhere yet")
if(OUTPOST_SITE)
  set(OUTPOST_LSM_SITE "${OUTPOST_SITE}")
  set(OUTPOST_REPORT_TO "at ${OUTPOST_SITE}")
else()
  set(OUTPOST_LSM_SITE "none yet: the project has no public home")
  set(OUTPOST_REPORT_TO "through the board or file area you had OUTPOST from")
endif()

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
# Man pages are installed compressed (gzip -n: no name or time, so the same
# bytes each build).
execute_process(COMMAND gzip -9nc ${RELEASE_DIR}/outpost.1 OUTPUT_FILE ${RELEASE_DIR}/outpost.1.gz COMMAND_ERROR_IS_FATAL ANY)

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E env BUILD=${CMAKE_BINARY_DIR} SOURCE=${CMAKE_SOURCE_DIR}
          VERSION=${PROJECT_VERSION} ARCHIVE=${OUTPOST_ARCHIVE} RELEASE_EPOCH=${OUTPOST_RELEASE_EPOCH}
          bash ${CMAKE_SOURCE_DIR}/scripts/dist.sh
  VERBATIM)
add_dependencies(dist outpost_com)

# The Debian files: the copyright in the machine-readable form (the year, the
# holder and the licence text taken from LICENSE), a changelog, and lintian's
# overrides, each with the reason for it.
set(OUTPOST_DEBIAN_RELEASE 1)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licence_lines)
list(GET licence_lines 2 copyright_line)
if(NOT copyright_line MATCHES "^Copyright \\(c\\) ([0-9][0-9][0-9][0-9]) (.+)$")
  message(FATAL_ERROR "LICENSE's third line [${copyright_line}] is no 'Copyright (c) <year> <holder>'")
endif()
set(OUTPOST_COPYRIGHT "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
list(SUBLIST licence_lines 4 -1 licence_text)
set(OUTPOST_LICENCE_TEXT "")
foreach(line IN LISTS licence_text)
  if(line STREQUAL "")
    string(APPEND OUTPOST_LICENCE_TEXT " .\n")
  else()
    string(APPEND OUTPOST_LICENCE_TEXT " ${line}\n")
  endif()
endforeach()
string(TIMESTAMP OUTPOST_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
# With no address, the changelog's trailer keeps its form with an empty one,
# and lintian is told why both places have none.
set(OUTPOST_LINTIAN_MAINTAINER "")
set(OUTPOST_CHANGELOG_SIGNER "${OUTPOST_MAINTAINER}")
if(NOT OUTPOST_MAINTAINER MATCHES "<.+@.+>")
  set(OUTPOST_CHANGELOG_SIGNER "${OUTPOST_MAINTAINER} <>")
  set(OUTPOST_LINTIAN_MAINTAINER "# The project has no mail address yet, and none is invented: a build for a
# distribution gives its own (-DOUTPOST_MAINTAINER=\"Name <address>\").
outpost: malformed-contact
outpost: bogus-mail-host-in-debian-changelog
")
endif()
set(debian ${RELEASE_DIR}/debian)
file(WRITE ${debian}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: OUTPOST
Comment: The project has no public home or mail address yet.

Files: *
Copyright: ${OUTPOST_COPYRIGHT}
License: Expat
${OUTPOST_LICENCE_TEXT}")
file(WRITE ${debian}/changelog "outpost (${PROJECT_VERSION}-${OUTPOST_DEBIAN_RELEASE}) unstable; urgency=medium

  * OUTPOST ${PROJECT_VERSION}, packaged from its own sources (make package).
    What is new: /usr/share/doc/outpost/WHATSNEW.TXT.

 -- ${OUTPOST_CHANGELOG_SIGNER}  ${OUTPOST_CHANGELOG_DATE}
")
execute_process(COMMAND gzip -9nc ${debian}/changelog OUTPUT_FILE ${debian}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${debian}/lintian-overrides "# outpost is linked statically on purpose: it loads no shared objects, so it
# starts fast, runs with few handles open and needs no other package.
outpost: statically-linked-binary [usr/bin/outpost]
${OUTPOST_LINTIAN_MAINTAINER}")

# Linux: the program (stripped at install: the build keeps its symbols for
# debugging; the linker's .comment and .note go too), its man page, the
# manual, and the DOS program with its samples.
install(TARGETS outpost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/outpost\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${RELEASE_DIR}/outpost.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${RELEASE_DIR}/OUTPOST.DOC ${RELEASE_DIR}/WHATSNEW.TXT ${debian}/copyright ${debian}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME outpost)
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
set(CPACK_DEBIAN_PACKAGE_RELEASE ${OUTPOST_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# outpost is linked statically: it needs no other package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
