# The compiler and linker flags Debian builds its own packages with, from dpkg-buildflags with every
# hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all): the stack protector,
# _FORTIFY_SOURCE, the format checks, and RELRO with BIND_NOW. Without dpkg-buildflags (dpkg-dev)
# the build keeps CMake's own flags. dpkg-buildflags runs in the source folder, so the path map it
# adds (-ffile-prefix-map=SOURCE=.) leaves the folder's path out of the program.
option(DEVICE_INDEX_DEBIAN_FLAGS "Build with the flags of dpkg-buildflags, hardening=+all" OFF)

if(DEVICE_INDEX_DEBIAN_FLAGS AND NOT CMAKE_CROSSCOMPILING)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(DPKG_BUILDFLAGS)
        set(debian_flags_used "")
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${DPKG_BUILDFLAGS} --get ${kind}
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            if(kind STREQUAL "LDFLAGS")
                add_link_options(${flags})
            else()
                add_compile_options(${flags})
            endif()
            string(JOIN " " flags_text ${flags})
            string(APPEND debian_flags_used "\n  ${kind}: ${flags_text}")
        endforeach()
        message(STATUS "Debian's build flags (dpkg-buildflags, hardening=+all):${debian_flags_used}")
    else()
        message(STATUS "No dpkg-buildflags (dpkg-dev): CMake's own flags")
    endif()
endif()
