# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the Debian
# packages, as Debian's own packaging tools would: static libraries lose their
# debug information, and programs (already stripped) and libraries their
# .comment and .note sections. A plain `cmake --install` keeps them all.
find_program(strip NAMES strip REQUIRED)
file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(file MATCHES "\\.a$")
    set(debug --strip-debug)
  elseif(file MATCHES "/bin/[^/]+$")
    set(debug "")
  else()
    continue()
  endif()
  execute_process(COMMAND "${strip}" ${debug} --remove-section=.comment --remove-section=.note "${file}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
