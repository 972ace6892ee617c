# `cpack -G DEB` in a build directory makes a Debian package of the install: the launcher
# in /usr/bin, the program in /usr/libexec/korvanel, the companion files and the manual,
# and what Debian asks of every package (the copyright file, the changelog, the manual
# compressed), added by cmake/deb_staging.cmake.
set(KORVANEL_PACKAGE_MAINTAINER
    "KORVANEL maintainers <maintainers@users.noreply.c-seed-3e9a0a01.example>"
    CACHE STRING "The Maintainer field of the Debian package: a name and a mail address")
set(CPACK_PACKAGE_NAME korvanel)
set(CPACK_PACKAGE_VENDOR "KORVANEL")
set(CPACK_PACKAGE_CONTACT "${KORVANEL_PACKAGE_MAINTAINER}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${PROJECT_BINARY_DIR}/changelog"
               @ONLY)
set(CPACK_KORVANEL_CHANGELOG "${PROJECT_BINARY_DIR}/changelog")
set(CPACK_KORVANEL_COPYRIGHT "${PROJECT_SOURCE_DIR}/packaging/copyright")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb_staging.cmake")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps a record of continuing-education courses")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A full-screen, keyboard-driven terminal program (80x25) that keeps one\n"
       "person's record of continuing-education courses: dates, CE units, contact\n"
       "hours, costs, codes and remarks, with filters, totals and reports on the\n"
       "screen, on the printer or in a text file. Start it with: korvanel [DIR]")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Named rather than found by dpkg-shlibdeps, so the package builds on a machine without
# dpkg-dev and always says it needs the terminal, sound and printing libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libasound2, libcups2")
include(CPack)
