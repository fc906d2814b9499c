# The installed game: the executable in bin, its content in share/skate/assets
# (where the executable looks for it, see engine/assets/Assets.h), a desktop
# entry and the icon drawn by tools/icongen. `cpack` in a build folder makes
# a Debian package of the same tree.
include(GNUInstallDirs)
# Installing and packaging take what is built (the game and its icon), not
# every tool and benchmark of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS skate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_dependencies(skate skate_icon)  # so a build of the game alone can be installed
# Players get the release configuration only.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skate/assets
        PATTERN "development.json" EXCLUDE
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/skate.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${SKATE_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/skate-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME skate.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skate)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Half-pipe: a single-player skateboarding game")
set(CPACK_PACKAGE_DESCRIPTION "Drop into a half-pipe seen from the side, spin and flip in the air and land clean; coins, pinatas, skaters, boards and locations to collect.")
set(CPACK_PACKAGE_CONTACT "Half-pipe developers <skate@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The UI fonts are read from the system's font folders.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
include(CPack)
