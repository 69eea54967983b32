# Toolchain for the Windows dependency builds (scripts/build-windows-deps.sh):
# 64-bit Windows through Debian's MinGW-w64 POSIX-thread compilers.
#
# The prefix being filled comes from the environment (QUORVANE_WINDOWS_PREFIX),
# which CMake's own test projects (try_compile) see as well. Headers,
# libraries and CMake packages are looked up there and in the MinGW-w64 tree
# only, programs on the host, so nothing of the Linux system leaks in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

if(NOT DEFINED ENV{QUORVANE_WINDOWS_PREFIX})
  message(FATAL_ERROR "QUORVANE_WINDOWS_PREFIX is not set (scripts/build-windows-deps.sh sets it)")
endif()
set(CMAKE_FIND_ROOT_PATH "$ENV{QUORVANE_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for Windows libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "$ENV{QUORVANE_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
