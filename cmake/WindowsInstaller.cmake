# The Windows installer of the whole tool (make windows): the programs, the
# DLLs and Qt plugins they load from the prefix of scripts/build-windows-deps.sh
# (QUORVANE_WINDOWS_DEPS), laid out in one folder as they are installed:
#
#   quorvane.exe quorvane-cli.exe uninstall.exe LICENSE.txt
#   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll   the window
#   platforms/qwindows.dll styles/qwindowsvistastyle.dll  Qt's plugins, found
#                                                          beside the program
#   libcurl.dll icuuc*.dll icuin*.dll icudt*.dll           loaded when first needed
#   libpsl-5.dll                                           the same, when the prefix has it
#   libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll the compiler's, shared
#                                                          by the programs and Qt
#
# Target windows_installer stages them in <build>/windows-stage and makes
# <build>/quorvane-setup-VERSION.exe with makensis (packaging/windows/quorvane.nsi).
# Both programs carry the icon (made from the SVG) and version information.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QUORVANE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUORVANE_MAKENSIS makensis REQUIRED)

set(windows_dir "${PROJECT_SOURCE_DIR}/packaging/windows")
set(made_dir "${PROJECT_BINARY_DIR}/packaging")
set(stage "${PROJECT_BINARY_DIR}/windows-stage")
set(installer "${PROJECT_BINARY_DIR}/quorvane-setup-${PROJECT_VERSION}.exe")
set(deps "${QUORVANE_WINDOWS_DEPS}")

# ---- The icon and the version resource ----
set(svg "${PROJECT_SOURCE_DIR}/packaging/icons/com.tevrosk.Quorvane.svg")
set(QUORVANE_ICO "${made_dir}/quorvane.ico")
set(pngs "")
foreach(size 16 24 32 48 64 256)
  set(png "${made_dir}/ico/${size}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${made_dir}/ico"
    COMMAND "${QUORVANE_RSVG_CONVERT}" --width ${size} --height ${size} --output "${png}" "${svg}"
    DEPENDS "${svg}" VERBATIM)
  list(APPEND pngs "${png}")
endforeach()
add_custom_command(OUTPUT "${QUORVANE_ICO}"
  COMMAND Python3::Interpreter "${windows_dir}/make-ico.py" "${QUORVANE_ICO}" ${pngs}
  DEPENDS ${pngs} "${windows_dir}/make-ico.py" VERBATIM)
add_custom_target(quorvane_ico DEPENDS "${QUORVANE_ICO}")

foreach(program quorvane quorvane-cli)
  if(program STREQUAL "quorvane")
    set(QUORVANE_FILE_DESCRIPTION "Quorvane")
  else()
    set(QUORVANE_FILE_DESCRIPTION "Quorvane command line")
  endif()
  set(QUORVANE_FILE_NAME "${program}.exe")
  configure_file("${windows_dir}/quorvane.rc.in" "${made_dir}/${program}.rc" @ONLY)
  target_sources(${program} PRIVATE "${made_dir}/${program}.rc")
  set_source_files_properties("${made_dir}/${program}.rc" PROPERTIES OBJECT_DEPENDS "${QUORVANE_ICO}")
  add_dependencies(${program} quorvane_ico)
endforeach()

# ---- What is installed ----
# Pairs of a file and its place in the installed folder.
file(GLOB icu_dlls "${deps}/bin/icuuc[0-9]*.dll" "${deps}/bin/icuin[0-9]*.dll" "${deps}/bin/icudt[0-9]*.dll")
set(dlls "")
foreach(name Qt6Core Qt6Gui Qt6Widgets Qt6Network libcurl libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
  list(APPEND dlls "${deps}/bin/${name}.dll")
endforeach()
list(APPEND dlls ${icu_dlls})
# libpsl (registered domains), when the prefix has it.
if(EXISTS "${deps}/bin/libpsl-5.dll")
  list(APPEND dlls "${deps}/bin/libpsl-5.dll")
endif()
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
foreach(file IN LISTS dlls)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "The Windows prefix ${deps} lacks ${file}: run scripts/build-windows-deps.sh")
  endif()
endforeach()

configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${made_dir}/LICENSE.txt" COPYONLY)
file(READ "${made_dir}/LICENSE.txt" license)
file(CONFIGURE OUTPUT "${made_dir}/LICENSE.txt" CONTENT "${license}" NEWLINE_STYLE CRLF)

# The installer's include files: a File line per installed file, and the
# lines that remove them again (the deepest folders last).
set(installed quorvane.exe quorvane-cli.exe LICENSE.txt)
foreach(file IN LISTS dlls)
  get_filename_component(name "${file}" NAME)
  list(APPEND installed "${name}")
endforeach()
set(file_lines "")
set(remove_lines "")
foreach(name IN LISTS installed)
  string(APPEND file_lines "File \"${name}\"\n")
  string(APPEND remove_lines "Delete \"$INSTDIR\\${name}\"\n")
endforeach()
foreach(plugin IN LISTS plugins)
  get_filename_component(folder "${plugin}" DIRECTORY)
  get_filename_component(name "${plugin}" NAME)
  string(APPEND file_lines "SetOutPath \"$INSTDIR\\${folder}\"\nFile \"${folder}/${name}\"\n")
  string(APPEND remove_lines "Delete \"$INSTDIR\\${folder}\\${name}\"\nRMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND file_lines "SetOutPath \"$INSTDIR\"\n")
file(WRITE "${made_dir}/installed-files.nsh" "${file_lines}")
file(WRITE "${made_dir}/removed-files.nsh" "${remove_lines}")

# ---- Stage and installer ----
# The same sources and prefix give the same installer: the programs carry no
# link time (CMakeLists.txt), the installer no file times (SetDateSave off),
# and strip (which would write the time of the strip into each program's
# header) and makensis are given the last commit's time as SOURCE_DATE_EPOCH
# (else the environment's, else 0).
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE source_date_epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT source_date_epoch)
  set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
if(NOT source_date_epoch)
  set(source_date_epoch 0)
endif()
set(stage_commands
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/platforms" "${stage}/styles"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:quorvane>" "$<TARGET_FILE:quorvane-cli>"
          "${made_dir}/LICENSE.txt" ${dlls} "${stage}/")
foreach(plugin IN LISTS plugins)
  list(APPEND stage_commands COMMAND "${CMAKE_COMMAND}" -E copy "${deps}/plugins/${plugin}" "${stage}/${plugin}")
endforeach()
# What is shipped carries no debugging information (the compiler's own
# libstdc++-6.dll alone has 20 MB of it).
set(staged_binaries "")
foreach(name IN LISTS installed plugins)
  if(name MATCHES "\\.(exe|dll)$")
    list(APPEND staged_binaries "${stage}/${name}")
  endif()
endforeach()
list(APPEND stage_commands COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${source_date_epoch}"
     "${CMAKE_STRIP}" --strip-unneeded ${staged_binaries})
add_custom_command(OUTPUT "${installer}"
  ${stage_commands}
  COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${source_date_epoch}"
          "${QUORVANE_MAKENSIS}" -V2 -INPUTCHARSET UTF8
          "-DVERSION=${PROJECT_VERSION}" "-DSTAGE=${stage}" "-DICON=${QUORVANE_ICO}"
          "-DLICENSE=${made_dir}/LICENSE.txt" "-DFILES=${made_dir}/installed-files.nsh"
          "-DREMOVE=${made_dir}/removed-files.nsh" "-DOUTFILE=${installer}"
          "${windows_dir}/quorvane.nsi"
  DEPENDS quorvane quorvane-cli "${windows_dir}/quorvane.nsi" "${QUORVANE_ICO}" ${dlls}
  COMMENT "Making ${installer}"
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS "${installer}")
