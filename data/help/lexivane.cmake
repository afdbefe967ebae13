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
file(COPY "${SOURCE}/" DESTINATION "${WORK}" FILES_MATCHING PATTERN "*.css")

# Viewers read the contents, the index, the title and the page titles kept in
# the file in the code page of its language, 0x422 Ukrainian: Windows-1251.
# Everything is written in UTF-8 and converted; the pages' signs that code page
# lacks become character references first. A letter it lacks stops the build.
find_program(_iconv iconv REQUIRED)
function(write_cp1251 name text)
    file(WRITE "${WORK}/${name}.utf8" "${text}")
    execute_process(COMMAND "${_iconv}" -f UTF-8 -t WINDOWS-1251 "${WORK}/${name}.utf8"
        OUTPUT_FILE "${WORK}/${name}" RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "Lexivane: ${name} cannot be written in Windows-1251: ${_err}")
    endif()
    file(REMOVE "${WORK}/${name}.utf8")
endfunction()
set(_references "²=178" "³=179" "×=215" "÷=247" "ⁿ=8319" "→=8594" "−=8722" "√=8730" "∞=8734" "≠=8800" "≤=8804" "≥=8805")
foreach(_page IN LISTS _pages)
    file(READ "${SOURCE}/${_page}" _text)
    string(REPLACE "charset=utf-8" "charset=windows-1251" _text "${_text}")
    foreach(_reference IN LISTS _references)
        string(REGEX MATCH "^(.+)=([0-9]+)$" _ "${_reference}")
        string(REPLACE "${CMAKE_MATCH_1}" "&#${CMAKE_MATCH_2};" _text "${_text}")
    endforeach()
    write_cp1251("${_page}" "${_text}")
endforeach()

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


set(_head "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></HEAD><BODY>\n")
write_cp1251(Lexivane.hhc "${_head}<UL>\n<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Словник термінів\"><param name=\"Local\" value=\"index.htm\"></OBJECT>\n<UL>\n${_items}</UL>\n</UL>\n</BODY></HTML>\n")
write_cp1251(Lexivane.hhk "${_head}<UL>\n${_items}</UL>\n</BODY></HTML>\n")
set(_files "")
foreach(_page IN LISTS _pages)
    string(APPEND _files "${_page}\n")
endforeach()
write_cp1251(Lexivane.hhp "[OPTIONS]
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
