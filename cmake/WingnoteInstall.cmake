# `cmake --install` and the Debian package. The program goes to bin/, the test groups it ships
# with to share/wingnote/WingnoteData (the first start copies them into the user's data
# folder), the swap helper of the self-update to libexec/wingnote/, the plug-ins (the quiz and
# help windows, the updates screen) to lib/wingnote/ (the program looks there when they are not
# beside it), the publisher's tools to bin/, and the desktop entry, icons, AppStream data and man pages where desktops look for them.
set(WINGNOTE_APP_ID example.wingnote.Wingnote)
set(desktop_dir ${CMAKE_SOURCE_DIR}/data/desktop)

install(TARGETS wingnote wingnote-pack wingnote-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS wingnote-swap RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/wingnote)
get_property(wingnote_plugins GLOBAL PROPERTY WINGNOTE_PLUGINS)
list(TRANSFORM wingnote_plugins PREPEND wingnote-)
install(TARGETS ${wingnote_plugins} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/wingnote)
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-groups/ DESTINATION ${CMAKE_INSTALL_DATADIR}/wingnote/WingnoteData
        FILES_MATCHING PATTERN "*.dat")

install(FILES ${desktop_dir}/${WINGNOTE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${WINGNOTE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/icons/wingnote.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${desktop_dir}/icons/wingnote-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME wingnote.png)
endforeach()
foreach(page wingnote wingnote-pack wingnote-server)
    install(FILES ${desktop_dir}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The Debian package (scripts/package.sh). dpkg-shlibdeps finds the libraries the programs
# link (Qt, WebEngine, SQLCipher); the X11 platform plug-in comes with libqt6gui6 and the SVG
# plug-ins with libqt6svg6, and a Wayland desktop wants Qt's Wayland plug-in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wingnote)
set(CPACK_PACKAGE_VENDOR "Wingnote")
set(CPACK_PACKAGE_CONTACT "Wingnote developers <dev@wingnote.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flashcard study program for pilots")
set(CPACK_PACKAGE_DESCRIPTION
    "Wingnote is a study program for pilots preparing an oral exam, a type\nrating or a checkride on one aircraft: flashcards per aircraft, marks,\nsaved sessions, an update tool that merges the publisher's card databases,\nand E6B calculators.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.wingnote.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
