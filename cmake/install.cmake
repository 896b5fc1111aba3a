# SPDX-License-Identifier: GPL-3.0-or-later
# Installation on a Linux desktop (program, menu entry, AppStream data, icon,
# help pages) and the Debian package built from it with `cpack -G DEB`.
include(GNUInstallDirs)

set(KARVELA_DESKTOP_ID org.karvela.Karvela)

# ---- help pages --------------------------------------------------------------
# "View help..." opens <base><path>, the paths being fixed by the program. An
# empty base means the pages installed with the program, as file:// addresses,
# so the help works without a network.
set(KARVELA_HELP_BASE_URL "" CACHE STRING
    "Web address the help page paths are appended to; empty for the installed pages")

set(karvela_help_pages help/indexe.html help/index.html)
set(karvela_help_dir ${CMAKE_INSTALL_DATADIR}/karvela/help)
set(karvela_help_page_dir programs/tarnlib/karvela)
# The program looks for its pages relative to itself first, so an installation
# under another prefix (a package installs to /usr) still finds them.
file(RELATIVE_PATH karvela_help_relative ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/karvela/help)
target_compile_definitions(karvela_gui PRIVATE
    "KARVELA_HELP_BASE_URL=\"${KARVELA_HELP_BASE_URL}\""
    "KARVELA_HELP_RELATIVE_DIR=\"${karvela_help_relative}\""
    "KARVELA_HELP_INSTALL_DIR=\"${CMAKE_INSTALL_FULL_DATADIR}/karvela/help\"")

# A program run from the build tree finds the pages in help/ beside itself.
get_target_property(karvela_runtime_dir karvela RUNTIME_OUTPUT_DIRECTORY)
if(NOT karvela_runtime_dir)
  set(karvela_runtime_dir ${CMAKE_BINARY_DIR})
endif()
foreach(page IN LISTS karvela_help_pages)
  get_filename_component(page_name ${page} NAME)
  configure_file(${page} ${karvela_runtime_dir}/help/${karvela_help_page_dir}/${page_name} COPYONLY)
endforeach()

# ---- installation ------------------------------------------------------------
install(TARGETS karvela karvela-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${KARVELA_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${KARVELA_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon is 40 by 40 pixels, a size the hicolor theme lists no folder for:
# it goes there for desktops that take any size, and to pixmaps/, the folder
# every icon lookup falls back to.
install(FILES resources/icons/karvela.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/40x40/apps
        RENAME ${KARVELA_DESKTOP_ID}.png)
install(FILES resources/icons/karvela.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps
        RENAME ${KARVELA_DESKTOP_ID}.png)
install(FILES ${karvela_help_pages} DESTINATION ${karvela_help_dir}/${karvela_help_page_dir})
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/COPYING)
  install(FILES COPYING DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

# ---- checks of the desktop files ---------------------------------------------
if(BUILD_TESTING OR KARVELA_BUILD_TESTS)
  # Not found, the tests fail by name rather than vanish.
  find_program(KARVELA_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(NOT KARVELA_DESKTOP_FILE_VALIDATE)
    set(KARVELA_DESKTOP_FILE_VALIDATE desktop-file-validate)
  endif()
  find_program(KARVELA_APPSTREAMCLI appstreamcli)
  if(NOT KARVELA_APPSTREAMCLI)
    set(KARVELA_APPSTREAMCLI appstreamcli)
  endif()
  add_test(NAME packaging.desktop_file_valid
           COMMAND ${KARVELA_DESKTOP_FILE_VALIDATE}
                   ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${KARVELA_DESKTOP_ID}.desktop)
  add_test(NAME packaging.metainfo_valid
           COMMAND ${KARVELA_APPSTREAMCLI} validate --no-net --strict
                   ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${KARVELA_DESKTOP_ID}.metainfo.xml)
endif()

# ---- Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvela)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Karvela developers")
set(CPACK_PACKAGE_CONTACT "Karvela developers <team@karvela.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "radiation dose estimate from chromosome aberrations")
# Lines of a Debian description are wrapped by hand; CPack keeps the breaks.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Karvela estimates the dose of ionising radiation a person received from\n"
       "the chromosome aberrations scored in blood cells: dicentrics, or\n"
       "translocations seen by single-colour or multicolour FISH. It reads the\n"
       "dose and its 95% limits off a linear-quadratic calibration curve, for\n"
       "acute or protracted exposure, and draws the curve with the estimates.")
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/COPYING)
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/COPYING)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Karvela developers <team@karvela.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Qt's other platform and input plugins come with qt6-qpa-plugins (the xcb
# plugin and the JPEG writer are in libqt6gui6); DejaVu Sans stands in for the
# window's Tahoma. Where dpkg-shlibdeps is at hand it adds the libraries the
# binary links, with their versions.
set(karvela_package_depends qt6-qpa-plugins fonts-dejavu-core)
find_program(KARVELA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KARVELA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  list(PREPEND karvela_package_depends libqt6widgets6 libqt6gui6)
endif()
list(JOIN karvela_package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# "View help..." opens the pages through the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
