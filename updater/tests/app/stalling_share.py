#!/usr/bin/python3
"""A release share that stops answering: a read-only FUSE view of FOLDER at
MOUNT in which the first read of a file named NAME (in any folder) that
reaches byte OFFSET (0: its first read) waits SECONDS before it is answered,
as a share on a Wi-Fi or a VPN that stalls mid-copy. A SIGUSR1 to the share
answers the stalled read at once. Opens, listings and attributes answer at
once: under Wine an open that stalls freezes the Wine server, and with it
every Wine process, which no window of a program can help.

The kernel sends several reads of one open file at once (readahead, the pages
of a mapped program, readers on several threads), and they run here on
several threads through the one handle: each read names its own offset
(os.pread), as a shared file position would hand one reader another's bytes.

    stalling_share.py FOLDER MOUNT NAME SECONDS [OFFSET]   (runs until unmounted)
"""
import errno
import os
import select
import signal
import sys
import threading

import fusepy


class StallingShare(fusepy.Operations):
    def __init__(self, folder, name, seconds, offset, answer_now):
        self.folder = folder
        self.name = name
        self.seconds = seconds
        self.offset = offset
        self.answer_now = answer_now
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
            stall = (os.path.basename(path) == self.name and not self.stalled
                     and offset + size > self.offset)
            self.stalled = self.stalled or stall
        if stall:
            print("stalling the read of", path, "at byte", offset, flush=True)
            select.select([self.answer_now], [], [], self.seconds)
            print("answering the read of", path, flush=True)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        st = os.statvfs(self.folder)
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail",
                "f_ffree", "f_files", "f_flag", "f_frsize", "f_namemax")
        return {key: getattr(st, key) for key in keys}


def main():
    folder, mount, name, seconds = sys.argv[1:5]
    offset = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    # The signal's handler runs in C on any thread and writes to the wakeup
    # pipe, which the stalled read waits on; Python's own handlers would only
    # run once FUSE's loop in the main thread returns.
    answer_now, wakeup = os.pipe2(os.O_NONBLOCK)
    signal.signal(signal.SIGUSR1, lambda *_: None)
    signal.set_wakeup_fd(wakeup)
    share = StallingShare(os.path.abspath(folder), name, float(seconds), offset, answer_now)
    fusepy.FUSE(share, mount, foreground=True, nothreads=False, ro=True, allow_other=True)


if __name__ == "__main__":
    main()
