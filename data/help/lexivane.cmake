# The module's dictionary Lexivane.chm, compiled from the term pages in
# lexivane/ (one HTML page per term, its title the term):
#   cmake -DSOURCE=<lexivane folder> -DWORK=<folder> -DCHMCMD=<chmcmd> -P lexivane.cmake
# writes <WORK>/Lexivane.chm. The contents and the index list every page by
# its title, in the order of the term list terms.txt; a term without its page,
# or a page whose title is not in the list, stops the build.
cmake_minimum_required(VERSION 3.25)
foreach(_var SOURCE WORK CHMCMD)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "lexivane.cmake needs -D${_var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(STRINGS "${SOURCE}/terms.txt" _lines ENCODING UTF-8)
file(GLOB _pages RELATIVE "${SOURCE}" "${SOURCE}/*.htm")
file(COPY "${SOURCE}/" DESTINATION "${WORK}" FILES_MATCHING PATTERN "*.htm" PATTERN "*.css")

# Title of every page.
set(_titles)
foreach(_page IN LISTS _pages)
    file(READ "${SOURCE}/${_page}" _text)
    if(NOT _text MATCHES "<title>([^<]+)</title>")
        message(FATAL_ERROR "${_page}: no <title>")
    endif()
    set(_title "${CMAKE_MATCH_1}")
    set("_page_of_${_title}" "${_page}")
    list(APPEND _titles "${_title}")
endforeach()

set(_items "")
set(_terms)
foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _term)
    if(_term STREQUAL "" OR _term MATCHES "^#")
        continue()
    endif()
    if(NOT DEFINED "_page_of_${_term}")
        message(FATAL_ERROR "Lexivane: the term \"${_term}\" has no page in ${SOURCE}")
    endif()
    list(APPEND _terms "${_term}")
    string(APPEND _items "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"${_term}\"><param name=\"Local\" value=\"${_page_of_${_term}}\"></OBJECT>\n")
endforeach()
foreach(_title IN LISTS _titles)
    if(NOT _title IN_LIST _terms AND NOT _title STREQUAL "Словник термінів")
        message(FATAL_ERROR "Lexivane: the page \"${_title}\" is not in terms.txt")
    endif()
endforeach()

set(_head "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></HEAD><BODY>\n")
file(WRITE "${WORK}/Lexivane.hhc" "${_head}<UL>\n<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Словник термінів\"><param name=\"Local\" value=\"index.htm\"></OBJECT>\n<UL>\n${_items}</UL>\n</UL>\n</BODY></HTML>\n")
file(WRITE "${WORK}/Lexivane.hhk" "${_head}<UL>\n${_items}</UL>\n</BODY></HTML>\n")
set(_files "")
foreach(_page IN LISTS _pages)
    string(APPEND _files "${_page}\n")
endforeach()
file(WRITE "${WORK}/Lexivane.hhp" "[OPTIONS]
Compatibility=1.1 or later
Compiled file=Lexivane.chm
Contents file=Lexivane.hhc
Index file=Lexivane.hhk
Default topic=index.htm
Display compile progress=No
Full-text search=Yes
Language=0x422 Ukrainian
Title=Словник термінів

[FILES]
${_files}")

execute_process(COMMAND "${CHMCMD}" --no-html-scan Lexivane.hhp
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${WORK}/Lexivane.chm")
    message(FATAL_ERROR "chmcmd could not compile Lexivane.chm (${_rc}):\n${_out}")
endif()
