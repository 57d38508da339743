# The resources of a program for Windows: its version information from project(VERSION ...),
# its manifest (made from MANIFEST, a template in this folder) and, if given, its ICON; and the
# image version of its header, which the linker leaves at 0.0 unless told.
#   kerbwise_windows_resources(TARGET DESCRIPTION text MANIFEST file.in [ICON file.ico])
set(KERBWISE_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE KERBWISE_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)

function(kerbwise_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST;ICON" "")
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(KERBWISE_RC_PROGRAM ${target})
  set(KERBWISE_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(KERBWISE_RC_MANIFEST ${binary_dir}/${target}.manifest)
  set(KERBWISE_RC_ICON "")
  if(arg_ICON)
    set(KERBWISE_RC_ICON "1 ICON \"${KERBWISE_WINDOWS_DIR}/${arg_ICON}\"")
  endif()
  configure_file(${KERBWISE_WINDOWS_DIR}/${arg_MANIFEST} ${KERBWISE_RC_MANIFEST} @ONLY)
  configure_file(${KERBWISE_WINDOWS_DIR}/program.rc.in ${binary_dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${binary_dir}/${target}.rc)
  set(depends ${KERBWISE_RC_MANIFEST})
  if(arg_ICON)
    list(APPEND depends ${KERBWISE_WINDOWS_DIR}/${arg_ICON})
  endif()
  set_property(SOURCE ${binary_dir}/${target}.rc TARGET_DIRECTORY ${target} APPEND
               PROPERTY OBJECT_DEPENDS ${depends})
  if(MSVC)
    # The manifest is the resource script's; the linker would add a second.
    target_link_options(${target} PRIVATE /MANIFEST:NO
                        /VERSION:${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  else()
    # Given as libraries, which the link line puts after CMake's own --major-image-version
    # (0.0 for a target without a VERSION): the last one counts. VERSION would set it too, but
    # would also name the program kerbwise.exe-1.0 and install it twice.
    target_link_libraries(${target} PRIVATE
                          -Wl,--major-image-version,${PROJECT_VERSION_MAJOR}
                          -Wl,--minor-image-version,${PROJECT_VERSION_MINOR})
  endif()
endfunction()
