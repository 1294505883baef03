# Writes the Debian changelog of the package from CHANGELOG.md, so the release notes are kept in
# one file. Run as a script:
#   cmake -DCHANGELOG=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=name -DVERSION=x.y.z
#         -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# Each "## VERSION (YYYY-MM-DD)" heading becomes one entry and each "- " item (with its indented
# continuation lines) one "  * " line wrapped to 78 columns; the entry is signed on its date at
# midnight UTC, so the same CHANGELOG.md always gives the same bytes. The newest entry must be
# VERSION, the project's version: a release cannot go out without its notes.
cmake_minimum_required(VERSION 3.25)

foreach(name CHANGELOG OUTPUT PACKAGE VERSION MAINTAINER)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "debian_changelog.cmake: ${name} is not set")
    endif()
endforeach()

# The day of the week (0 = Sunday) of a Gregorian date, by Sakamoto's method.
function(day_of_week year month day out)
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    if(month LESS 3)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
    set(${out} ${weekday} PARENT_SCOPE)
endfunction()

# "Thu, 24 Dec 2026 00:00:00 +0000" for 2026-12-24, as Debian changelogs date their entries.
function(rfc2822_date iso out)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${iso}")
    if(NOT matched)
        message(FATAL_ERROR "debian_changelog.cmake: \"${iso}\" is not a YYYY-MM-DD date")
    endif()
    set(year ${CMAKE_MATCH_1})
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    day_of_week(${year} ${month} ${day} weekday)
    set(day_names Sun Mon Tue Wed Thu Fri Sat)
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET day_names ${weekday} day_name)
    math(EXPR month_index "${month} - 1")
    list(GET month_names ${month_index} month_name)
    set(${out} "${day_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# One item as "  * " and continuation lines of "    ", words kept whole, at most 78 columns.
function(wrap_item text out)
    string(REGEX REPLACE "`" "" text "${text}")
    string(REGEX REPLACE "[ \t]+" ";" words "${text}")
    set(result "")
    set(line "  *")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(length GREATER 78 AND NOT line STREQUAL "  *")
            string(APPEND result "${line}\n")
            set(line "    ${word}")
        else()
            set(line "${line} ${word}")
        endif()
    endforeach()
    string(APPEND result "${line}\n")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# CMake lists split at semicolons and stumble on brackets: they stand in for themselves as control
# bytes until the changelog is written.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
file(READ "${CHANGELOG}" text)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "[" "${open_bracket}" text "${text}")
string(REPLACE "]" "${close_bracket}" text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(debian "")
set(newest "")
set(entry_version "")
set(item "")
set(trailer "")

# Ends the item being read, if any, appending it to the entry.
macro(flush_item)
    if(NOT item STREQUAL "")
        wrap_item("${item}" wrapped)
        string(APPEND debian "${wrapped}")
        set(item "")
    endif()
endmacro()

foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9-]+)\\)$")
        flush_item()
        string(APPEND debian "${trailer}")
        set(entry_version ${CMAKE_MATCH_1})
        rfc2822_date(${CMAKE_MATCH_2} date)
        if(newest STREQUAL "")
            set(newest ${entry_version})
        else()
            string(APPEND debian "\n")
        endif()
        string(APPEND debian "${PACKAGE} (${entry_version}) unstable; urgency=medium\n\n")
        set(trailer "\n -- ${MAINTAINER}  ${date}\n")
    elseif(entry_version STREQUAL "")
        # The title and the words before the first release are not part of the package's log.
    elseif(line MATCHES "^- (.*)$")
        flush_item()
        set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*$")
        flush_item()
    else()
        message(FATAL_ERROR "debian_changelog.cmake: ${CHANGELOG}: under ${entry_version}, a line "
                            "that is neither a \"- \" item nor its continuation: \"${line}\"")
    endif()
endforeach()
flush_item()
string(APPEND debian "${trailer}")

if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "debian_changelog.cmake: the newest release in ${CHANGELOG} is "
                        "\"${newest}\", the project's version is ${VERSION}: add its notes first")
endif()
string(REPLACE "${semicolon}" ";" debian "${debian}")
string(REPLACE "${open_bracket}" "[" debian "${debian}")
string(REPLACE "${close_bracket}" "]" debian "${debian}")
file(WRITE "${OUTPUT}" "${debian}")
