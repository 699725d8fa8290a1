# The Windows installer and zip, made here on Linux by the target windows-packages from the
# files the install rules put in each component's folder.
find_program(KESTROW_MAKENSIS makensis REQUIRED)

# The zip's and the installation's README.txt and licence, with Windows' line ends.
set(readme ${CMAKE_BINARY_DIR}/windows-packaging/README.txt)
set(licence ${CMAKE_BINARY_DIR}/windows-packaging/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${readme} @ONLY
               NEWLINE_STYLE CRLF)
# LICENSE holds no @, so configuring leaves its text.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${readme} ${licence} DESTINATION . COMPONENT kestrow)

# What MakeWindowsPackages.cmake needs beside its folders (the packaging test passes the same).
# The older version is an installer's to be replaced by this one, made by the test alone.
set(KestrowWindowsPackageArguments
  -DPACKAGE_NAME=Kestrow-${PROJECT_VERSION}-win64
  -DVERSION=${PROJECT_VERSION}
  -DMAKENSIS=${KESTROW_MAKENSIS}
  -DPUBLISHER=${KESTROW_MAKER}
  -DCOPYRIGHT=${KESTROW_COPYRIGHT}
  -DHOMEPAGE=${KESTROW_HOMEPAGE}
  -DICON=${PROJECT_SOURCE_DIR}/app/win32/resources/kestrow.ico
  -P ${PROJECT_SOURCE_DIR}/packaging/windows/MakeWindowsPackages.cmake
)

set(work ${CMAKE_BINARY_DIR}/windows-packaging)
set(stage ${work}/stage)
add_custom_target(windows-packages
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component kestrow --prefix ${stage}/kestrow
          --strip
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component standin --prefix ${stage}/standin
          --strip
  COMMAND ${CMAKE_COMMAND} -DSTAGE_DIR=${stage} -DWORK_DIR=${work}
          -DOUTPUT_DIR=${CMAKE_BINARY_DIR}/packages ${KestrowWindowsPackageArguments}
  VERBATIM
)
add_dependencies(windows-packages kestrow jed-standin)
