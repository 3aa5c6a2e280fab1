# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Mounts that a test makes for itself, as root, in a mount namespace of its own, and that no
other namespace ever sees (the machine's own least of all):

    own_namespace()  puts the calling thread in a mount namespace of its own, its mounts made
        private; in a plain chroot, whose / is no mount point, they cannot be made so, and each
        mount made there is checked instead
    bind(source, target, read_only=False)  binds a folder over another in that namespace; raises
        NotPrivate where the mount would reach another namespace (it is taken away again at once)

Every failure raises OSError; only the standard library is used, for a process that starts a
program needs nothing more."""

import ctypes
import errno
import os

CLONE_NEWNS = 0x00020000
MS_RDONLY, MS_REMOUNT, MS_BIND, MS_REC, MS_PRIVATE = 1, 32, 4096, 16384, 1 << 18

libc = ctypes.CDLL(None, use_errno=True)
libc.mount.argtypes = (ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong,
                       ctypes.c_void_p)
libc.umount2.argtypes = (ctypes.c_char_p, ctypes.c_int)


class NotPrivate(OSError):
    """A mount that other mount namespaces would share: here, mounts cannot be made private."""


def _check(result, what):
    if result != 0:
        number = ctypes.get_errno()
        raise OSError(number, f"{what}: {os.strerror(number)}")


def mounts():
    """This process's mounts as /proc lists them: (mount point, optional fields) in the order
    made, mount points relative to the process's root."""
    with open("/proc/self/mountinfo", "rb") as table:
        lines = [os.fsdecode(line).split() for line in table]
    # The mount point is the fifth field; the optional fields run from the seventh to "-". A
    # blank in a mount point is written as \040.
    return [(fields[4].replace("\\040", " "), fields[6:fields.index("-")]) for fields in lines]


def own_namespace():
    """Puts the calling thread in a mount namespace of its own; its mounts are made private
    where / is a mount point. In a plain chroot (a root unpacked in a folder and entered with
    chroot) it is not, and the kernel refuses: the mounts stay as they were, and bind() checks
    each one made."""
    _check(libc.unshare(CLONE_NEWNS), "unshare CLONE_NEWNS")
    if libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None) == 0:
        return
    number = ctypes.get_errno()
    if number == errno.EINVAL and "/" not in (point for point, _ in mounts()):
        return
    raise OSError(number, f"mount --make-rprivate /: {os.strerror(number)}")


def bind(source, target, read_only=False):
    """Binds source over target. A bind that would show in another namespace (one made under a
    shared mount, which a plain chroot on a machine whose / is shared leaves it) is taken away at
    once, which takes its copies away too, and NotPrivate raised."""
    where = os.fsencode(target)
    _check(libc.mount(os.fsencode(source), where, None, MS_BIND | MS_REC, None),
           f"mount --bind {source} {target}")
    made = [fields for point, fields in mounts() if point == os.path.abspath(target)][-1]
    if any(field.startswith("shared:") for field in made):
        _check(libc.umount2(where, 0), "umount " + target)
        raise NotPrivate(errno.EPERM, f"a mount on {target} would show outside the tests' own "
                                      "mount namespace: mounts cannot be made private here "
                                      "(a chroot whose / is no mount point, in a shared mount)")
    if read_only:
        _check(libc.mount(None, where, None, MS_BIND | MS_REMOUNT | MS_RDONLY, None),
               f"mount -o remount,bind,ro {target}")
