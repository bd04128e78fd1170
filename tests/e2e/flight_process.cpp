/*
 * Runs the VIREO_FLIGHT program as a child process through posix_spawn, with its stdout and stderr
 * both written to one truncated file. WaitFlight blocks on that child and reports its exit code,
 * and RunFlight chains the two calls. A failed spawn gives -1, which WaitFlight passes on as -1
 * without waiting. ReadFile returns a whole file as bytes.
 */
#include "flight_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char **environ;

namespace e2e {

pid_t StartFlight(const std::vector<std::string> &args, const std::string &outFile) {
    // argv[0] is the program path, followed by the caller's arguments.
    std::vector<std::string> all{VIREO_FLIGHT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers point into `all`, so it must outlive the spawn below.
    for (std::string &a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // This runs after the open, so stderr shares stdout's file and both streams interleave in one
    // output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, VIREO_FLIGHT, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int WaitFlight(pid_t pid) {
    int status = 0;
    // Gives -1 for a negative pid, a failed wait, or a child ended by a signal.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int RunFlight(const std::vector<std::string> &args, const std::string &outFile) {
    return WaitFlight(StartFlight(args, outFile));
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace e2e
