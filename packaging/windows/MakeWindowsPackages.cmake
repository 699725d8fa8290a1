# Makes the Windows installer (NSIS) and the zip of the same files from what the install rules
# put in STAGE_DIR, one folder per component: kestrow/ and standin/ (the installer's option).
#
#   cmake -DSTAGE_DIR=... -DWORK_DIR=... -DOUTPUT_DIR=... -DPACKAGE_NAME=... -DVERSION=...
#         -DMAKENSIS=... -DPUBLISHER=... -DCOPYRIGHT=... -DHOMEPAGE=... -DICON=...
#         -P MakeWindowsPackages.cmake
#
# writes OUTPUT_DIR/PACKAGE_NAME-setup.exe and OUTPUT_DIR/PACKAGE_NAME.zip, and its own
# files (the installer's file lists, the zip's tree) in WORK_DIR.
cmake_minimum_required(VERSION 3.25)

set(Components kestrow standin)
set(ListDir "${WORK_DIR}/nsis")
set(ZipDir "${WORK_DIR}/zip")

function(component_files component result)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE_DIR}/${component}"
       "${STAGE_DIR}/${component}/*")
  list(SORT files)
  set(${result} ${files} PARENT_SCOPE)
endfunction()

# NSIS addresses the installed files by Windows paths below $INSTDIR.
function(installed_path relative result)
  string(REPLACE "/" "\\" relative "${relative}")
  if(relative STREQUAL "")
    set(${result} "$INSTDIR" PARENT_SCOPE)
  else()
    set(${result} "$INSTDIR\\${relative}" PARENT_SCOPE)
  endif()
endfunction()

function(program_path component program result)
  component_files(${component} files)
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    if(name STREQUAL program)
      string(REPLACE "/" "\\" file "${file}")
      set(${result} "${file}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The build installs no ${program}, which the packages need.")
endfunction()

function(write_install_list component)
  component_files(${component} files)
  set(text "")
  foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    installed_path("${folder}" target)
    string(APPEND text "SetOutPath \"${target}\"\nFile \"${STAGE_DIR}/${component}/${file}\"\n")
  endforeach()
  file(WRITE "${ListDir}/${component}-files.nsh" "${text}")
endfunction()

# Every file of every component, then their folders, deepest first, each only if empty.
function(write_uninstall_list)
  set(text "")
  set(folders "")
  foreach(component IN LISTS Components)
    component_files(${component} files)
    foreach(file IN LISTS files)
      installed_path("${file}" target)
      string(APPEND text "Delete \"${target}\"\n")
      get_filename_component(folder "${file}" DIRECTORY)
      while(NOT folder STREQUAL "")
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders ORDER DESCENDING)
  foreach(folder IN LISTS folders)
    installed_path("${folder}" target)
    string(APPEND text "RMDir \"${target}\"\n")
  endforeach()
  file(WRITE "${ListDir}/uninstall-files.nsh" "${text}")
endfunction()

function(make_installer)
  program_path(kestrow kestrow.exe kestrow_exe)
  program_path(standin jed-standin.exe standin_exe)
  foreach(component IN LISTS Components)
    write_install_list(${component})
  endforeach()
  write_uninstall_list()
  execute_process(
    COMMAND "${MAKENSIS}" -V2 -WX "-DVERSION=${VERSION}" "-DPUBLISHER=${PUBLISHER}"
            "-DCOPYRIGHT=${COPYRIGHT}" "-DHOMEPAGE=${HOMEPAGE}" "-DICON=${ICON}"
            "-DOUTFILE=${OUTPUT_DIR}/${PACKAGE_NAME}-setup.exe" "-DLIST_DIR=${ListDir}"
            "-DKESTROW_EXE=${kestrow_exe}" "-DSTANDIN_EXE=${standin_exe}"
            "${CMAKE_CURRENT_LIST_DIR}/Kestrow.nsi"
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(make_zip)
  foreach(component IN LISTS Components)
    file(COPY "${STAGE_DIR}/${component}/" DESTINATION "${ZipDir}/${PACKAGE_NAME}")
  endforeach()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT_DIR}/${PACKAGE_NAME}.zip" --format=zip
            "${PACKAGE_NAME}"
    WORKING_DIRECTORY "${ZipDir}"
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE "${ListDir}" "${ZipDir}")
file(MAKE_DIRECTORY "${ListDir}" "${OUTPUT_DIR}")
make_installer()
make_zip()
