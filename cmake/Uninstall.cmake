# cmake -DMANIFEST=<build>/install_manifest.txt -P cmake/Uninstall.cmake
# (make uninstall, or the build's target uninstall): removes every file the
# last install from that build put in place, as CMake's install manifest
# lists them (under $DESTDIR when it is set, as the install was), then the
# project's own folders left empty
# (include/quorvane/..., lib/.../cmake/QuorvaneHtml, share/doc/quorvane);
# every other folder stays, empty or not. The manifest goes last.

if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (an install writes it)")
endif()

file(STRINGS "${MANIFEST}" installed)
foreach(listed IN LISTS installed)
  set(file "$ENV{DESTDIR}${listed}")
  if(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    continue()
  endif()
  message(STATUS "Removing: ${file}")
  file(REMOVE "${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(FATAL_ERROR "Cannot remove ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/(include/quorvane|cmake/QuorvaneHtml|doc/quorvane[^/]*)(/|$)")
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(left OR NOT IS_DIRECTORY "${folder}")
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")  # empty
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
file(REMOVE "${MANIFEST}")
