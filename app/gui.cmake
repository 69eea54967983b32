# The Qt window (TForm1, its memos and boxes, the "Luna" style) and the window
# program's start-up. Included by app/CMakeLists.txt when QUORVANE_GUI is on.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(quorvane_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LunaStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LunaStyle.h
  ${CMAKE_CURRENT_LIST_DIR}/Memo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Memo.h
  ${CMAKE_CURRENT_LIST_DIR}/QtText.h
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.h
  ${CMAKE_CURRENT_LIST_DIR}/UserDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/resources/Luna.qrc
)
set_target_properties(quorvane_gui PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(quorvane_gui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvane_gui PUBLIC Qt6::Widgets quorvane_core)

add_executable(quorvane ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quorvane PRIVATE quorvane_gui)
set_target_properties(quorvane PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app
  WIN32_EXECUTABLE ON)
