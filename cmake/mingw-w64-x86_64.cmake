# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX threads): static executables
# that run on a bare Windows, and under wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KestrowMingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KestrowMingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KestrowMingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${KestrowMingwTriple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KestrowMingwTriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
