/* Runs programs in turn in the current folder, each started as a whole
 * process and waited for, and prints for each, one line in the order given,
 * the median CPU time (user + system, from wait4's rusage) in microseconds,
 * the median of its peak resident memory in KB, and the median over the
 * rounds of the first program's CPU time divided by this one's in the same
 * round: "CPU KB RATIO". CPU time, not wall time, so that other work on the
 * machine counts little; taking turns, each program first in as many rounds
 * as the others, and ratios taken round by round, so that what the machine
 * does meanwhile, and how that changes during the runs, favours none.
 * Usage: run_side_by_side RUNS PROGRAM... */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct cost {
    double cpu;   /* microseconds */
    double peak;  /* KB */
};

/* fork, not posix_spawn's vfork: a child that shares this process's memory
 * until its exec counts this process's peak as its own. */
static struct cost once(const char* program) {
    char* argv[] = {(char*)program, NULL};
    int status;
    struct rusage usage;
    pid_t child = fork();
    if (child < 0) exit(2);
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(2);
        execve(program, argv, environ);
        _exit(2);
    }
    if (wait4(child, &status, 0, &usage) != child) exit(2);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "run_side_by_side: %s failed\n", program);
        exit(1);
    }
    double user = (double)usage.ru_utime.tv_sec * 1e6 + (double)usage.ru_utime.tv_usec;
    double system = (double)usage.ru_stime.tv_sec * 1e6 + (double)usage.ru_stime.tv_usec;
    return (struct cost){user + system, (double)usage.ru_maxrss};
}

static int ascending(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int count) {
    qsort(values, (size_t)count, sizeof(double), ascending);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int runs = atoi(argv[1]), programs = argc - 2;
    if (runs < 1) return 2;
    double* cpu = calloc((size_t)(runs * programs), sizeof(double));
    double* peak = calloc((size_t)(runs * programs), sizeof(double));
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < programs; ++k) {
            int p = (i + k) % programs;
            struct cost spent = once(argv[2 + p]);
            cpu[p * runs + i] = spent.cpu;
            peak[p * runs + i] = spent.peak;
        }
    double* ratios = calloc((size_t)(runs * programs), sizeof(double));
    for (int p = 0; p < programs; ++p)
        for (int i = 0; i < runs; ++i) ratios[p * runs + i] = cpu[i] / cpu[p * runs + i];
    for (int p = 0; p < programs; ++p)  /* each median sorts its own values */
        printf("%.0f %.0f %.3f\n", median(cpu + p * runs, runs), median(peak + p * runs, runs),
               median(ratios + p * runs, runs));
    return 0;
}
