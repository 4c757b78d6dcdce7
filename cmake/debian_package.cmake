# The Debian package that make deb builds with CPack, of what the install rules put
# in place: qor_VERSION_ARCH.deb, its library dependencies worked out by
# dpkg-shlibdeps from every binary it holds, the binaries stripped.
set(QOR_PACKAGE_MAINTAINER "QOR maintainers <qor@example.org>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${QOR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven 256-colour sprite editor that saves BASIC programs")
# Wrapped to fit the 80 columns of a description line.
set(CPACK_PACKAGE_DESCRIPTION "QOR draws sprites of up to 60 x 42 pixels in the 256 colours of the PC's
320 x 200 mode, in a window that shows a classic PC screen, and saves
each one as a short BASIC program that draws it again at a position held
in two variables. A start-up dialog asks for the size, the file and the
variable names; the editor shows the sprite magnified in a grid and at
actual size, with a palette strip, and takes the keyboard, the mouse, a
pen or a finger.

Besides editing, qor writes a sprite as an indexed PNG picture or as a
program of another form (PSET lines, DATA of colours or of runs), turns
PNG, GIF and BMP pictures into sprites, and keeps unsaved changes in a
recovery journal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
