# Installs a build for Windows into a fresh folder and checks that the program is all there is:
# its icon is inside it, and a Windows desktop has no menu entry file to read.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check_windows.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
include(GNUInstallDirs)
set(expected ${CMAKE_INSTALL_BINDIR}/kerbwise.exe)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed ${installed}, not only ${expected}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed: ${expected}")
