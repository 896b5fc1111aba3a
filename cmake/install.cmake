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
# Linked as Debian links its programs by default: the relocations read-only
# once resolved. Symbols stay bound lazily (no -z now): binding all of them
# before main costs the window about a millisecond of its start.
foreach(program karvela karvela-cli karvela-report)
  target_link_options(${program} PRIVATE LINKER:-z,relro)
endforeach()
install(TARGETS karvela karvela-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command line's report library, in the package's private library folder
# (with Debian's multiarch triplet, where no ldconfig looks); karvela-cli finds
# it relative to itself, so another prefix works as well.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(karvela_private_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE}/karvela)
else()
  set(karvela_private_libdir ${CMAKE_INSTALL_LIBDIR}/karvela)
endif()
install(TARGETS karvela-report LIBRARY DESTINATION ${karvela_private_libdir})
file(RELATIVE_PATH karvela_report_library_relative ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${karvela_private_libdir})
target_compile_definitions(karvela-cli PRIVATE
    "KARVELA_REPORT_LIBRARY_RELATIVE_DIR=\"${karvela_report_library_relative}\"")
# The compiler's version notes go too, as Debian's strip takes them out.
install(CODE "
  foreach(program ${CMAKE_INSTALL_BINDIR}/karvela ${CMAKE_INSTALL_BINDIR}/karvela-cli
                  ${karvela_private_libdir}/libkarvela-report.so)
    execute_process(
      COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")
install(FILES packaging/${KARVELA_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${KARVELA_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The curve and parameter file types, shown with the program's icon.
install(FILES packaging/${KARVELA_DESKTOP_ID}.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The icon at every size of the hicolor theme's folders that desktops ask for,
# rendered from the SVG by packaging/icons/render.sh, and the SVG itself. The
# hicolor theme is where every icon lookup ends, so no copy goes to pixmaps/.
set(KARVELA_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(size IN LISTS KARVELA_ICON_SIZES)
  install(FILES packaging/icons/${size}x${size}/${KARVELA_DESKTOP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES packaging/icons/${KARVELA_DESKTOP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${karvela_help_pages} DESTINATION ${karvela_help_dir}/${karvela_help_page_dir})

# The manual pages and the package's changelog are installed compressed, the
# way Debian wants them; -n leaves out the name and time, so that the same
# sources give the same bytes.
set(karvela_compressed_dir ${CMAKE_BINARY_DIR}/packaging)
function(karvela_compressed source output)
  add_custom_command(
    OUTPUT ${karvela_compressed_dir}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${karvela_compressed_dir}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_SOURCE_DIR}/${source}
            ${karvela_compressed_dir}/${output}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY karvela_compressed_files ${karvela_compressed_dir}/${output})
endfunction()
set(KARVELA_MAN_PAGES karvela.1 karvela-cli.1)
foreach(page IN LISTS KARVELA_MAN_PAGES)
  karvela_compressed(packaging/man/${page} ${page}.gz)
  install(FILES ${karvela_compressed_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
karvela_compressed(packaging/debian/changelog changelog.gz)
get_property(karvela_compressed_outputs GLOBAL PROPERTY karvela_compressed_files)
add_custom_target(karvela_compressed_docs ALL DEPENDS ${karvela_compressed_outputs})
install(FILES ${karvela_compressed_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Machine-readable, pointing to the GPL in common-licenses instead of a copy.
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
  include(cmake/packaging_tests.cmake)
endif()

# ---- Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvela)
# The version the programs print and the changelog names: a native package, so
# no Debian revision.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(CPACK_PACKAGE_VENDOR "Karvela developers")
set(CPACK_PACKAGE_CONTACT "Karvela developers <team@karvela.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "radiation dose estimate from chromosome aberrations")
# Lines of a Debian description are wrapped by hand; CPack keeps the breaks.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Karvela estimates the dose of ionising radiation a person received from\n"
       "the chromosome aberrations scored in blood cells: dicentrics, or\n"
       "translocations seen by single-colour or multicolour FISH. It reads the\n"
       "dose and its 95% limits off a linear-quadratic calibration curve, for\n"
       "acute or protracted exposure, and draws the curve with the estimates.\n"
       "It fits a laboratory's own calibration curve to its counts, assesses\n"
       "many cases at once and writes PDF reports. karvela-cli does the same\n"
       "work without a display: fit, estimate and limits.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Karvela developers <team@karvela.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) adds the libraries both binaries link, with their
# versions: Qt Core, Gui and Widgets for the window (Qt Concurrent is used
# through its headers only), Qt Core and Gui for the command line's PDF reports. Debian's libqt6gui6 holds the xcb and offscreen
# platform plugins and the JPEG and ICO image plugins the program uses. DejaVu
# Sans stands in for the window's Tahoma, and the reports are set in it.
set(karvela_package_depends fonts-dejavu-core)
find_program(KARVELA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KARVELA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  list(PREPEND karvela_package_depends libqt6widgets6 libqt6gui6 libqt6core6)
endif()
list(JOIN karvela_package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# "View help..." opens the pages through the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
