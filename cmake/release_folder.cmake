# The last step of the release workflow (target release_folder): gathers into one folder the
# Debian package and the source tarball that the workflow's package steps made, the Windows zip
# where the project has a windows workflow, and SHA256SUMS over them. Run as a script:
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DFOLDER=... -DDEB=name.deb -DTARBALL=name.tar.gz
#         -P release_folder.cmake
cmake_minimum_required(VERSION 3.25)

foreach(name SOURCE_DIR BINARY_DIR FOLDER DEB TARBALL)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "release_folder.cmake: ${name} is not set")
    endif()
endforeach()

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "release: ${text}")
endfunction()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(files ${DEB} ${TARBALL})
foreach(name ${DEB} ${TARBALL})
    if(NOT EXISTS ${BINARY_DIR}/${name})
        fail("${BINARY_DIR}/${name} is missing: the workflow's package steps make it")
    endif()
    file(COPY_FILE ${BINARY_DIR}/${name} ${FOLDER}/${name})
endforeach()

# In a git checkout the tarball must hold the commit's files: nothing left out, nothing the
# checkout has beside them (build folders, test scratch, files not added).
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --show-toplevel OUTPUT_VARIABLE top_level
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(status EQUAL 0 AND top_level STREQUAL SOURCE_DIR)
    execute_process(COMMAND git -C ${SOURCE_DIR} ls-files OUTPUT_VARIABLE tracked
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${FOLDER}/${TARBALL} OUTPUT_VARIABLE listed
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\\.tar\\.gz$" "" top "${TARBALL}")
    string(REGEX REPLACE "\n$" "" tracked "${tracked}")
    string(REGEX REPLACE "\n$" "" listed "${listed}")
    string(REPLACE "\n" ";" tracked "${tracked}")
    string(REPLACE "\n" ";" listed "${listed}")
    set(in_tarball "")
    foreach(path IN LISTS listed)
        if(NOT path MATCHES "/$")
            string(REGEX REPLACE "^${top}/" "" path "${path}")
            list(APPEND in_tarball "${path}")
        endif()
    endforeach()
    set(missing ${tracked})
    list(REMOVE_ITEM missing ${in_tarball})
    set(extra ${in_tarball})
    list(REMOVE_ITEM extra ${tracked})
    if(missing OR extra)
        fail("${TARBALL} differs from the files git keeps; missing: ${missing}; not kept by git: ${extra}")
    endif()
    execute_process(COMMAND git -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes)
    if(NOT changes STREQUAL "")
        message(WARNING "release: the checkout has changes not committed; the tarball holds them, "
                        "its dates are those of the last commit")
    endif()
endif()

# The Windows zip, where the project can build one.
file(READ ${SOURCE_DIR}/CMakePresets.json presets)
string(JSON workflows ERROR_VARIABLE no_workflows GET "${presets}" workflowPresets)
set(has_windows NO)
if(NOT no_workflows)
    string(JSON count LENGTH "${workflows}")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON name GET "${workflows}" ${index} name)
        if(name STREQUAL "windows")
            set(has_windows YES)
        endif()
    endforeach()
endif()
if(has_windows)
    fail("a windows workflow exists, but this release does not know its zip yet")
else()
    message(STATUS "release: the project has no windows workflow; no Windows zip")
endif()

set(sums "")
foreach(name IN LISTS files)
    file(SHA256 ${FOLDER}/${name} hash)
    string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${FOLDER}/SHA256SUMS "${sums}")
message(STATUS "release: in ${FOLDER}:\n${sums}")
