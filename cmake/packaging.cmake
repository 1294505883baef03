# Install rules and the Debian package: the program in bin/, its manual page in share/man/man1/
# and the sample catalogue in share/doc/device_index/.
include(GNUInstallDirs)

if(TARGET device_index)
    install(TARGETS device_index RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Debian keeps manual pages compressed; gzip -n leaves no name or time stamp in the file, so the
# same page always gives the same bytes.
set(manual_page ${PROJECT_SOURCE_DIR}/docs/device_index.1)
set(manual_page_gz ${PROJECT_BINARY_DIR}/device_index.1.gz)
add_custom_command(OUTPUT ${manual_page_gz}
    COMMAND gzip -9 -n -c ${manual_page} > ${manual_page_gz}
    DEPENDS ${manual_page}
    COMMENT "Compressing the manual page")
add_custom_target(manual_page ALL DEPENDS ${manual_page_gz})
install(FILES ${manual_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/examples/DEVICE.DOC DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package names allow no underscore.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME device-index)
set(CPACK_PACKAGE_VENDOR "Wexbridge")
set(CPACK_PACKAGE_CONTACT "device_index maintainers <maintainers@users.noreply.c-seed-dc2c9bfc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for the DEVICE.DOC device catalogue")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "device_index shows the records of a device catalogue, the text file\n"
    "DEVICE.DOC in the current directory, on a full-screen, keyboard-driven\n"
    "80x25 colour text screen drawn in the terminal: a device by its number,\n"
    "or every record whose name or description holds a search text. A sample\n"
    "catalogue is in /usr/share/doc/device_index/.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The shared libraries the program links (libc, libstdc++, libtinfo) from dpkg-shlibdeps when
# dpkg-dev is there, else named here as Debian 12 has them.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libtinfo6 (>= 6)")
endif()
include(CPack)
