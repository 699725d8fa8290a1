# The Windows installer and zip, made here on Linux by the target windows-packages from the
# files the install rules put in each component's folder.
find_program(KESTROW_MAKENSIS makensis REQUIRED)

# What MakeWindowsPackages.cmake needs beside its folders (the packaging test passes the same).
set(KestrowWindowsPackageArguments
  -DPACKAGE_NAME=Kestrow-${PROJECT_VERSION}-win64
  -DVERSION=${PROJECT_VERSION}
  -DMAKENSIS=${KESTROW_MAKENSIS}
  -P ${PROJECT_SOURCE_DIR}/packaging/windows/MakeWindowsPackages.cmake
)

set(work ${CMAKE_BINARY_DIR}/windows-packaging)
set(stage ${work}/stage)
add_custom_target(windows-packages
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component kestrow --prefix ${stage}/kestrow
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component standin --prefix ${stage}/standin
  COMMAND ${CMAKE_COMMAND} -DSTAGE_DIR=${stage} -DWORK_DIR=${work}
          -DOUTPUT_DIR=${CMAKE_BINARY_DIR}/packages ${KestrowWindowsPackageArguments}
  VERBATIM
)
add_dependencies(windows-packages kestrow jed-standin)
