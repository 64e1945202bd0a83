# A Debian package of the program (scripts/package): `cpack -G DEB` in the build folder.
# Its dependencies come from the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistrel)
set(CPACK_PACKAGE_VENDOR "Vistrel")
set(CPACK_PACKAGE_CONTACT "Vistrel developers <developers@vistrel.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and controller for machine-vision cameras")
set(CPACK_PACKAGE_DESCRIPTION
    "Vistrel lists the GigE Vision and USB3 Vision cameras it can reach and, per camera,\n\
shows its identity, browses and edits every attribute, streams live images in fourteen\n\
pixel formats, saves frames as BMP or TIFF, draws a live histogram, logs the camera's\n\
events, talks to its serial port and exports its settings. Without hardware it runs on\n\
simulated cameras (vistrel --demo).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolbar and window icons are SVG, drawn by Qt's icon engine plugin, which no linked
# library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
include(CPack)
