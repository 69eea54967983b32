# Lists the files the compiler reads for SOURCE with only the public include
# folders of the parser (INCLUDE) and of the text helpers beneath it
# (BASE_INCLUDE), and fails when one of them lies in the parser's private
# folder (PRIVATE).
execute_process(
  COMMAND ${COMPILER} -std=c++20 -I${INCLUDE} -I${BASE_INCLUDE} -M ${SOURCE}
  OUTPUT_VARIABLE dependencies
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the public header does not compile on its own:\n${errors}")
endif()
string(FIND "${dependencies}" "${PRIVATE}" found)
if(NOT found EQUAL -1)
  message(FATAL_ERROR "the public header reaches the library's internals:\n${dependencies}")
endif()
string(FIND "${dependencies}" "htmlparser/HtmlTree.h" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the public header was not read:\n${dependencies}")
endif()
