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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hotel-editors)
set(CPACK_PACKAGE_VENDOR "Hotel editors team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editors and a command-line tool for the hotel server's file database")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/hotel-editors)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Hotel editors team <maintainers@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Captions are laid out for Arial-metric faces.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/prerm)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
