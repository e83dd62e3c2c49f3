# What `cmake --install` puts where (GNUInstallDirs) besides the programs, and the packages CPack
# makes of it: a .deb on Linux, a ZIP on Windows.

# The man page zendrik-cli.1 is made from docs/command-line.md, so the two cannot differ.
find_program(ZENDRIK_PANDOC pandoc)
if(ZENDRIK_PANDOC)
    set(ZENDRIK_MANPAGE ${CMAKE_BINARY_DIR}/zendrik-cli.1)
    add_custom_command(
        OUTPUT ${ZENDRIK_MANPAGE}
        COMMAND ${ZENDRIK_PANDOC} --standalone --from markdown-smart --to man --shift-heading-level-by=-1
                --metadata section=1 --metadata "header=Zendrik manual"
                --metadata "footer=Zendrik ${PROJECT_VERSION}" --metadata date=
                --output ${ZENDRIK_MANPAGE} ${PROJECT_SOURCE_DIR}/docs/command-line.md
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/command-line.md
        COMMENT "Making the man page zendrik-cli.1 from docs/command-line.md")
    add_custom_target(zendrik_manpage ALL DEPENDS ${ZENDRIK_MANPAGE})
    if(ZENDRIK_CLI AND NOT WIN32)
        install(FILES ${ZENDRIK_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
else()
    message(STATUS "pandoc not found: the man page zendrik-cli.1 is not made")
endif()

install(FILES README.md docs/guide.md docs/templates.md docs/signal-systems.md
              docs/command-line.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN "make_examples.py" EXCLUDE)

set(CPACK_PACKAGE_NAME zendrik)
set(CPACK_PACKAGE_VENDOR "Zendrik")
set(CPACK_PACKAGE_CONTACT "Zendrik developers <zendrik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop companion for the VORN train simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Zendrik rewrites a VORN route so that every run is a little different (preceding trains, \
alternative tracks, timetable shifts, track quality, adhesion, custom signals) and starts the \
simulator on it. It also draws a route as an HTML track chart. The package holds the desktop \
program zendrik, the command-line program zendrik-cli, the guide and a demo route.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "zendrik-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")

if(WIN32)
    # The Windows build's zip: zendrik.exe and zendrik-cli.exe in bin/, the guide and the demo
    # beside them. A build that links Qt or the C++ run-time dynamically installs those DLLs
    # into ${CMAKE_INSTALL_BINDIR} before this file is included (for example with
    # windeployqt), and they are packed as well.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    # The libraries the programs link (the C++ run-time, Qt 6 Widgets) become the Depends line.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
