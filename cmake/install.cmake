# A portable program folder: the three programs, their icons and menu
# entries, hoteldb's bash completion, and the demo tree under demo/. The
# programs find their database in the folder that holds them (or the one
# --root or HOTEL_ROOT names), so the install prefix is that folder. The
# package links the programs and the completion from the system's folders
# (packaging/postinst).
install(TARGETS Editor Lorimen hoteldb RUNTIME DESTINATION .)
install(FILES packaging/hoteldb.bash DESTINATION share/bash-completion/completions
        RENAME hoteldb)
install(FILES ui/pictures/editor_icon.svg DESTINATION icons RENAME editor.svg)
install(FILES ui/pictures/lorimen_icon.svg DESTINATION icons RENAME lorimen.svg)
install(FILES packaging/editor.desktop DESTINATION share/applications RENAME hotel-editor.desktop)
install(FILES packaging/lorimen.desktop DESTINATION share/applications RENAME hotel-lorimen.desktop)
install(DIRECTORY sample/database sample/locale DESTINATION demo PATTERN ".gitattributes" EXCLUDE)

# What a Debian package carries outside its program folder: a manual page for
# each program (made from its --help by help2man, so that it follows the
# program), the copyright and the changelog. Only the package's own build
# (scripts/package.sh) turns this on, since these go to absolute paths.
option(HOTEL_PACKAGE "Also install the Debian package's manual pages and documents" OFF)
if(HOTEL_PACKAGE)
  find_program(HELP2MAN help2man REQUIRED)
  find_program(GZIP gzip REQUIRED)
  set(pages)
  foreach(program Editor Lorimen hoteldb)
    string(TOLOWER ${program} source)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
              --version-string=${PROJECT_VERSION}
              --include=${CMAKE_SOURCE_DIR}/docs/man/${source}.h2m
              --include=${CMAKE_SOURCE_DIR}/docs/man/common.h2m
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${program} ${CMAKE_SOURCE_DIR}/docs/man/${source}.h2m
              ${CMAKE_SOURCE_DIR}/docs/man/common.h2m
      COMMENT "Making the manual page of ${program}")
    list(APPEND pages ${page}.gz)
  endforeach()
  set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
  add_custom_target(package_documents ALL DEPENDS ${pages} ${changelog})

  install(FILES ${pages} DESTINATION /usr/share/man/man1)
  install(FILES packaging/copyright ${changelog} DESTINATION /usr/share/doc/hotel-editors)
  install(FILES packaging/lintian-overrides DESTINATION /usr/share/lintian/overrides
          RENAME hotel-editors)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hotel-editors)
set(CPACK_PACKAGE_VENDOR "Hotel editors team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editors and a command-line tool for the hotel server's file database")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two desktop programs and a command-line tool for the operator of a hotel game
server that keeps its state as a tree of folders, text files and INI files.
Editor edits the main settings, the limits, the word filter, the users, the
guest rooms, the ranks and the club presents; Lorimen edits the roleplay
users, the jobs and the room bots; hoteldb does both from a shell. Every save
is kept in a history and can be undone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/hotel-editors)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Hotel editors team <maintainers@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# addgroup, for the group that edits the default tree (packaging/postinst).
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Captions are laid out for Arial-metric faces.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Release programs without their symbols: the package carries no debug
# information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
