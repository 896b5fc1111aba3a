# SPDX-License-Identifier: GPL-3.0-or-later
#
# The code the desktop program runs before its window appears is laid out side by side in the
# executable. Each function gets a section of its own, and the gold linker places the sections
# listed in src/gui/window/startup_sections.txt together; the kernel reads a program in blocks of
# 64 KiB around each page it touches, so start-up code spread over the whole program would bring
# most of it into memory. scripts/startup-sections.sh writes the list from a profile of the start.
#
# Only for optimised GCC builds with gold at hand; elsewhere the program links as before.
include(CheckLinkerFlag)

set(karvela_startup_sections ${CMAKE_SOURCE_DIR}/src/gui/window/startup_sections.txt)
set(karvela_startup_layout OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  check_linker_flag(CXX "-fuse-ld=gold" KARVELA_HAVE_GOLD)
  if(KARVELA_HAVE_GOLD)
    set(karvela_startup_layout ON)
  endif()
endif()

if(karvela_startup_layout)
  foreach(target karvela_core karvela_report karvela_gui karvela)
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endforeach()
  # Read-only data stays out of the executable segment, as the default linker keeps it.
  target_link_options(karvela PRIVATE -fuse-ld=gold LINKER:--rosegment
                      LINKER:--section-ordering-file=${karvela_startup_sections})
  set_property(TARGET karvela APPEND PROPERTY LINK_DEPENDS ${karvela_startup_sections})
endif()
