# Regenerates the pictures into the build tree and fails when one differs from the committed one
# in docs/. Called by ctest with -DTOOL=, -DCATALOGUE_DIR=, -DDOCS_DIR= and -DOUT_DIR=.
execute_process(COMMAND ${TOOL} ${CATALOGUE_DIR} ${OUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the screenshot tool failed (${status})")
endif()
set(stale "")
foreach(name query.svg lookup.svg search.svg)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/${name} ${DOCS_DIR}/${name}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND stale ${name})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "docs/ does not show what the program shows: ${stale} differ from "
            "${OUT_DIR}. After a deliberate change run: cmake --build <build dir> --target screenshots")
endif()
