# kestrow_program_resources(TARGET RC_FILE PROGRAM DESCRIPTION [FILES...]): an object library of
# a Windows program's resource script, with the program's manifest (PROGRAM.exe.manifest, made
# from one template) and the shared version record beside it. FILES are what the script
# includes besides those.
function(kestrow_program_resources target rc_file program description)
  set(ManifestName "${program}")
  set(ManifestDescription "${description}")
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${program}.exe.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/platform/windows/resources/program.manifest.in ${manifest}
                 @ONLY)
  add_library(${target} OBJECT ${rc_file})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}
                             ${PROJECT_SOURCE_DIR}/platform/windows/resources)
  set_property(SOURCE ${rc_file} APPEND PROPERTY OBJECT_DEPENDS ${ARGN} ${manifest}
    ${PROJECT_BINARY_DIR}/KestrowVersion.h
    ${PROJECT_SOURCE_DIR}/platform/windows/resources/VersionRecord.rc)
endfunction()
