// A program that stands between two programs of the suite the way the kernel's
// exec does, only for longer: it writes "HANDING OVER", waits until the file "go"
// exists, then runs ./vorlith.bin in its own place. It leaves the signal mask and
// the terminal exactly as it found them, so a signal sent while it waits meets
// what a signal meets in the moment after every real hand-over.
#include <unistd.h>

#include <cstdio>

int main() {
    static const char said[] = "HANDING OVER";
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, said, sizeof said - 1);
    while (access("go", F_OK) != 0) usleep(10'000);
    char program[] = "./vorlith.bin";
    char* const argv[] = {program, nullptr};
    execv(program, argv);
    std::perror("slowstart: ./vorlith.bin");
    return 127;
}
