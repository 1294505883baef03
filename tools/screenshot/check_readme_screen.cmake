# Fails when the README's text rendering of the query screen is not what the program shows: the
# first code block of README.md that starts with a frame corner (╔) against the screen model's
# text (screenshot --text), both without the blank rows above and below. Called by ctest with
# -DTOOL=, -DCATALOGUE_DIR= and -DREADME=.
execute_process(COMMAND ${TOOL} --text ${CATALOGUE_DIR} OUTPUT_VARIABLE shown RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the screenshot tool failed (${status})")
endif()
string(REGEX REPLACE "^\n+" "" shown "${shown}")
string(REGEX REPLACE "\n+$" "\n" shown "${shown}")

file(READ ${README} readme)
string(FIND "${readme}" "\n```\n╔" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no text screen: no code block that starts with ╔")
endif()
math(EXPR start "${start} + 5")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "```" end)
if(end EQUAL -1)
    message(FATAL_ERROR "${README}: the text screen's code block has no end")
endif()
string(SUBSTRING "${rest}" 0 ${end} written)

if(NOT written STREQUAL shown)
    message(NOTICE "README.md shows:\n${written}\nThe program draws (its blank rows above and below "
            "left out):\n${shown}")
    message(FATAL_ERROR "${README} does not show the query screen as the program draws it; after a "
            "deliberate change of the screen, write the program's text above into its code block")
endif()
