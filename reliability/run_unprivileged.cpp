// run_unprivileged PROGRAM [ARG...]: runs PROGRAM as the user nobody when
// started as root, so that file permissions apply to it (root ignores them);
// otherwise runs it as it is. The process stays the same, so its terminal, its
// signals and its exit status are PROGRAM's own.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Ends with status 126 after a message on standard error.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "run_unprivileged: %s: %s\n", what, std::strerror(errno));
    _exit(126);
}

// Gives up root for nobody's user and group, with no supplementary groups.
void become_nobody() {
    const struct passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    if (setgroups(0, nullptr) != 0) fail("setgroups");
    if (setgid(gid) != 0) fail("setgid");
    if (setuid(uid) != 0) fail("setuid");
    if (setuid(0) == 0) fail("root could be regained");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: run_unprivileged PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    // Opened while still root: nobody may not be able to reach the build tree.
    const int program = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (program < 0) fail(argv[1]);
    if (geteuid() == 0) become_nobody();
    extern char** environ;
    fexecve(program, argv + 1, environ);
    fail("exec");
}
