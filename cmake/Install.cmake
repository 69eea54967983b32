# What `cmake --install` (and `make install PREFIX=...`) puts where, in
# components the Debian packages are made of (cmake/DebianPackages.cmake):
#
#   Development  the parser library: libquorvane-html.a and the text helpers
#                beneath it, libquorvane-base.a, their public headers
#                (include/quorvane/htmlparser/, include/quorvane/base/), the
#                CMake package QuorvaneHtml and the pkg-config file quorvane-html.pc
#   Tool         bin/quorvane and bin/quorvane-cli, the desktop entry, icons,
#                AppStream metainfo, man pages, bash and zsh completion
#   License      share/doc/quorvane/LICENSE
#
# The data files live in packaging/; what is made from them (quorvane-cli's
# man page and completion from its option tables, PNG icons from the SVG) is
# made in the build, in <build>/packaging/. The tool's files need a native
# Linux build: the man page and completion are written by running the built
# quorvane-cli-docs.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORVANE_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(QUORVANE_MADE_DIR "${PROJECT_BINARY_DIR}/packaging")
set(QUORVANE_APP_ID "com.tevrosk.Quorvane")
file(MAKE_DIRECTORY "${QUORVANE_MADE_DIR}")

# The release's date (man pages, metainfo, Debian changelog): the last
# commit's when the sources are a git checkout, else SOURCE_DATE_EPOCH's or today's.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%cs
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE QUORVANE_RELEASE_DATE
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%cD
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE QUORVANE_RELEASE_TIME
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT QUORVANE_RELEASE_DATE OR NOT QUORVANE_RELEASE_TIME)
  string(TIMESTAMP QUORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP QUORVANE_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

# ---- The parser library ----

set(QUORVANE_HTML_LIBRARY_FILE "${CMAKE_STATIC_LIBRARY_PREFIX}quorvane-html${CMAKE_STATIC_LIBRARY_SUFFIX}")
set(QUORVANE_BASE_LIBRARY_FILE "${CMAKE_STATIC_LIBRARY_PREFIX}quorvane-base${CMAKE_STATIC_LIBRARY_SUFFIX}")
set(QUORVANE_HTML_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/QuorvaneHtml")

install(FILES "$<TARGET_FILE:htmlparser>" RENAME "${QUORVANE_HTML_LIBRARY_FILE}"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development)
install(FILES "$<TARGET_FILE:quorvane_base>" RENAME "${QUORVANE_BASE_LIBRARY_FILE}"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development)
# Only the public headers; the parser's include each other by bare name and
# base's as "base/Utf8.h", and users include them as "htmlparser/HtmlTree.h"
# from include/quorvane/.
foreach(library htmlparser base)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/${library}/include/${library}"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quorvane" COMPONENT Development
    FILES_MATCHING PATTERN "*.h")
endforeach()

configure_package_config_file("${QUORVANE_PACKAGING_DIR}/library/QuorvaneHtmlConfig.cmake.in"
  "${QUORVANE_MADE_DIR}/QuorvaneHtmlConfig.cmake"
  INSTALL_DESTINATION "${QUORVANE_HTML_CMAKE_DIR}"
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file("${QUORVANE_MADE_DIR}/QuorvaneHtmlConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
install(FILES "${QUORVANE_MADE_DIR}/QuorvaneHtmlConfig.cmake" "${QUORVANE_MADE_DIR}/QuorvaneHtmlConfigVersion.cmake"
  DESTINATION "${QUORVANE_HTML_CMAKE_DIR}" COMPONENT Development)

# The pkg-config file names absolute directories, so it is written while
# installing, when the prefix is known (--prefix may differ from the
# configured one); DESTDIR is not part of it.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(pc_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(pc_${kind} "\\\${prefix}/${CMAKE_INSTALL_${kind}}")  # "${prefix}/..." in the file
  endif()
endforeach()
set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(NOT IS_ABSOLUTE "${pc_dir}")
  set(pc_dir "\${CMAKE_INSTALL_PREFIX}/${pc_dir}")
endif()
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(QUORVANE_PC_LIBDIR \"${pc_LIBDIR}\")
  set(QUORVANE_PC_INCLUDEDIR \"${pc_INCLUDEDIR}/quorvane\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(pc_file \"\$ENV{DESTDIR}${pc_dir}/quorvane-html.pc\")
  message(STATUS \"Installing: \${pc_file}\")
  configure_file(\"${QUORVANE_PACKAGING_DIR}/library/quorvane-html.pc.in\" \"\${pc_file}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"${pc_dir}/quorvane-html.pc\")  # as the others, without DESTDIR
  " COMPONENT Development)

# `cmake --build BUILD --target uninstall` (as make uninstall) removes what
# the last install from BUILD put in place.
add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
    -P "${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake"
  COMMENT "Removing what the last install put in place" VERBATIM)

# ---- The tool and its files ----

include(CMakeDependentOption)
cmake_dependent_option(QUORVANE_TOOL_FILES
  "Make and install the tool's man pages, completion, desktop entry and icons"
  ON "QUORVANE_CORE;UNIX;NOT APPLE;NOT CMAKE_CROSSCOMPILING;NOT QUORVANE_SANITIZE" OFF)

install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane"
  COMPONENT License)

if(NOT QUORVANE_TOOL_FILES)
  return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QUORVANE_GZIP gzip REQUIRED)
find_program(QUORVANE_RSVG_CONVERT rsvg-convert REQUIRED)

install(TARGETS quorvane-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Tool)

# quorvane-cli's man page and completion, from its option tables (cli/CommandDocs.h).
set(made_docs
  "${QUORVANE_MADE_DIR}/quorvane-cli.1"
  "${QUORVANE_MADE_DIR}/quorvane-cli.bash"
  "${QUORVANE_MADE_DIR}/_quorvane-cli")
add_custom_command(OUTPUT ${made_docs}
  COMMAND quorvane-cli-docs
    --version "${PROJECT_VERSION}" --date "${QUORVANE_RELEASE_DATE}"
    --man-template "${QUORVANE_PACKAGING_DIR}/man/quorvane-cli.1.in"
    --man "${QUORVANE_MADE_DIR}/quorvane-cli.1"
    --bash "${QUORVANE_MADE_DIR}/quorvane-cli.bash"
    --zsh "${QUORVANE_MADE_DIR}/_quorvane-cli"
  DEPENDS quorvane-cli-docs "${QUORVANE_PACKAGING_DIR}/man/quorvane-cli.1.in"
  COMMENT "Writing quorvane-cli's man page and completion from its option tables"
  VERBATIM)
set(man_pages quorvane-cli)
if(QUORVANE_GUI)
  configure_file("${QUORVANE_PACKAGING_DIR}/man/quorvane.1.in" "${QUORVANE_MADE_DIR}/quorvane.1" @ONLY)
  list(APPEND man_pages quorvane)
endif()
# Man pages are installed compressed, as man-db reads them and Debian wants them.
set(made_man_pages "")
foreach(page IN LISTS man_pages)
  add_custom_command(OUTPUT "${QUORVANE_MADE_DIR}/${page}.1.gz"
    COMMAND "${QUORVANE_GZIP}" -9nkf "${QUORVANE_MADE_DIR}/${page}.1"
    DEPENDS "${QUORVANE_MADE_DIR}/${page}.1" VERBATIM)
  list(APPEND made_man_pages "${QUORVANE_MADE_DIR}/${page}.1.gz")
endforeach()
install(FILES ${made_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Tool)

# bash-completion finds it by the program's name in the data folders
# (XDG_DATA_DIRS, /usr/local/share included); zsh in its fpath, which holds
# vendor-completions on Debian for /usr and site-functions for other prefixes.
set(QUORVANE_ZSH_COMPLETION_DIR "" CACHE STRING
  "Where zsh's completion function is installed (empty: zsh/vendor-completions for /usr, else zsh/site-functions)")
set(zsh_dir "${QUORVANE_ZSH_COMPLETION_DIR}")
if(NOT zsh_dir AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(zsh_dir "${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions")
elseif(NOT zsh_dir)
  set(zsh_dir "${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions")
endif()
install(FILES "${QUORVANE_MADE_DIR}/quorvane-cli.bash" RENAME quorvane-cli
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions" COMPONENT Tool)
install(FILES "${QUORVANE_MADE_DIR}/_quorvane-cli" DESTINATION "${zsh_dir}" COMPONENT Tool)

set(made_files ${made_docs} ${made_man_pages})

# The window: its program, desktop entry, icons and metainfo.
if(QUORVANE_GUI)
  install(TARGETS quorvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Tool)
  install(FILES "${QUORVANE_PACKAGING_DIR}/${QUORVANE_APP_ID}.desktop"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications" COMPONENT Tool)
  configure_file("${QUORVANE_PACKAGING_DIR}/${QUORVANE_APP_ID}.metainfo.xml.in"
    "${QUORVANE_MADE_DIR}/${QUORVANE_APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${QUORVANE_MADE_DIR}/${QUORVANE_APP_ID}.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo" COMPONENT Tool)

  set(icon "${QUORVANE_PACKAGING_DIR}/icons/${QUORVANE_APP_ID}.svg")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps" COMPONENT Tool)
  foreach(size 16 24 32 48 64 128 256)
    set(png "${QUORVANE_MADE_DIR}/icons/${size}x${size}/${QUORVANE_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${QUORVANE_MADE_DIR}/icons/${size}x${size}"
      COMMAND "${QUORVANE_RSVG_CONVERT}" --width ${size} --height ${size} --output "${png}" "${icon}"
      DEPENDS "${icon}" VERBATIM)
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
      COMPONENT Tool)
    list(APPEND made_files "${png}")
  endforeach()
endif()

add_custom_target(quorvane_tool_files ALL DEPENDS ${made_files})


include("${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake")
