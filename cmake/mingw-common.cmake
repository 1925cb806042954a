# Shared by both mingw-w64 toolchain files; TARSIVEN_TRIPLE names the target.
# The "posix" thread model gives the C++ library its threads and mutexes (which
# GoogleTest needs); its thread library is linked statically like the rest.
set(CMAKE_C_COMPILER ${TARSIVEN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARSIVEN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARSIVEN_TRIPLE}-windres)
set(TARSIVEN_WIDL ${TARSIVEN_TRIPLE}-widl)
set(TARSIVEN_OBJDUMP ${TARSIVEN_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TARSIVEN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
