# Installs the build into a fresh folder and checks what a desktop and a software centre look
# for there: the program, which answers --help and --version without a display, its .desktop
# file, which opens the files it is given and names their types, the shared-mime-info file of
# those types, its metadata, which names them too, its icons at every size, its manual page and
# its licence, and that the
# metadata, the manual page and --version give the project's version in full. The folder is left
# in place for the validators of tools/test.d/20-install.sh.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... [-DSTRIP=ON] -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(strip)
if(STRIP)
  set(strip --strip)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${strip}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
if(WINDOWS)
  # A build for Windows: the two programs are all there is, with their resources inside them; a
  # Windows desktop reads no menu entry file.
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
  if(NOT installed STREQUAL "bin/kerbwise-cli.exe;bin/kerbwise.exe")
    message(FATAL_ERROR "installed ${installed}, not only bin/kerbwise.exe and bin/kerbwise-cli.exe")
  endif()
  file(REMOVE_RECURSE "${PREFIX}")
  message(STATUS "installed: ${installed}")
  return()
endif()
set(CMAKE_INSTALL_LIBDIR lib)  # not used here; GNUInstallDirs would guess it from a compiler
include(GNUInstallDirs)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(icon_sizes 16 24 32 48 64 128 256)
# The desktop file and the icons are named after the component id, as a software centre looks
# them up; the program keeps its short name.
set(app_id org.example.kerbwise)
set(expected
  ${CMAKE_INSTALL_BINDIR}/kerbwise
  ${CMAKE_INSTALL_DATADIR}/applications/${app_id}.desktop
  ${CMAKE_INSTALL_DATADIR}/mime/packages/${app_id}.xml
  ${CMAKE_INSTALL_DATADIR}/metainfo/${app_id}.metainfo.xml
  ${CMAKE_INSTALL_MANDIR}/man1/kerbwise.1
  ${CMAKE_INSTALL_DATADIR}/licenses/kerbwise/LICENSE
  ${CMAKE_INSTALL_BINDIR}/kerbwise-cli
  ${CMAKE_INSTALL_MANDIR}/man1/kerbwise-cli.1
  ${CMAKE_INSTALL_DATADIR}/bash-completion/completions/kerbwise-cli
)
foreach(size IN LISTS icon_sizes)
  list(APPEND expected ${icons}/${size}x${size}/apps/${app_id}.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${app_id}.desktop" entry)
# The types of the files it opens, a track file and a track object file.
set(mime_types application/x-track application/x-track-object)
list(JOIN mime_types ";" mime_list)
foreach(line "Type=Application" "Exec=kerbwise %F" "Icon=${app_id}" "MimeType=${mime_list};")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${app_id}.desktop lacks ${line}")
  endif()
endforeach()
if(NOT entry MATCHES "\nKeywords=[^\n]+;\n")
  message(FATAL_ERROR "${app_id}.desktop has no Keywords for a menu's search")
endif()

file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/mime/packages/${app_id}.xml" types)
foreach(type IN LISTS mime_types)
  if(NOT types MATCHES "<mime-type type=\"${type}\">")
    message(FATAL_ERROR "${app_id}.xml in share/mime/packages does not declare ${type}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/LICENSE"
                        "${PREFIX}/${CMAKE_INSTALL_DATADIR}/licenses/kerbwise/LICENSE"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed licence is not the project's LICENSE")
endif()

# Each icon a PNG image of the size its folder names: the width and height stand in the
# header chunk, after the eight bytes of the signature and the chunk's length and type.
foreach(size IN LISTS icon_sizes)
  file(READ "${PREFIX}/${icons}/${size}x${size}/apps/${app_id}.png" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 32 signature)
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a0000000d49484452" OR NOT width EQUAL size
     OR NOT height EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is not a PNG image of ${size} by ${size} "
                        "pixels (${width} by ${height})")
  endif()
endforeach()

# One metadata file, named after the component id it holds.
file(GLOB metainfo RELATIVE "${PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo"
     "${PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo/*")
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one metadata file in share/metainfo, found: ${metainfo}")
endif()
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo/${metainfo}" component)
string(REGEX MATCH "<id>([^<]*)</id>" id "${component}")
if(NOT metainfo STREQUAL "${CMAKE_MATCH_1}.metainfo.xml")
  message(FATAL_ERROR "${metainfo} is not named after its component id: ${id}")
endif()
if(NOT component MATCHES "<launchable type=\"desktop-id\">${app_id}.desktop</launchable>")
  message(FATAL_ERROR "${metainfo} does not launch ${app_id}.desktop")
endif()
foreach(type IN LISTS mime_types)
  if(NOT component MATCHES "<mediatype>${type}</mediatype>")
    message(FATAL_ERROR "${metainfo} does not name the type ${type} among what it provides")
  endif()
endforeach()
if(NOT component MATCHES "<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "${metainfo} has no release")
endif()
set(version "${CMAKE_MATCH_1}")
# One version everywhere: the project's, in full, as the build was configured with it.
file(STRINGS "${BUILD_DIR}/CMakeCache.txt" project_version REGEX "^CMAKE_PROJECT_VERSION:")
string(REGEX REPLACE "^[^=]*=" "" project_version "${project_version}")
if(NOT version STREQUAL project_version)
  message(FATAL_ERROR "${metainfo} gives release ${version}, the project ${project_version}")
endif()
# The Debian package's version, from the newest entry of its changelog (a native package: no
# Debian revision after the project's version).
file(STRINGS "${SOURCE_DIR}/debian/changelog" newest LIMIT_COUNT 1)
string(REGEX MATCH "^kerbwise \\(([^)]*)\\)" matched "${newest}")
if(NOT CMAKE_MATCH_1 STREQUAL project_version)
  message(FATAL_ERROR "debian/changelog's newest entry is ${newest}, not ${project_version}")
endif()
file(STRINGS "${PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/kerbwise.1" header REGEX "^\\.TH ")
if(NOT header MATCHES "\"Kerbwise ${version}\"")
  message(FATAL_ERROR "the manual page's header does not give version ${version}: ${header}")
endif()

# The installed program, with no display: the help and the version on standard output, and
# an option it does not take refused with status 2, a one-line error and the usage.
function(run_program argument)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM "${PREFIX}/${CMAKE_INSTALL_BINDIR}/kerbwise"
                          ${argument}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
run_program(--help)
if(NOT status EQUAL 0 OR NOT out MATCHES "^Usage: [^\n]*kerbwise" OR NOT err STREQUAL "")
  message(FATAL_ERROR "kerbwise --help gave ${status}:\n${out}${err}")
endif()
run_program(--version)
if(NOT status EQUAL 0 OR NOT out STREQUAL "Kerbwise ${version}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "kerbwise --version gave ${status}, not Kerbwise ${version}:\n${out}${err}")
endif()
run_program(--no-such-option)
if(NOT status EQUAL 2 OR NOT out STREQUAL ""
   OR NOT err MATCHES "^kerbwise: [^\n]*no-such-option[^\n]*\nUsage: ")
  message(FATAL_ERROR "kerbwise --no-such-option gave ${status}:\n${out}${err}")
endif()
# The command-line companion gives the same version.
execute_process(COMMAND "${PREFIX}/${CMAKE_INSTALL_BINDIR}/kerbwise-cli" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out STREQUAL "kerbwise-cli ${version}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "kerbwise-cli --version gave ${status}:\n${out}${err}")
endif()
message(STATUS "installed and answering: ${expected} ${metainfo}")
