// A file system that fails on cue, for tests that need no root: preloaded into the zavo program
// (LD_PRELOAD), it counts the calls that write files under one folder and makes one of them fail,
// or all of them from one on, as a full disk or a read-only folder would.
//
//   ZQ_FAULT_DIR    the folder (an absolute path without a trailing slash); nothing else is touched
//   ZQ_FAULT_AT     the 1-based number of the counted call that fails (0: only count)
//   ZQ_FAULT_MODE   once     only that call fails (ENOSPC, or EIO for a sync)
//                   from     it and every later one fail: a disk that filled up
//                   partial  as from, but the first failing write writes half of what it was given
//                   readonly every write, creation, rename and removal there fails with EROFS
//   ZQ_FAULT_FILE   only files whose name starts with this count (default: every file)
//   ZQ_FAULT_COUNT  a file that gets the number of counted calls when the program ends
//
// Counted calls: write, writev, pwrite, pwritev, fsync, fdatasync, ftruncate, the close of a file
// opened for writing, rename, renameat, link.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum { kOnce, kFrom, kPartial, kReadOnly };

static const char* g_Dir;
static size_t g_DirLen;
static const char* g_File;
static long g_At;
static int g_Mode = kOnce;
static atomic_long g_Count;
static atomic_int g_Ready;

static void Setup(void) {
    if (atomic_load(&g_Ready)) return;
    g_Dir = getenv("ZQ_FAULT_DIR");
    g_DirLen = g_Dir ? strlen(g_Dir) : 0;
    g_File = getenv("ZQ_FAULT_FILE");
    if (g_File && !*g_File) g_File = NULL;
    const char* at = getenv("ZQ_FAULT_AT");
    g_At = at ? atol(at) : 0;
    const char* mode = getenv("ZQ_FAULT_MODE");
    if (mode && strcmp(mode, "from") == 0) g_Mode = kFrom;
    else if (mode && strcmp(mode, "partial") == 0) g_Mode = kPartial;
    else if (mode && strcmp(mode, "readonly") == 0) g_Mode = kReadOnly;
    atomic_store(&g_Ready, 1);
}

// The next definition of `name` (libc's), stored through `slot` (a function pointer's address).
static void Load(void* slot, const char* name) {
    void* next = dlsym(RTLD_NEXT, name);
    memcpy(slot, &next, sizeof next);
}

static int Watched(const char* path) {
    Setup();
    if (!path || !g_DirLen || strncmp(path, g_Dir, g_DirLen) != 0 || path[g_DirLen] != '/') return 0;
    if (!g_File) return 1;
    const char* base = strrchr(path, '/') + 1;
    return strncmp(base, g_File, strlen(g_File)) == 0;
}

static int WatchedFd(int fd) {
    Setup();
    if (!g_DirLen || fd < 0) return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    return Watched(path);
}

// 0: go ahead; 1: fail this call; 2: write half and report that (the partial mode's first failure).
static int Decide(void) {
    if (g_Mode == kReadOnly) return 1;
    const long n = atomic_fetch_add(&g_Count, 1) + 1;
    if (g_At <= 0 || n < g_At) return 0;
    if (n == g_At) return g_Mode == kPartial ? 2 : 1;
    return g_Mode == kOnce ? 0 : 1;
}

static int FailErrno(int sync) { return g_Mode == kReadOnly ? EROFS : sync ? EIO : ENOSPC; }

ssize_t write(int fd, const void* buf, size_t n) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) Load((void*)&real, "write");
    if (WatchedFd(fd)) {
        const int d = Decide();
        if (d == 2 && n > 1) return real(fd, buf, n / 2);
        if (d) {
            errno = FailErrno(0);
            return -1;
        }
    }
    return real(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static ssize_t (*real)(int, const struct iovec*, int);
    if (!real) Load((void*)&real, "writev");
    if (WatchedFd(fd) && Decide()) {
        errno = FailErrno(0);
        return -1;
    }
    return real(fd, iov, count);
}

#define PWRITE(name, off_type)                                                    \
    ssize_t name(int fd, const void* buf, size_t n, off_type off) {               \
        static ssize_t (*real)(int, const void*, size_t, off_type);               \
        if (!real) Load((void*)&real, #name); \
        if (WatchedFd(fd)) {                                                      \
            const int d = Decide();                                               \
            if (d == 2 && n > 1) return real(fd, buf, n / 2, off);                \
            if (d) {                                                              \
                errno = FailErrno(0);                                             \
                return -1;                                                        \
            }                                                                     \
        }                                                                         \
        return real(fd, buf, n, off);                                             \
    }
PWRITE(pwrite, off_t)
PWRITE(pwrite64, off64_t)

#define SYNC(name)                                   \
    int name(int fd) {                               \
        static int (*real)(int);                     \
        if (!real) Load((void*)&real, #name); \
        if (WatchedFd(fd) && Decide()) {             \
            errno = FailErrno(1);                    \
            return -1;                               \
        }                                            \
        return real(fd);                             \
    }
SYNC(fsync)
SYNC(fdatasync)

// A full disk still lets a file be cut shorter.
static int Shrinks(int fd, off64_t len) {
    struct stat st;
    return (g_Mode == kFrom || g_Mode == kPartial) && fstat(fd, &st) == 0 && len <= st.st_size;
}

#define TRUNCATE(name, off_type)                                       \
    int name(int fd, off_type len) {                                   \
        static int (*real)(int, off_type);                             \
        if (!real) Load((void*)&real, #name);         \
        if (WatchedFd(fd) && !Shrinks(fd, len) && Decide()) {          \
            errno = FailErrno(0);                                      \
            return -1;                                                 \
        }                                                              \
        return real(fd, len);                                          \
    }
TRUNCATE(ftruncate, off_t)
TRUNCATE(ftruncate64, off64_t)

int close(int fd) {
    static int (*real)(int);
    if (!real) Load((void*)&real, "close");
    int fail = 0;
    if (WatchedFd(fd)) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) fail = Decide();
    }
    const int rc = real(fd);  // the descriptor is gone either way, as with a real failed close
    if (fail) {
        errno = FailErrno(1);
        return -1;
    }
    return rc;
}

static int FailPaths(const char* a, const char* b) {
    if (!Watched(a) && !Watched(b)) return 0;
    if (!Decide()) return 0;
    errno = FailErrno(0);
    return 1;
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) Load((void*)&real, "rename");
    return FailPaths(from, to) ? -1 : real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static int (*real)(int, const char*, int, const char*);
    if (!real) Load((void*)&real, "renameat");
    return FailPaths(from, to) ? -1 : real(fromDir, from, toDir, to);
}

int link(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) Load((void*)&real, "link");
    return FailPaths(from, to) ? -1 : real(from, to);
}

// A read-only folder: nothing in it is created, opened for writing or removed.
static int RefusedOpen(const char* path, int flags) {
    Setup();
    return g_Mode == kReadOnly && Watched(path) && ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)));
}

#define OPEN(name)                                                              \
    int name(const char* path, int flags, ...) {                                \
        static int (*real)(const char*, int, ...);                              \
        if (!real) Load((void*)&real, #name);          \
        mode_t mode = 0;                                                        \
        if (flags & (O_CREAT | O_TMPFILE)) {                                    \
            va_list ap;                                                         \
            va_start(ap, flags);                                                \
            mode = va_arg(ap, mode_t);                                          \
            va_end(ap);                                                         \
        }                                                                       \
        if (RefusedOpen(path, flags)) {                                         \
            errno = EROFS;                                                        \
            return -1;                                                          \
        }                                                                       \
        return real(path, flags, mode);                                         \
    }
OPEN(open)
OPEN(open64)

#define OPENAT(name)                                                            \
    int name(int dir, const char* path, int flags, ...) {                       \
        static int (*real)(int, const char*, int, ...);                         \
        if (!real) Load((void*)&real, #name);     \
        mode_t mode = 0;                                                        \
        if (flags & (O_CREAT | O_TMPFILE)) {                                    \
            va_list ap;                                                         \
            va_start(ap, flags);                                                \
            mode = va_arg(ap, mode_t);                                          \
            va_end(ap);                                                         \
        }                                                                       \
        if (RefusedOpen(path, flags)) {                                         \
            errno = EROFS;                                                      \
            return -1;                                                          \
        }                                                                       \
        return real(dir, path, flags, mode);                                    \
    }
OPENAT(openat)
OPENAT(openat64)

static int RefusedPath(const char* path) {
    Setup();
    if (g_Mode == kReadOnly && Watched(path)) {
        errno = EROFS;
        return 1;
    }
    return 0;
}

int unlink(const char* path) {
    static int (*real)(const char*);
    if (!real) Load((void*)&real, "unlink");
    return RefusedPath(path) ? -1 : real(path);
}

int mkdir(const char* path, mode_t mode) {
    static int (*real)(const char*, mode_t);
    if (!real) Load((void*)&real, "mkdir");
    return RefusedPath(path) ? -1 : real(path, mode);
}

int access(const char* path, int how) {
    static int (*real)(const char*, int);
    if (!real) Load((void*)&real, "access");
    Setup();
    if ((how & W_OK) && g_Mode == kReadOnly && g_DirLen && strncmp(path, g_Dir, g_DirLen) == 0 &&
        (path[g_DirLen] == '/' || path[g_DirLen] == '\0')) {
        errno = EROFS;
        return -1;
    }
    return real(path, how);
}

__attribute__((destructor)) static void Report(void) {
    const char* out = getenv("ZQ_FAULT_COUNT");
    if (!out) return;
    FILE* f = fopen(out, "w");
    if (!f) return;
    fprintf(f, "%ld\n", atomic_load(&g_Count));
    fclose(f);
}
