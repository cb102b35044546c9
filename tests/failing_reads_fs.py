#!/usr/bin/python3
# A FUSE file system that shows the folder <backing> at <mount point> and fails every read of a
# file with EIO while the file <switch> exists, as a failing disk or network share does.
#
# usage: failing_reads_fs.py <backing> <mount point> <switch>
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class FailingReads(Operations):
    def __init__(self, backing, switch):
        self.backing = backing
        self.switch = switch

    def __call__(self, op, path, *args):
        try:
            return super().__call__(op, self.backing + path, *args)
        except OSError as error:
            raise FuseOSError(error.errno)

    def getattr(self, path, fh=None):
        info = os.lstat(path)
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime",
                "st_ctime")
        return {key: getattr(info, key) for key in keys}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(path)

    def open(self, path, flags):
        return os.open(path, flags)

    def create(self, path, mode, fi=None):
        return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        if os.path.exists(self.switch):
            raise FuseOSError(errno.EIO)
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        os.truncate(path, length)

    def fsync(self, path, datasync, fh):
        os.fsync(fh)

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        os.close(fh)

    def rename(self, old, new):
        os.rename(old, self.backing + new)

    def unlink(self, path):
        os.unlink(path)

    def chmod(self, path, mode):
        os.chmod(path, mode)

    def chown(self, path, uid, gid):
        os.chown(path, uid, gid)

    def utimens(self, path, times=None):
        os.utime(path, times)


if __name__ == "__main__":
    backing, mount_point, switch = sys.argv[1:4]
    FUSE(FailingReads(os.path.realpath(backing), switch), mount_point, foreground=True,
         nothreads=True)
