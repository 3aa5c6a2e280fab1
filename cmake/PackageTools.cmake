# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Read by cpack before it builds a package. The Debian package takes its Qt and C++ library
# dependencies from dpkg-shlibdeps, which needs file: without the first, CPack would make a
# package that depends on the font alone; without the second, it stops with an error that names
# neither. So both are asked for here, by the packages that bring them.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(missing_tools)
    set(missing_packages)
    foreach(tool_and_package IN ITEMS "dpkg-shlibdeps:dpkg-dev" "file:file")
        string(REPLACE ":" ";" tool_and_package ${tool_and_package})
        list(GET tool_and_package 0 tool)
        list(GET tool_and_package 1 package)
        # Where dpkg-shlibdeps and the tools it calls look: on the PATH.
        find_program(MORVELA_TOOL_${tool} ${tool} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
        if(NOT MORVELA_TOOL_${tool})
            list(APPEND missing_tools ${tool})
            list(APPEND missing_packages ${package})
        endif()
    endforeach()
    if(missing_tools)
        list(JOIN missing_tools ", " missing_tools)
        list(JOIN missing_packages " " missing_packages)
        message(FATAL_ERROR "Building the Debian package needs dpkg-shlibdeps and file, to find "
                            "the libraries that the package depends on; missing: ${missing_tools}. "
                            "Install with: apt-get install ${missing_packages}")
    endif()
endif()
# The source archive holds the tree as it is, under morvela-VERSION/, not under the Debian
# package's /usr.
if(CPACK_SOURCE_PACKAGE_FILE_NAME AND CPACK_GENERATOR STREQUAL "${CPACK_SOURCE_GENERATOR}")
    set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
