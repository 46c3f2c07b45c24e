/* Times two programs run alternately in the current folder, each started as a
 * whole process and waited for, and prints the median wall time of each in
 * microseconds: "A B". Alternating keeps what the machine does meanwhile from
 * favouring either. Usage: run_side_by_side RUNS PROGRAM-A PROGRAM-B */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double once(const char* program, posix_spawn_file_actions_t* quiet) {
    struct timespec start, end;
    char* argv[] = {(char*)program, NULL};
    pid_t child;
    int status;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (posix_spawn(&child, program, quiet, NULL, argv, environ) != 0) exit(2);
    waitpid(child, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "run_side_by_side: %s failed\n", program);
        exit(1);
    }
    return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static int ascending(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    int runs = atoi(argv[1]);
    double* times[2] = {calloc((size_t)runs, sizeof(double)), calloc((size_t)runs, sizeof(double))};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 2; ++k) {
            int p = (i + k) % 2;  /* each goes first in half the rounds */
            times[p][i] = once(argv[2 + p], &quiet);
        }
    for (int p = 0; p < 2; ++p) qsort(times[p], (size_t)runs, sizeof(double), ascending);
    printf("%.0f %.0f\n", times[0][runs / 2], times[1][runs / 2]);
    return 0;
}
