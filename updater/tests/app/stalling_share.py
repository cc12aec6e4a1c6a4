#!/usr/bin/python3
"""A release share that stops answering: a read-only FUSE view of FOLDER at
MOUNT in which the first read of a file named NAME (in any folder) waits SECONDS before it is
answered, as a share on a Wi-Fi or a VPN that stalls mid-copy. Opens, listings
and attributes answer at once: under Wine an open that stalls freezes the Wine
server, and with it every Wine process, which no window of a program can
help.

    stalling_share.py FOLDER MOUNT NAME SECONDS   (runs until unmounted)
"""
import errno
import os
import sys
import threading
import time

import fusepy


class StallingShare(fusepy.Operations):
    def __init__(self, folder, name, seconds):
        self.folder = folder
        self.name = name
        self.seconds = seconds
        self.stalled = False
        self.guard = threading.Lock()

    def _real(self, path):
        return os.path.join(self.folder, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._real(path))
        except OSError as error:
            raise fusepy.FuseOSError(error.errno)
        keys = ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid",
                "st_atime", "st_mtime", "st_ctime")
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._real(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fusepy.FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        with self.guard:
            stall = os.path.basename(path) == self.name and not self.stalled
            self.stalled = self.stalled or stall
        if stall:
            print("stalling the read of", path, flush=True)
            time.sleep(self.seconds)
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        st = os.statvfs(self.folder)
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail",
                "f_ffree", "f_files", "f_flag", "f_frsize", "f_namemax")
        return {key: getattr(st, key) for key in keys}


def main():
    folder, mount, name, seconds = sys.argv[1:5]
    fusepy.FUSE(StallingShare(os.path.abspath(folder), name, float(seconds)), mount,
                foreground=True, nothreads=False, ro=True, allow_other=True)


if __name__ == "__main__":
    main()
