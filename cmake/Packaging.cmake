# A Debian package of the program (scripts/package): `cpack -G DEB` in the build folder.
# Its dependencies come from the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vistrel)
set(CPACK_PACKAGE_VENDOR "Vistrel")
set(CPACK_PACKAGE_CONTACT "Vistrel developers <developers@vistrel.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and controller for machine-vision cameras")
# Lines of at most 79 characters, as Debian's policy asks of a description.
set(CPACK_PACKAGE_DESCRIPTION
    "Vistrel lists the GigE Vision and USB3 Vision cameras it can reach and, per\n\
camera, shows its identity, browses and edits every attribute, streams live\n\
images in the pixel formats cameras send, saves frames as BMP or TIFF, draws a\n\
live histogram, logs the camera's events, talks to its serial port and exports\n\
its settings. Without hardware it runs on simulated cameras (vistrel --demo).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolbar and window icons are SVG, drawn by Qt's icon engine plugin, which no linked
# library names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Wayland sessions run the program natively with Qt's Wayland plugin; Qt's own texts (its
# dialogs' buttons) follow the user's language with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)
