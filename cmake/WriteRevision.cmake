# Writes OUTPUT, a header defining QUORVANE_SOURCE_REVISION: the git revision
# of SOURCE_DIR ("1a2b3c4d5e6f", "-dirty" added when files differ from it),
# or "" outside a checkout. Run at every build; the file is rewritten only
# when the revision changed, so nothing is rebuilt otherwise.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE revision
  ERROR_QUIET
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  set(revision "")
endif()
set(content "#define QUORVANE_SOURCE_REVISION \"${revision}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
