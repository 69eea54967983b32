# The Debian packages `make deb` builds with CPack's DEB generator (cpack in
# the build folder), from the install components of cmake/Install.cmake:
#
#   quorvane      the window and quorvane-cli with their files (Tool)
#   quorvane-dev  the parser library, headers, CMake package, pkg-config file (Development)
#   python3-quorvane  the Python module quorvane, for Debian's python3 (Python), when it is built
#
# Each also gets its Debian copyright file and changelog (components
# DebianTool and DebianDevelopment, installed only into the packages). The
# license file of a plain install (License) stays out: the copyright file
# carries the same text.

set(QUORVANE_PACKAGE_MAINTAINER "Quorvane developers <quorvane@tevrosk.com>"
  CACHE STRING "The Maintainer field of the Debian packages")
set(QUORVANE_HOMEPAGE "http://www.tevrosk.com")

# ---- Run-time dependencies the linker cannot see ----

# The value of the compile definition `name` of `target` (a quoted file name).
function(quorvane_definition_value target name out)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  foreach(definition IN LISTS definitions)
    if(definition MATCHES "^${name}=\"(.*)\"$")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${target} has no definition ${name}")
endfunction()

# The Debian package that holds the library file `file` (e.g. libcurl.so.4)
# on this machine, which builds against the same libraries; none on a system
# without dpkg.
function(quorvane_debian_package_of file out)
  set(${out} "" PARENT_SCOPE)
  find_program(QUORVANE_DPKG_QUERY dpkg-query)
  if(NOT QUORVANE_DPKG_QUERY)
    return()
  endif()
  execute_process(COMMAND "${QUORVANE_DPKG_QUERY}" --search "*/${file}" OUTPUT_VARIABLE found ERROR_QUIET)
  string(REPLACE "\n" ";" found "${found}")
  foreach(line IN LISTS found)
    if(line MATCHES "^([a-z0-9][a-z0-9.+-]*)(:[a-z0-9-]+)?: /(usr/)?lib/[^ ]*/${file}$")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No installed Debian package holds ${file}, which the programs load at run time")
endfunction()

# libcurl, ICU and libpsl are loaded by file name when first needed
# (core/CMakeLists.txt), so the package depends on the packages holding
# those files; ICU's file names carry the major version of its headers.
set(QUORVANE_RUNTIME_DEPENDS "")
if(QUORVANE_CORE)
  find_path(QUORVANE_ICU_VERSION_HEADER unicode/uvernum.h REQUIRED)
  file(STRINGS "${QUORVANE_ICU_VERSION_HEADER}/unicode/uvernum.h" icu_major
    REGEX "^#define U_ICU_VERSION_MAJOR_NUM [0-9]+")
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" icu_major "${icu_major}")
  quorvane_definition_value(quorvane_text QUORVANE_ICU_LIBRARY_PREFIX icu_uc)
  quorvane_definition_value(quorvane_text QUORVANE_ICU_I18N_LIBRARY_PREFIX icu_i18n)
  quorvane_definition_value(quorvane_links QUORVANE_PSL_LIBRARY_FILE psl)
  set(QUORVANE_LOADED_LIBRARIES "${QUORVANE_CURL_LIBRARY_FILE}" "${icu_uc}${icu_major}" "${icu_i18n}${icu_major}"
    "${psl}")
  foreach(file IN LISTS QUORVANE_LOADED_LIBRARIES)
    quorvane_debian_package_of("${file}" package)
    list(APPEND QUORVANE_RUNTIME_DEPENDS ${package})
  endforeach()
endif()
# The Python module loads the same libraries by name.
set(QUORVANE_LOADED_DEPENDS ${QUORVANE_RUNTIME_DEPENDS})
list(REMOVE_DUPLICATES QUORVANE_LOADED_DEPENDS)
list(JOIN QUORVANE_LOADED_DEPENDS ", " QUORVANE_LOADED_DEPENDS)
if(QUORVANE_GUI)
  # The window system plugins (xcb, wayland): Qt loads them at run time, and
  # libqt6gui6 only recommends them.
  list(APPEND QUORVANE_RUNTIME_DEPENDS qt6-qpa-plugins)
endif()
list(REMOVE_DUPLICATES QUORVANE_RUNTIME_DEPENDS)
list(JOIN QUORVANE_RUNTIME_DEPENDS ", " QUORVANE_RUNTIME_DEPENDS)

# ---- The copyright file and changelog each package carries ----

# The project's own files are under its MIT licence; quorvane-cli also holds
# the libraries it links statically (core/CMakeLists.txt, cli/CMakeLists.txt),
# each named in the tool package's copyright file with its copyright and
# licence, as the copyright file of the Debian package it came from gives
# them (packaging/debian/make-copyright.py).
set(static_parts "")
find_program(QUORVANE_DPKG_QUERY dpkg-query)
if(QUORVANE_DPKG_QUERY AND QUORVANE_CORE)
  foreach(part "PCRE2=pcre2-16" "zlib=z" "libdeflate=deflate" "Zstandard=zstd")
    string(REPLACE "=" ";" part "${part}")
    list(GET part 0 title)
    list(GET part 1 name)
    if(QUORVANE_STATIC_${name})
      list(APPEND static_parts "${title}=${QUORVANE_STATIC_${name}}")
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT QUORVANE_SANITIZE)  # -static-libstdc++ -static-libgcc
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++.a
      OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND static_parts "GCC's C++ runtime=${libstdcxx}")
  endif()
endif()
file(WRITE "${QUORVANE_MADE_DIR}/debian/copyright-header"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Quorvane\n"
  "Upstream-Contact: ${QUORVANE_PACKAGE_MAINTAINER}\n"
  "Source: ${QUORVANE_HOMEPAGE}\n")
set(QUORVANE_DEBIAN_PACKAGES quorvane quorvane-dev)
if(QUORVANE_PYTHON)
  list(APPEND QUORVANE_DEBIAN_PACKAGES python3-quorvane)
endif()
foreach(package IN LISTS QUORVANE_DEBIAN_PACKAGES)
  set(parts "")
  if(package STREQUAL "quorvane")
    set(parts ${static_parts})
  endif()
  execute_process(COMMAND "${Python3_EXECUTABLE}" "${QUORVANE_PACKAGING_DIR}/debian/make-copyright.py"
      "${QUORVANE_MADE_DIR}/debian/${package}/copyright" "${PROJECT_SOURCE_DIR}/LICENSE"
      "${QUORVANE_MADE_DIR}/debian/copyright-header" ${parts}
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "Cannot write the copyright file of ${package}")
  endif()
endforeach()
# The packages' version: the project's and a Debian revision ("1.0-1"),
# counted up when only the packaging changes. One changelog entry for it.
set(QUORVANE_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages' version")
set(QUORVANE_DEBIAN_VERSION "${PROJECT_VERSION}-${QUORVANE_DEBIAN_REVISION}")
file(WRITE "${QUORVANE_MADE_DIR}/debian/changelog.Debian"
  "quorvane (${QUORVANE_DEBIAN_VERSION}) stable; urgency=medium\n"
  "\n"
  "  * Quorvane ${PROJECT_VERSION}.\n"
  "\n"
  " -- ${QUORVANE_PACKAGE_MAINTAINER}  ${QUORVANE_RELEASE_TIME}\n")
add_custom_command(OUTPUT "${QUORVANE_MADE_DIR}/debian/changelog.Debian.gz"
  COMMAND "${QUORVANE_GZIP}" -9nkf "${QUORVANE_MADE_DIR}/debian/changelog.Debian"
  DEPENDS "${QUORVANE_MADE_DIR}/debian/changelog.Debian" VERBATIM)
add_custom_target(quorvane_debian_files ALL DEPENDS "${QUORVANE_MADE_DIR}/debian/changelog.Debian.gz")
foreach(package IN LISTS QUORVANE_DEBIAN_PACKAGES)
  if(package STREQUAL "quorvane")
    set(component DebianTool)
  elseif(package STREQUAL "quorvane-dev")
    set(component DebianDevelopment)
  else()
    set(component DebianPython)
  endif()
  install(FILES "${QUORVANE_MADE_DIR}/debian/${package}/copyright" "${QUORVANE_MADE_DIR}/debian/changelog.Debian.gz"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}" COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
install(FILES "${QUORVANE_PACKAGING_DIR}/debian/quorvane.lintian-overrides" RENAME quorvane
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" COMPONENT DebianTool EXCLUDE_FROM_ALL)
install(FILES "${QUORVANE_PACKAGING_DIR}/debian/quorvane-dev.lintian-overrides" RENAME quorvane-dev
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" COMPONENT DebianDevelopment EXCLUDE_FROM_ALL)
if(QUORVANE_PYTHON)
  install(FILES "${QUORVANE_PACKAGING_DIR}/debian/python3-quorvane.lintian-overrides" RENAME python3-quorvane
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" COMPONENT DebianPython EXCLUDE_FROM_ALL)
endif()

# ---- CPack ----

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Tevrosk)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QUORVANE_DEBIAN_REVISION}")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
# Installed with DESTDIR into the configured prefix, so that what is written
# while installing (the pkg-config file) sees the true one. It must be /usr,
# which also gives the multiarch library folder; `make deb` configures so.
set(CPACK_SET_DESTDIR ON)
file(WRITE "${QUORVANE_MADE_DIR}/debian/CheckPrefix.cmake"
  "if(NOT \"${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")\n"
  "  message(FATAL_ERROR \"Debian packages install into /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr (make deb does)\")\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE "${QUORVANE_MADE_DIR}/debian/CheckPrefix.cmake")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DebianStrip.cmake")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Tool DebianTool Development DebianDevelopment)
if(QUORVANE_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL Python DebianPython)
  set(CPACK_COMPONENT_PYTHON_GROUP python)
  set(CPACK_COMPONENT_DEBIANPYTHON_GROUP python)
endif()
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_TOOL_GROUP tool)
set(CPACK_COMPONENT_DEBIANTOOL_GROUP tool)
set(CPACK_COMPONENT_DEVELOPMENT_GROUP dev)
set(CPACK_COMPONENT_DEBIANDEVELOPMENT_GROUP dev)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION web)
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${QUORVANE_RUNTIME_DEPENDS}")
# The window's texts are Chinese.
set(CPACK_DEBIAN_TOOL_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "collect the links of a web page
Quorvane downloads one web page and lists its page links, image links,
script links and style-sheet links, once each, in a window (quorvane) or on
the command line (quorvane-cli), which also works on many pages at once and
prints plain lines, TSV or JSON Lines.
.
quorvane-cli also prints the tree, markup, plain text or CSS-selector
matches of a page, as read by Quorvane's own lenient HTML parser.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME quorvane-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Quorvane's HTML parser library (development files)
A lenient HTML reader into a reference-counted node tree, with character
references, serialisation back to markup or plain text, and a CSS-style
selector engine (type, id, class and attribute selectors, four combinators).
.
This package holds the static library, its C++20 headers, the CMake package
QuorvaneHtml and the pkg-config file quorvane-html.")

# The module is built for the python3 that configured the build (its ABI
# tag is in the file's name), so the package takes that version only.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quorvane)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
math(EXPR python_next "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${python_next})")
if(QUORVANE_LOADED_DEPENDS)
  string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ", ${QUORVANE_LOADED_DEPENDS}")
endif()
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Quorvane's HTML parser and link rules for Python 3
The module quorvane runs Quorvane's HTML parser, the link rules of
quorvane-cli links and its web archive reader (WARC, .warc.gz) in process:
links(page), parse(page).select(selector) and archive(path_or_file), each
releasing the GIL while it works, with type stubs.")

include(CPack)
