# The Debian package that `cpack -G DEB` builds from the install rules: the program, its
# desktop entry and its icons under /usr, with the libraries it links declared as dependencies
# (dpkg-shlibdeps, from dpkg-dev, reads them off the program).
set(CPACK_PACKAGE_NAME skimtrail)
set(CPACK_PACKAGE_VENDOR "Skimtrail")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Skimtrail follows log files that other programs are still writing, one window and one tab\n"
    "per log: new text arrives in red and fades, each caption says how long ago its file grew.")
# Whoever builds the package for others names themselves here (-DCPACK_PACKAGE_CONTACT=...).
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "Skimtrail maintainers <skimtrail@localhost>")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop menu and the icon caches pick up the new entry and icons by their triggers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, hicolor-icon-theme")

include(CPack)
