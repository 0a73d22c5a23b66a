# Installing and the Debian package. From the build folder:  cpack -G DEB
# gives morvex_<version>_amd64.deb with /usr/bin/morvex, /usr/bin/morvex-tool, the menu entry
# and the icon. The program's folder is read-only once installed: the program sees that it runs
# from the install's bin folder (platform/install_folders.h) and keeps its files in
# ~/.local/share/Morvex.
install(TARGETS morvex morvex-tool morvex-desk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# morvex-tool's drawing part (PDF files, printing), loaded from bin/../<libdir>/morvex.
install(TARGETS morvex-tool-drawing LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/morvex)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/morvex.desktop ${CMAKE_CURRENT_LIST_DIR}/morvex-desk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/morvex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_VENDOR "Morvex")
set(CPACK_PACKAGE_CONTACT "Morvex developers <morvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Television reception-incident report form")
set(CPACK_PACKAGE_DESCRIPTION
    "Morvex fills in, checks, saves and prints one reception-incident report (DVB-T/T2, satellite, \
analogue television) for an operator's engineering working group, in Spanish or Catalan. \
morvex-tool shows and writes its data files and exports many of them to CSV, SQLite or PostgreSQL; \
morvex-desk shows every incident received, on one screen, for the whole engineering group.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${MORVEX_PACKAGE_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# Libraries linked by the programs come from dpkg-shlibdeps. Qt loads its SQLite and PostgreSQL
# drivers (for the export and the desk) as plug-ins, which no linker sees, so they are named here; the X11 platform,
# image and printing plug-ins come with the libraries found.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# "Preparar envío" hands the bundle to the mail program through xdg-email, run as a program.
# libzip is loaded when a bundle is first read or written, so no linker sees it either: its
# package is named from its soname (libzip.so.4: libzip4).
string(REGEX REPLACE "^lib(.+)\\.so\\.([0-9]+)$" "lib\\1\\2" libzip_package "${MORVEX_LIBZIP_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, ${libzip_package}, xdg-utils")
# "Arial" resolves to a metric-compatible font; the message boxes' buttons in Spanish and Catalan.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")
include(CPack)
