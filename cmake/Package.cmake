# `make package`: the suite as one Debian package, tessaly_<version>_<arch>.deb,
# installing the install root /opt/tessaly as `make install` lays it out, the
# desktop's menu entries and their icons, and the maintainer scripts that make
# the room's machine hive, the teachers' group and the teachers' users list.

set(TESSALY_PACKAGE_ROOT /opt/tessaly)
set(TESSALY_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/packaging/deb)

# The menu entries (Name: the program's own title, `appTitle` of its language
# file) and their icons in the hicolor theme, by the size the picture has.
# Installed by the package alone (the component is left out of `make install`,
# which never writes outside its prefix).
set(_desktop_entries
    # program|language file|title key|comment
    "Coursewright|coursewright.lng|appTitle|Уроки алгебри з бібліотек підручника й задачника, завдання учням класу"
    "Tutelary|tutelary.lng|appTitle|Урок учня: завдання від учителя і розв'язки, надіслані йому"
    "Stepwell|stepwell.lng|appTitle|Розв'язування задачі крок за кроком, кожен крок перевіряє ядро"
    "Reckonry|reckonry.lng|appTitle|Розв'язування рівнянь і нерівностей, точно й наближено"
    "Sumwright|reckonry.lng|appTitle2|Обчислення значень виразів, точно й наближено"
    "Curvance|curvance.lng|appTitle|Графіки функцій і позначки на числовій прямій")
foreach(_entry IN LISTS _desktop_entries)
    string(REPLACE "|" ";" _fields "${_entry}")
    list(GET _fields 0 PROGRAM)
    list(GET _fields 1 _language)
    list(GET _fields 2 _key)
    list(GET _fields 3 COMMENT)
    string(TOLOWER ${PROGRAM} _lower)
    set(_language_file ${PROJECT_SOURCE_DIR}/data/lang/ua/${_language})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_language_file})
    file(READ ${_language_file} _text)
    if(NOT _text MATCHES "<item key=\"${_key}\" val=\"([^\"]+)\"")
        message(FATAL_ERROR "${_language_file} has no ${_key}")
    endif()
    set(TITLE "${CMAKE_MATCH_1}")
    set(EXEC ${TESSALY_PACKAGE_ROOT}/${TESSALY_BIN_DIR}/${PROGRAM})
    set(ICON tessaly-${_lower})
    configure_file(${PROJECT_SOURCE_DIR}/data/desktop/entry.desktop.in
        ${CMAKE_BINARY_DIR}/desktop/tessaly-${_lower}.desktop @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/desktop/tessaly-${_lower}.desktop
        DESTINATION /usr/share/applications COMPONENT menu EXCLUDE_FROM_ALL)
    # The program's icon (resource 128), its size read from the PNG header.
    set(_icon ${PROJECT_SOURCE_DIR}/data/pictures/${_lower}/icon/128.png)
    file(READ ${_icon} _header LIMIT 24 HEX)
    string(SUBSTRING "${_header}" 32 8 _width)
    string(SUBSTRING "${_header}" 40 8 _height)
    math(EXPR _width "0x${_width}")
    math(EXPR _height "0x${_height}")
    install(FILES ${_icon} DESTINATION /usr/share/icons/hicolor/${_width}x${_height}/apps
        RENAME tessaly-${_lower}.png COMPONENT menu EXCLUDE_FROM_ALL)
endforeach()

# The package's documents: copyright, the changelog (compressed as Debian
# keeps it) and lintian's overrides, each with its reason.
configure_file(${TESSALY_PACKAGE_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
set(_changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
    COMMAND sh -c "gzip -9nc '${CMAKE_BINARY_DIR}/package/changelog' > '${_changelog}'"
    DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${_changelog})
install(FILES ${TESSALY_PACKAGE_DIR}/copyright ${_changelog}
    DESTINATION /usr/share/doc/tessaly COMPONENT menu EXCLUDE_FROM_ALL)
install(FILES ${TESSALY_PACKAGE_DIR}/lintian-overrides
    DESTINATION /usr/share/lintian/overrides RENAME tessaly COMPONENT menu EXCLUDE_FROM_ALL)

# The administrator's set-up ships as kernel/bin/tessaly-school-setup: the
# package's postinst runs it, and the teacher's computer is set with it.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/school-setup.sh
    DESTINATION ${TESSALY_BIN_DIR} RENAME tessaly-school-setup)

# Maintainer scripts, with the install root and the task libraries' keeping
# filled in.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TESSALY_PACKAGE_DIR}/libraries.sh)
file(READ ${TESSALY_PACKAGE_DIR}/libraries.sh TESSALY_LIBRARY_FUNCTIONS)
string(CONFIGURE "${TESSALY_LIBRARY_FUNCTIONS}" TESSALY_LIBRARY_FUNCTIONS @ONLY)
foreach(_script preinst postinst prerm postrm)
    configure_file(${TESSALY_PACKAGE_DIR}/${_script}.in ${CMAKE_BINARY_DIR}/package/${_script} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

# The keeping of the teachers' work in the task libraries, over a scratch root.
configure_file(${TESSALY_PACKAGE_DIR}/libraries.sh ${CMAKE_BINARY_DIR}/package/libraries.sh @ONLY)
if(TESSALY_BUILD_TESTS)
    add_test(NAME package_libraries
        COMMAND bash ${PROJECT_SOURCE_DIR}/tools/tests/package_libraries_test.sh
                ${CMAKE_BINARY_DIR}/package/libraries.sh)
    set_tests_properties(package_libraries PROPERTIES TIMEOUT 180)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelmarin")
set(CPACK_PACKAGE_CONTACT "Tessaly maintainers <maintainers@users.noreply.c-seed-83a19e6b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school algebra lessons: lesson constructor, pupils' programs, solving kernel")
# The synopsis above is the description's first line; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tessaly is a suite of desktop programs for teaching school algebra in a
computer room, in Ukrainian. A teacher builds lessons from the libraries of
textbook pages and tasks and sends tasks to the pupils' computers; a pupil
solves them step by step in a formula editor whose every transformation is
checked by a solving kernel. Also an equation solver, a calculator, a drill,
and graph and number-axis tasks.

The suite is installed under /opt/tessaly; the group tessaly-teachers may
write the teachers' library and the task libraries.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${TESSALY_PACKAGE_ROOT})
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};Tessaly;ALL;/"
    "${CMAKE_BINARY_DIR};Tessaly;menu;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The suite's own libraries in kernel/bin (dpkg-shlibdeps runs in the staging
# folder, the package's root).
string(SUBSTRING ${TESSALY_PACKAGE_ROOT} 1 -1 _staged_root)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${_staged_root}/${TESSALY_BIN_DIR}")
# What no binary shows: the faces the Windows fonts are mapped to, and Qt's
# Ukrainian texts.
# passwd: postinst makes the teachers' group with groupadd.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n, passwd")
# What opens the help: a browser through xdg-open, a word processor for the
# RTF manuals, a CHM viewer for the dictionary.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libreoffice-writer | abiword, xchm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/package/preinst ${CMAKE_BINARY_DIR}/package/postinst
    ${CMAKE_BINARY_DIR}/package/prerm ${CMAKE_BINARY_DIR}/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Before packing: the room's files (the machine hive, the teachers' list) are
# taken out of the staged tree; the maintainer scripts make them.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackagePreBuild.cmake)
set(CPACK_TESSALY_ROOT ${TESSALY_PACKAGE_ROOT})
set(CPACK_TESSALY_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
