# `cpack -G DEB` in the build directory: one package with both programs and
# the desktop files, its dependencies computed from the programs' libraries.
set(CPACK_PACKAGE_NAME vork74-pic-hacker)
set(CPACK_PACKAGE_VENDOR "The VORK'74 pic hacker developers")
set(CPACK_PACKAGE_CONTACT "The VORK'74 pic hacker developers <maintainers@vork74.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Show, save and export the pictures of VORK'74 character archives")
# Each line becomes a line of the package's extended description, which
# must fit 80 columns after its leading space.
set(CPACK_PACKAGE_DESCRIPTION
    "VORK'74 character archives (.chr files) hold pictures built from
16 x 16 tiles and one 256-colour palette. vork74-pic-hacker shows any
picture of an archive in a window and saves pictures as 8-bit BMP files;
vork74-extract exports them all, in any of the picture formats its
--format option lists. File managers show an archive's first picture as
its thumbnail.")
set(CPACK_STRIP_FILES ON)
# Stripped as Debian's tools strip: no .comment or .note section either.
set(CPACK_VORK_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/packaging_strip.cmake")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VORK_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Japanese, and so are Qt's own dialogs with Qt's
# translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
include(CPack)
