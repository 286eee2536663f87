// Test helper: a save of "saved\n" into the file named by its argument that stays open in the
// middle, as a slow save would: it prints its pid and "ready" once its temporary file exists,
// waits until its standard input ends, then finishes the save. Exits 0 when the save succeeded,
// else prints the reason and exits 1. The tests of the stale-temporary clean-up run it in
// another pid namespace.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "text/file_write.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FileReplacement file;
    int err = file.Open(argv[1]);
    if (err == 0) err = file.Write("saved\n");
    std::printf("%d ready\n", int(getpid()));
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {}
    if (err == 0) err = file.Commit();
    if (err != 0) std::printf("%s\n", std::strerror(err));
    return err == 0 ? 0 : 1;
}
