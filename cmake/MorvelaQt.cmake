# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The toolkit's major version, chosen once: Qt 6 (Linux; Windows 10 and 11), or Qt 5.15, the
# last that runs on Windows 7 and 8.1. The rest of the build names Qt's versionless targets
# (Qt::Widgets) and the functions below, where Qt 5 has no form of Qt 6's own:
#   morvela_qt_project_setup()                       as qt_standard_project_setup()
#   morvela_add_executable(target ...)               as qt_add_executable
#   morvela_add_resources(target name PREFIX prefix [OPTIONS ...] FILES ...)
#                                                    as qt_add_resources' target form
#   morvela_add_translations(target TS_FILES ... RESOURCE_PREFIX prefix LUPDATE_OPTIONS ...)
#                                                    as qt_add_translations, with its
#                                                    update_translations target
#   morvela_qt_has_private_gui(result)               whether Qt's private Gui headers are there
# and these variables: MORVELA_QT_VERSION (Qt's full version) and MORVELA_QT_PREFIX (where it is
# installed).
# What differs in the code lies behind engine/platform_toolkit.h.

set(MORVELA_QT_MAJOR 6 CACHE STRING "The major version of Qt to build against: 6, or 5 (5.15)")
set_property(CACHE MORVELA_QT_MAJOR PROPERTY STRINGS 6 5)
if(MORVELA_QT_MAJOR STREQUAL "6")
    set(MORVELA_QT_MINIMUM 6.4)
elseif(MORVELA_QT_MAJOR STREQUAL "5")
    set(MORVELA_QT_MINIMUM 5.15)
else()
    message(FATAL_ERROR "MORVELA_QT_MAJOR is ${MORVELA_QT_MAJOR}: it must be 6 or 5")
endif()

# find_package of Qt's components, of the chosen version; arguments as find_package's after the
# package's name.
macro(morvela_find_qt)
    find_package(Qt${MORVELA_QT_MAJOR} ${MORVELA_QT_MINIMUM} ${ARGN})
endmacro()

morvela_find_qt(REQUIRED COMPONENTS Core)
set(MORVELA_QT_VERSION ${Qt${MORVELA_QT_MAJOR}Core_VERSION})
if(MORVELA_QT_MAJOR EQUAL 6)
    set(MORVELA_QT_PREFIX ${QT6_INSTALL_PREFIX})
else()
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PREFIX
                    OUTPUT_VARIABLE MORVELA_QT_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endif()

macro(morvela_qt_project_setup)
    if(MORVELA_QT_MAJOR EQUAL 6)
        qt_standard_project_setup()
    else()
        set(CMAKE_AUTOMOC ON)
        set(CMAKE_AUTOUIC ON)
    endif()
endmacro()

# Whether Qt's private Gui headers are installed (a package of their own): Qt 6 declares their
# target without them, Qt 5 only with them.
function(morvela_qt_has_private_gui result)
    set(${result} OFF PARENT_SCOPE)
    if(TARGET Qt${MORVELA_QT_MAJOR}::GuiPrivate)
        get_target_property(headers Qt${MORVELA_QT_MAJOR}::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
        find_file(header qpa/qplatformaccessibility.h PATHS ${headers} NO_DEFAULT_PATH NO_CACHE
                  NO_CMAKE_FIND_ROOT_PATH)
        if(header)
            set(${result} ON PARENT_SCOPE)
        endif()
    endif()
endfunction()

function(morvela_add_executable target)
    if(MORVELA_QT_MAJOR EQUAL 6)
        qt_add_executable(${target} ${ARGN})
    else()
        add_executable(${target} ${ARGN})
    endif()
endfunction()

# Under Qt 5 each file is named in the resources by its QT_RESOURCE_ALIAS, else by the path it
# is given by where relative, else by its file name.
function(morvela_add_resources target name)
    if(MORVELA_QT_MAJOR EQUAL 6)
        qt_add_resources(${target} ${name} ${ARGN})
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "OPTIONS;FILES")
    set(entries)
    foreach(file IN LISTS arg_FILES)
        get_source_file_property(alias ${file} QT_RESOURCE_ALIAS)
        if(NOT alias)
            set(alias ${file})
            if(IS_ABSOLUTE ${file})
                get_filename_component(alias ${file} NAME)
            endif()
        endif()
        get_filename_component(path ${file} ABSOLUTE)
        string(APPEND entries "    <file alias=\"${alias}\">${path}</file>\n")
    endforeach()
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.qrc)
    file(CONFIGURE OUTPUT ${qrc} CONTENT
         "<RCC>\n  <qresource prefix=\"${arg_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n")
    qt5_add_resources(sources ${qrc} OPTIONS ${arg_OPTIONS})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        # Nothing calls into the resources, so a static library's archive would lose them: they
        # go as objects to whatever links it, as Qt 6 does.
        set(objects ${target}_${name}_resources)
        add_library(${objects} OBJECT ${sources})
        target_link_libraries(${objects} PRIVATE Qt::Core)
        target_sources(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    else()
        target_sources(${target} PRIVATE ${sources})
    endif()
endfunction()

function(morvela_add_translations target)
    if(MORVELA_QT_MAJOR EQUAL 6)
        qt_add_translations(${target} ${ARGN})
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "RESOURCE_PREFIX" "TS_FILES;LUPDATE_OPTIONS")
    qt5_add_translation(qm_files ${arg_TS_FILES})
    morvela_add_resources(${target} translations PREFIX ${arg_RESOURCE_PREFIX} FILES ${qm_files})
    get_target_property(sources ${target} SOURCES)
    add_custom_target(update_translations
        COMMAND Qt5::lupdate ${arg_LUPDATE_OPTIONS} ${sources} -ts ${arg_TS_FILES}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        VERBATIM)
endfunction()
