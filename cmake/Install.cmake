# SPDX-FileCopyrightText: The Quillary developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts where, for a desktop that finds the program in
# its menu: the executable and its OFX reader, its desktop entry, its
# AppStream description, the file type of its data files and its icon in
# every size; for a terminal, its manual page; and the copyright file and
# changelog that Debian wants of every package. The help guide is built into the executable, so it is
# found wherever the program is.
include(GNUInstallDirs)

set(QUILLARY_APP_ID org.quillary.Quillary)
# The day this version was released, for the AppStream release entry.
set(QUILLARY_RELEASE_DATE 2026-12-10)

install(TARGETS quillary RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The helpers that read OFX and QFX files and receipts are the program's, not a command of
# the user's: it goes where Debian puts such executables, and the program
# finds it there from its own folder (platform/helperprocess.h).
install(TARGETS quillary-ofx quillary-receipt RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quillary)
# A stripped install (the package's) drops the compiler's name and version
# too, as Debian strips its programs; the C runtime's start files bring it
# whatever the compiler is told.
foreach(installed ${CMAKE_INSTALL_BINDIR}/quillary ${CMAKE_INSTALL_LIBEXECDIR}/quillary/quillary-ofx
                  ${CMAKE_INSTALL_LIBEXECDIR}/quillary/quillary-receipt)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/${QUILLARY_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${PROJECT_SOURCE_DIR}/data/${QUILLARY_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${QUILLARY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${QUILLARY_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/data/${QUILLARY_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${QUILLARY_APP_ID}.xml)

foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/${QUILLARY_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${QUILLARY_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page and the changelog are installed compressed, as Debian
# does: gzip -9n leaves out the name and time of the file, so every build
# of the same sources makes the same bytes.
find_program(QUILLARY_GZIP gzip REQUIRED)
set(QUILLARY_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/data/quillary.1.in ${QUILLARY_DOC_BUILD_DIR}/quillary.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog ${QUILLARY_DOC_BUILD_DIR}/changelog COPYONLY)
# A release with no entry of its own in the changelog would ship the
# previous release's notes.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog QUILLARY_CHANGELOG_TOP LIMIT_COUNT 1)
string(REGEX MATCH "^quillary \\(([^)]*)\\)" QUILLARY_CHANGELOG_TOP "${QUILLARY_CHANGELOG_TOP}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "data/debian/changelog starts with version '${CMAKE_MATCH_1}', "
                      "the project is ${PROJECT_VERSION}: add an entry for this release")
endif()
set(QUILLARY_GZIPPED ${QUILLARY_DOC_BUILD_DIR}/quillary.1.gz ${QUILLARY_DOC_BUILD_DIR}/changelog.gz)
foreach(gz ${QUILLARY_GZIPPED})
  string(REGEX REPLACE "\\.gz$" "" plain ${gz})
  add_custom_command(OUTPUT ${gz}
                     COMMAND ${QUILLARY_GZIP} -9nkf ${plain}
                     DEPENDS ${plain}
                     COMMENT "Compressing ${plain}" VERBATIM)
endforeach()
add_custom_target(quillary_docs ALL DEPENDS ${QUILLARY_GZIPPED})

install(FILES ${QUILLARY_DOC_BUILD_DIR}/quillary.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's place, named after the package rather than after the project
# as CMAKE_INSTALL_DOCDIR would be.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${QUILLARY_DOC_BUILD_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillary)
