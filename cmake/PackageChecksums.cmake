# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by cpack once the packages are made: SHA256SUMS beside them, in the form sha256sum -c reads,
# so that a package handed on (a USB stick, a file server) can be checked where it arrives. The
# packages are summed where cpack made them, before it copies them out.
set(lines)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SHA256 ${package} sum)
    get_filename_component(name ${package} NAME)
    string(APPEND lines "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${lines}")
