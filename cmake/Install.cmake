# What `cmake --install` puts under the prefix: the game, its desktop entry, its
# AppStream metainfo and its icons, which the game's own code draws at build time.
include(GNUInstallDirs)
set(SKORRIN_APP_ID com.brenvik.vantrel.skorrin)

install(TARGETS skorrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${SKORRIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${SKORRIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(NOT CMAKE_CROSSCOMPILING)
  set(icon_dir ${PROJECT_BINARY_DIR}/icons)
  set(icon_stamp ${icon_dir}/icons.stamp)
  add_custom_command(OUTPUT ${icon_stamp}
    COMMAND skorrin_icons ${icon_dir} ${SKORRIN_APP_ID} 16 24 32 48 64 128 256 512
    COMMAND ${CMAKE_COMMAND} -E touch ${icon_stamp}
    DEPENDS skorrin_icons
    COMMENT "Drawing the game's icons")
  add_custom_target(skorrin_icon_files DEPENDS ${icon_stamp})
  add_dependencies(skorrin skorrin_icon_files)
  install(DIRECTORY ${icon_dir}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# `cpack -G DEB` makes a Debian package of the same files. The fonts of the text
# chain are found at run time, so they are declared here; the libraries are worked
# out from the binary.
set(CPACK_PACKAGE_NAME skorrin)
set(CPACK_PACKAGE_VENDOR Brenvik)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person zombie-survival shooter")
set(CPACK_PACKAGE_CONTACT "Skorrin developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-droid-fallback, fonts-nanum")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
