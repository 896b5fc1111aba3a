# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of what the Debian package installs: the manual pages against the
# programs' --help, the MIME package, and the package itself, built with cpack
# into a scratch folder and read with lintian and dpkg -x.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(karvela_packaging_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging)
set(karvela_packaging_scratch ${CMAKE_BINARY_DIR}/tests/packaging)

# The page packaging/man/PROGRAM.1 holds every option and command of the
# program's --help, in the same words.
function(karvela_man_page_test program)
  add_test(NAME packaging.man_page.${program}
           COMMAND Python3::Interpreter ${karvela_packaging_tests}/check_man_page.py
                   $<TARGET_FILE:${program}> ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/${program}.1)
endfunction()
karvela_man_page_test(karvela-cli)
karvela_man_page_test(karvela)
add_test(NAME packaging.man_page_check_catches_drift
         COMMAND Python3::Interpreter ${karvela_packaging_tests}/man_page_drift_test.py
                 $<TARGET_FILE:karvela-cli> ${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/karvela-cli.1
                 ${karvela_packaging_scratch}/drift)

add_test(NAME packaging.mime_types
         COMMAND ${karvela_packaging_tests}/check_mime_types.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${KARVELA_DESKTOP_ID}.xml
                 ${karvela_packaging_scratch}/mime)

# The package is built once for the two checks that read it.
add_test(NAME packaging.deb
         COMMAND ${karvela_packaging_tests}/build_deb.sh ${CMAKE_BINARY_DIR}
                 ${karvela_packaging_scratch}/deb)
set_tests_properties(packaging.deb PROPERTIES FIXTURES_SETUP karvela_deb)
add_test(NAME packaging.lintian
         COMMAND ${karvela_packaging_tests}/run_lintian.sh ${karvela_packaging_scratch}/deb)
list(JOIN KARVELA_ICON_SIZES "," karvela_icon_sizes)
add_test(NAME packaging.files
         COMMAND Python3::Interpreter ${karvela_packaging_tests}/check_deb_files.py
                 ${karvela_packaging_scratch}/deb ${karvela_icon_sizes})
set_tests_properties(packaging.lintian packaging.files PROPERTIES FIXTURES_REQUIRED karvela_deb)
set_tests_properties(packaging.lintian PROPERTIES SKIP_RETURN_CODE 77)
