# Sets SOURCE_DATE_EPOCH to the time of the release's commit, so that making the same commit twice
# gives the same bytes: cpack reads this file for every package it makes (the files in the archives
# are dated so), and the release folder's script includes it before it builds the Windows zip.
# Needs CPACK_DEVICE_INDEX_SOURCE_DIR and CPACK_DEVICE_INDEX_CHANGELOG. A SOURCE_DATE_EPOCH given
# from outside is kept; outside a git checkout (a build from the source tarball) the date of the
# newest release in CHANGELOG.md stands in.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "")
    execute_process(COMMAND git -C ${CPACK_DEVICE_INDEX_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top_level OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    if(status EQUAL 0 AND top_level STREQUAL CPACK_DEVICE_INDEX_SOURCE_DIR)
        execute_process(COMMAND git -C ${CPACK_DEVICE_INDEX_SOURCE_DIR} log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        file(STRINGS ${CPACK_DEVICE_INDEX_CHANGELOG} release REGEX "^## [0-9.]+ \\([0-9-]+\\)$"
             LIMIT_COUNT 1)
        if(NOT release MATCHES "\\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
            message(FATAL_ERROR "release_date.cmake: no release date in ${CPACK_DEVICE_INDEX_CHANGELOG}")
        endif()
        # Days since 1970-01-01 of a Gregorian date (Howard Hinnant's days_from_civil).
        math(EXPR year "${CMAKE_MATCH_1}")
        math(EXPR month "${CMAKE_MATCH_2}")
        math(EXPR day "${CMAKE_MATCH_3}")
        if(month LESS_EQUAL 2)
            math(EXPR year "${year} - 1")
        endif()
        math(EXPR era "${year} / 400")
        math(EXPR year_of_era "${year} - ${era} * 400")
        math(EXPR shifted_month "(${month} + 9) % 12")
        math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
        math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
        math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
