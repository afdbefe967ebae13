# Run by CPack on the staged tree, before it is packed (CPACK_PRE_BUILD_SCRIPTS).
#
# - The room's own files are no files of the package: dpkg would delete them
#   on removal and replace them on upgrade. The machine hive (with the
#   teacher's computer) is written by the package's postinst; the teachers'
#   list (users/teachers/users.xml, which every login writes) is kept as
#   kernel/templates/users.xml and copied into place by postinst where none is.
# - Every help document must hold every picture its source names: a package
#   whose manuals lack a window is refused.
set(_root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_TESSALY_ROOT}")
if(NOT IS_DIRECTORY "${_root}/kernel/bin")
    message(FATAL_ERROR "no staged install root at ${_root}")
endif()

file(REMOVE "${_root}/kernel/data/machine.ini" "${_root}/kernel/data/machine.ini.lock")
if(EXISTS "${_root}/users/teachers/users.xml")
    file(RENAME "${_root}/users/teachers/users.xml" "${_root}/kernel/templates/users.xml")
endif()
if(NOT EXISTS "${_root}/kernel/templates/users.xml")
    message(FATAL_ERROR "the teachers' list users.xml is not staged")
endif()

file(GLOB _sources "${CPACK_TESSALY_SOURCE_DIR}/data/help/*.md")
set(_short)
foreach(_source IN LISTS _sources)
    # One "![caption](name)" line a picture (counted by grep: a caption's
    # brackets would split a CMake list wrongly).
    execute_process(COMMAND grep -cE "^[[:space:]]*!\\[.*\\]\\(.+\\)[[:space:]]*$" "${_source}"
        OUTPUT_VARIABLE _wanted OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _wanted MATCHES "^[0-9]+$")
        message(FATAL_ERROR "cannot count the pictures of ${_source}")
    endif()
    get_filename_component(_name "${_source}" NAME_WE)
    set(_document "${_root}/kernel/doc/${_name}.doc")
    if(NOT EXISTS "${_document}")
        list(APPEND _short "${_name}.doc: missing")
        continue()
    endif()
    file(READ "${_document}" _text)
    string(REGEX MATCHALL "\\\\pngblip" _held "${_text}")
    list(LENGTH _held _held)
    if(_held LESS _wanted)
        list(APPEND _short "${_name}.doc: ${_held} of the ${_wanted} pictures its source names")
    endif()
endforeach()
if(_short)
    list(JOIN _short "\n  " _short)
    message(FATAL_ERROR "help documents without their pictures (see the install's \"left out\" lines):\n  ${_short}")
endif()
