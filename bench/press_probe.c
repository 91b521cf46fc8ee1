/* Preloaded (LD_PRELOAD) into the program the press benchmark measures and into its floor, so
 * both are timed the same way from inside, with no change to either: each line it appends to
 * the file named by PRESS_PROBE_FILE is
 *
 *   exec  <monotonic ns>                          a process runs the tunnel core (a path whose
 *                                                 name holds PRESS_PROBE_EXEC, "xray" unless
 *                                                 set), at the execve in the child
 *   frame <monotonic ns> <main thread CPU ns>     a frame reaches the window system: a GLX or
 *                                                 EGL buffer swap, or a backing store's image
 *                                                 put (the software renderer on xcb)
 *
 * The main thread's CPU clock is taken when the library loads (on the main thread).
 * (bench/press_bench.py) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static clockid_t main_cpu_clock = CLOCK_THREAD_CPUTIME_ID;
static int main_cpu_clock_set = 0;

__attribute__((constructor)) static void probe_start(void) {
    if (pthread_getcpuclockid(pthread_self(), &main_cpu_clock) == 0) main_cpu_clock_set = 1;
}

static long long now_ns(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void note(const char* line) {
    const char* path = getenv("PRESS_PROBE_FILE");
    if (!path || !*path) return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, line, strlen(line));
    (void)written;
    close(fd);
}

static void note_frame(void) {
    char line[96];
    const long long cpu = main_cpu_clock_set ? now_ns(main_cpu_clock) : -1;
    snprintf(line, sizeof line, "frame %lld %lld\n", now_ns(CLOCK_MONOTONIC), cpu);
    note(line);
}

static void note_exec(const char* path) {
    const char* wanted = getenv("PRESS_PROBE_EXEC");
    if (!wanted || !*wanted) wanted = "xray";
    const char* name = strrchr(path ? path : "", '/');
    name = name ? name + 1 : path;
    if (!name || !strstr(name, wanted)) return;
    char line[64];
    snprintf(line, sizeof line, "exec %lld\n", now_ns(CLOCK_MONOTONIC));
    note(line);
}

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, name))

int execve(const char* path, char* const argv[], char* const envp[]) {
    note_exec(path);
    return NEXT(int (*)(const char*, char* const*, char* const*), "execve")(path, argv, envp);
}

int execv(const char* path, char* const argv[]) {
    note_exec(path);
    return NEXT(int (*)(const char*, char* const*), "execv")(path, argv);
}

int execvp(const char* file, char* const argv[]) {
    note_exec(file);
    return NEXT(int (*)(const char*, char* const*), "execvp")(file, argv);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    NEXT(void (*)(void*, unsigned long), "glXSwapBuffers")(display, drawable);
    note_frame();
}

unsigned eglSwapBuffers(void* display, void* surface) {
    const unsigned done = NEXT(unsigned (*)(void*, void*), "eglSwapBuffers")(display, surface);
    note_frame();
    return done;
}

/* xcb_void_cookie_t is a struct of one unsigned int. */
typedef struct {
    unsigned int sequence;
} cookie_t;

cookie_t xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                           uint16_t total_height, uint16_t src_x, uint16_t src_y,
                           uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                           uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                           uint32_t offset) {
    const cookie_t cookie = NEXT(
        cookie_t(*)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                    uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t),
        "xcb_shm_put_image")(c, drawable, gc, total_width, total_height, src_x, src_y, src_width,
                             src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);
    note_frame();
    return cookie;
}

cookie_t xcb_put_image(void* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                       uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad,
                       uint8_t depth, uint32_t data_len, const uint8_t* data) {
    const cookie_t cookie =
        NEXT(cookie_t(*)(void*, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t, int16_t,
                         uint8_t, uint8_t, uint32_t, const uint8_t*),
             "xcb_put_image")(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth,
                              data_len, data);
    note_frame();
    return cookie;
}
