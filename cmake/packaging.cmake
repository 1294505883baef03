# Install rules, the Debian package and the source tarball: the program in bin/, its manual page in
# share/man/man1/, and in share/doc/device-index/ the sample catalogue, the README, the licence as
# Debian's copyright file and the changelog. The version is the project's (CMakeLists.txt) alone.
include(GNUInstallDirs)

# Archives dated by the release's commit, not by the time they are made (cmake/release_date.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/release_date.cmake)
set(CPACK_DEVICE_INDEX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_DEVICE_INDEX_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

if(WIN32)
    # The zip for Windows: the program, the sample catalogue beside it, a short README and the
    # licence.
    if(TARGET device_index)
        install(TARGETS device_index RUNTIME DESTINATION .)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/examples/DEVICE.DOC ${PROJECT_SOURCE_DIR}/docs/windows/README.txt
            DESTINATION .)
    # Whoever passes the program on passes the licence with it.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME device_index)
    set(CPACK_SYSTEM_NAME windows-x64)
    set(CPACK_STRIP_FILES ON)
    include(CPack)
    return()
endif()

# Debian package names allow no underscore, and Debian keeps a package's documents under its name.
set(CPACK_PACKAGE_NAME device-index)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
# The files made for the package: the versioned manual page, the changelog, the copyright file.
set(made ${PROJECT_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${made})
set(maintainer "device_index maintainers <maintainers@users.noreply.c-seed-dc2c9bfc.example>")

if(TARGET device_index)
    install(TARGETS device_index RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped install (the package's) also drops the compilers' version notes (.comment), as
    # Debian's own packages do.
    if(CMAKE_OBJCOPY)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:device_index>\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
endif()

# Debian keeps manual pages and documents compressed; gzip -n leaves no name or time stamp in the
# file, so the same text always gives the same bytes.
function(device_index_gzip name source output)
    add_custom_command(OUTPUT ${output}
        COMMAND gzip -9 -n -c ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    add_custom_target(${name} ALL DEPENDS ${output})
endfunction()

# Writes a generated file only when its text changes, so what depends on it is not made again.
function(device_index_write path text)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE ${path} "${text}")
endfunction()

# The manual page names the version it belongs to: the project's, put into its .TH line here.
set(manual_page_source ${PROJECT_SOURCE_DIR}/docs/device_index.1)
set(manual_page ${made}/device_index.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manual_page_source})
file(READ ${manual_page_source} page)
string(REGEX REPLACE "(\n\\.TH [^\n]*)\"device_index\"" "\\1\"device_index ${PROJECT_VERSION}\""
       versioned_page "${page}")
if(versioned_page STREQUAL page)
    message(FATAL_ERROR "docs/device_index.1: its .TH line has no \"device_index\" to add the version to")
endif()
device_index_write(${manual_page} "${versioned_page}")
device_index_gzip(manual_page ${manual_page} ${manual_page}.gz)
install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's changelog, made from CHANGELOG.md; the build fails when its newest release is not
# the project's version.
set(changelog ${made}/changelog)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${changelog}
            -DPACKAGE=${CPACK_PACKAGE_NAME} -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${maintainer}
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMENT "Writing the Debian changelog from CHANGELOG.md"
    VERBATIM)
device_index_gzip(changelog ${changelog} ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${doc_dir})

# LICENSE as Debian's machine-readable copyright file: its copyright line, then its text, each
# line indented by one blank and each empty line written as " .".
set(copyright ${made}/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line followed by the licence's text")
endif()
set(copyright_holder "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
device_index_write(${copyright}
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${maintainer}

Files: *
Copyright: ${copyright_holder}
License: Expat
Comment: The MIT licence, in the file LICENSE of the source.

License: Expat
${licence_text}
")
install(FILES ${copyright} DESTINATION ${doc_dir})

device_index_gzip(readme ${PROJECT_SOURCE_DIR}/README.md ${made}/README.md.gz)
install(FILES ${made}/README.md.gz DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/examples/DEVICE.DOC DESTINATION ${doc_dir})

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Wexbridge")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for the DEVICE.DOC device catalogue")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "device_index shows the records of a device catalogue, the text file\n"
    "DEVICE.DOC in the current directory, on a full-screen, keyboard-driven\n"
    "80x25 colour text screen drawn in the terminal: a device by its number,\n"
    "or every record whose name or description holds a search text. A sample\n"
    "catalogue is in /usr/share/doc/${CPACK_PACKAGE_NAME}/.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The file name is fixed here, not left to CPack, so the release folder knows what to collect.
find_program(DPKG dpkg)
if(DPKG)
    execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE deb_architecture
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(deb_architecture amd64)
else()
    string(TOLOWER ${CMAKE_SYSTEM_PROCESSOR} deb_architecture)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_architecture})
set(CPACK_DEBIAN_FILE_NAME ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${deb_architecture}.deb)
# The shared libraries the program links (libc, libstdc++, libtinfo) from dpkg-shlibdeps when
# dpkg-dev is there, else named here as Debian 12 has them.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libtinfo6 (>= 6)")
endif()

# The source tarball: the source tree without build folders, version control or editor files.
# Test scratch goes to /tmp and fuzzing's new inputs to the build folder, so none is in the tree.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_dir_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_dir_pattern}/build/" "^${source_dir_pattern}/build-[^/]*/"
    "/\\.git$" "/\\.git/" "\\.swp$" "~$" "/crash-[^/]*$")

include(CPack)

# The release folder (the release workflow's last step): the packages made above, the Windows zip
# where there is one, and SHA256SUMS, in build/<preset>/dist.
add_custom_target(release_folder
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
            -DFOLDER=${PROJECT_BINARY_DIR}/dist -DVERSION=${PROJECT_VERSION} -DDEB=${CPACK_DEBIAN_FILE_NAME}
            -DTARBALL=${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/release_folder.cmake
    COMMENT "Gathering the release"
    USES_TERMINAL
    VERBATIM)
