# Installs the build into a fresh folder and checks that the program, its .desktop file and its
# icons are where a desktop looks for them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
if(WINDOWS)
  # A build for Windows: the program is all there is, with its icon inside it; a Windows desktop
  # reads no menu entry file.
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
  if(NOT installed STREQUAL "bin/kerbwise.exe")
    message(FATAL_ERROR "installed ${installed}, not only bin/kerbwise.exe")
  endif()
  file(REMOVE_RECURSE "${PREFIX}")
  message(STATUS "installed: ${installed}")
  return()
endif()
include(GNUInstallDirs)
set(expected
  ${CMAKE_INSTALL_BINDIR}/kerbwise
  ${CMAKE_INSTALL_DATADIR}/applications/kerbwise.desktop
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps/kerbwise.png
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps/kerbwise.png
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps/kerbwise.png
)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/kerbwise.desktop" entry)
foreach(line "Type=Application" "Exec=kerbwise" "Icon=kerbwise")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "kerbwise.desktop lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed: ${expected}")
