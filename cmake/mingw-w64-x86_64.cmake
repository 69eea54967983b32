# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler
# (g++-mingw-w64-x86-64-posix, the POSIX thread model that std::thread needs).
# Two builds use it:
#
# 1. The parser part alone (make test-windows): the parser and its tests, the
#    platform file and the cli's parser commands, which need no library that
#    Debian lacks for Windows. The programs are linked statically, so each
#    .exe runs with no compiler library beside it.
#
#      cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUORVANE_CORE=OFF \
#            -DQUORVANE_LINUX_CLI=$PWD/build/cli/quorvane-cli
#
# 2. The whole tool (make windows): the window and every cli command, against
#    the libraries that scripts/build-windows-deps.sh builds into a prefix
#    (Qt, libcurl, ICU, PCRE2, zlib, libdeflate), named by QUORVANE_WINDOWS_DEPS.
#    The programs take the compiler's C++ library from its DLL, which Qt's
#    DLLs share, and the installer ships the DLLs beside them
#    (cmake/WindowsInstaller.cmake).
#
#      cmake -S . -B build-windows-app -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#            -DQUORVANE_WINDOWS_DEPS=$(scripts/build-windows-deps.sh)
#
# Test programs run under wine64 through scripts/wine-run.sh, in a wine
# prefix of their own inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers and libraries come from the MinGW-w64 tree (and the prefix) only,
# programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(QUORVANE_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${QUORVANE_WINDOWS_DEPS}")
  # Qt's cross build takes its host tools (moc, rcc, uic) from Debian's Qt of
  # the same version.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  # pkg-config answers for Windows libraries only.
  set(ENV{PKG_CONFIG_LIBDIR} "${QUORVANE_WINDOWS_DEPS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
