# Included by uriparser's project() (CMAKE_PROJECT_uriparser_INCLUDE).
# uriparser's CMake build names its Windows DLL liburiparser.dll; the program
# loads "liburiparser-1.dll", the name with the ABI number that libtool gives
# (as liburiparser.so.1 on Linux). Renamed once the target exists, at the end
# of the top folder; the import library stays liburiparser.dll.a.
cmake_language(DEFER CALL set_target_properties uriparser PROPERTIES RUNTIME_OUTPUT_NAME uriparser-1)
