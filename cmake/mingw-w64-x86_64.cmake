# Cross-compiles for 64-bit Windows with MinGW-w64 on Debian (g++-mingw-w64-x86-64-posix).
# The posix flavour is the one whose C++ library has std::thread and the rest of <thread>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kerbwise_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kerbwise_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kerbwise_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${kerbwise_mingw_triple}-windres)

# Libraries and headers for Windows come from the MinGW tree only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${kerbwise_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their C++ runtime and threads, so they run without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
