#!/usr/bin/python3
"""The tests' release share (stalling_share.py) answers every read with the
bytes it asked for when several reads of one open file arrive at once, as
they do for a program that Wine maps from the share and for the kernel's
readahead. A 20 MB file is read through the share by 8 threads at once,
128 KiB slices interleaved, through one open file with readahead off (each
slice one request to the share), in five rounds with the file's cached pages
dropped before each; every slice must equal the file's own bytes. A share
that seeks and then reads on the shared handle hands out wrong slices in
most rounds.

    share_reads_test.py WORK   (exit 77: skipped)
"""
import os
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 20_000_000
SLICE = 128 << 10
THREADS = 8
ROUNDS = 5


def skip(why):
    # No FUSE is a machine that cannot make the share, also under CI=true,
    # as for the Wine test that uses it.
    print("SKIPPED:", why)
    sys.exit(77)


def wrong_slices(path, want):
    """Reads PATH by THREADS threads at once; the slices unlike WANT's."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_RANDOM)
        slices = range(0, SIZE, SLICE)
        wrong = [0] * THREADS

        def read_every_nth(first):
            for start in slices[first::THREADS]:
                if os.pread(fd, SLICE, start) != want[start:start + SLICE]:
                    wrong[first] += 1

        threads = [threading.Thread(target=read_every_nth, args=(n,)) for n in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        return sum(wrong), len(slices)
    finally:
        os.close(fd)


def main():
    work = sys.argv[1]
    if not os.path.exists("/dev/fuse"):
        skip("/dev/fuse is missing (FUSE)")
    if shutil.which("fusermount3") is None:
        skip("fusermount3 is not installed")
    try:
        import fusepy  # noqa: F401  (the share's own import)
    except ImportError:
        skip("python3-fusepy is not installed")

    shutil.rmtree(work, ignore_errors=True)
    folder, mount = os.path.join(work, "folder"), os.path.join(work, "share")
    os.makedirs(folder)
    os.makedirs(mount)
    want = os.urandom(SIZE)
    with open(os.path.join(folder, "big.bin"), "wb") as out:
        out.write(want)

    with open(os.path.join(work, "share.log"), "wb") as log:
        share = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "stalling_share.py"), folder, mount, "none", "0"],
            stdout=log, stderr=subprocess.STDOUT)
    try:
        # The mount appears when the share has started; a share that ended
        # first could not mount.
        while not os.path.ismount(mount) and share.poll() is None:
            time.sleep(0.05)
        if not os.path.ismount(mount):
            skip("the FUSE folder did not mount")
        failed = 0
        for round_ in range(ROUNDS):
            wrong, total = wrong_slices(os.path.join(mount, "big.bin"), want)
            if wrong:
                print(f"FAILED: round {round_ + 1}: {wrong} of {total} slices read through "
                      "the share are not the file's bytes")
                failed = 1
    finally:
        subprocess.run(["fusermount3", "-u", mount], check=False)
        try:
            share.wait(timeout=60)
        except subprocess.TimeoutExpired:
            share.kill()
    if not failed:
        print(f"PASSED: {ROUNDS} rounds of {THREADS} readers at once, every slice the file's own")
    return failed


if __name__ == "__main__":
    sys.exit(main())
