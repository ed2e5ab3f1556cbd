# Installation (cmake --install) and the Debian package (cpack): the game in games/, its
# content in share/games/zenthos, a desktop entry, icons, AppStream metadata, a manual
# page and the Debian documentation files.

# Installing (and packaging) takes what is built; it does not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(ZENTHOS_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(ZENTHOS_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# Debian wants these compressed, without a name or a time stamp inside.
set(ZENTHOS_GZIPPED)
foreach(pair "changelog:changelog.Debian" "zenthos.6:zenthos.6")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 src)
  list(GET pair 1 dst)
  add_custom_command(
    OUTPUT ${ZENTHOS_PACKAGING_OUT}/${dst}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZENTHOS_PACKAGING_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZENTHOS_PACKAGING}/${src} ${ZENTHOS_PACKAGING_OUT}/${dst}
    COMMAND gzip -9nf ${ZENTHOS_PACKAGING_OUT}/${dst}
    DEPENDS ${ZENTHOS_PACKAGING}/${src}
    COMMENT "Compressing ${dst}")
  list(APPEND ZENTHOS_GZIPPED ${ZENTHOS_PACKAGING_OUT}/${dst}.gz)
endforeach()
add_custom_target(zenthos_packaging_files ALL DEPENDS ${ZENTHOS_GZIPPED})

install(TARGETS zenthos RUNTIME DESTINATION games)
# The UI font goes along as a copy: the game reads its content only from inside its own
# folders, links leading out of them included.
install(DIRECTORY ${ZENTHOS_CONTENT}/ DESTINATION share/games/zenthos)
install(FILES ${ZENTHOS_PACKAGING}/lintian-overrides DESTINATION share/lintian/overrides RENAME zenthos)
install(FILES ${ZENTHOS_PACKAGING}/com.vantrel.zenthos.desktop DESTINATION share/applications)
install(FILES ${ZENTHOS_PACKAGING}/com.vantrel.zenthos.metainfo.xml DESTINATION share/metainfo)
install(FILES ${ZENTHOS_PACKAGING}/copyright ${ZENTHOS_PACKAGING_OUT}/changelog.Debian.gz
        DESTINATION share/doc/zenthos)
install(FILES ${ZENTHOS_PACKAGING_OUT}/zenthos.6.gz DESTINATION share/man/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zenthos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Vantrel <games@vantrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of small planets and coloured energy")
set(CPACK_PACKAGE_DESCRIPTION
    "Your ship skims over small planets under their own gravity. Collect the energy\n"
    "spheres of your ship's colour to fill the tank, avoid the others, and dodge\n"
    "meteors, worms and an enemy ship.\n"
    "Play with the mouse, the keyboard or a gamepad.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
