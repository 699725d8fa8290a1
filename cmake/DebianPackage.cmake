# One .deb with both programs, made by `cpack -G DEB` from the install rules.
set(CPACK_PACKAGE_NAME kestrow)
set(CPACK_PACKAGE_VENDOR "${KESTROW_MAKER}")
set(CPACK_PACKAGE_CONTACT "${KESTROW_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KESTROW_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pipe builder for the JED level editor")
set(CPACK_PACKAGE_DESCRIPTION
  "Builds runs of new sectors, straight or bent pipes, out of the surface\n\
selected in the level editor, which it drives through the editor's\n\
automation object JED.App. Comes with jed-standin, a small stand-in level\n\
editor that serves a level as JED.App.")
# All four parts of the version; CPack's default drops the fourth.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries' packages come from the programs themselves, as Debian's own builds find them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs ship stripped; the build keeps them as linked, with .debug files beside them.
set(CPACK_STRIP_FILES ON)
include(CPack)
