#ifndef TOVREL_TESTS_SUPPORT_SPAWNED_PROCESS_H_
#define TOVREL_TESTS_SUPPORT_SPAWNED_PROCESS_H_

// A program run by the process tests of tovrel-serve (POSIX only), its standard output and
// error gathered by a thread of its own.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

extern char** environ;

namespace tovrel {

struct Process {
  pid_t pid = -1;
  std::thread reader;
  std::mutex mutex;
  std::string out, err;
  bool outClosed = false;

  ~Process() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (reader.joinable()) reader.join();
  }

  std::string stdoutText() {
    std::lock_guard<std::mutex> lock(mutex);
    return out;
  }
  std::string errText() {
    std::lock_guard<std::mutex> lock(mutex);
    return err;
  }

  // Waits for the program to end and returns its exit status (-1 when killed by a signal).
  int wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    if (reader.joinable()) reader.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

inline void start(Process& process, const std::filesystem::path& program,
                  const std::vector<std::string>& arguments) {
  int outPipe[2], errPipe[2];
  ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // The program starts with its standard input, output and error alone, so that any other
  // descriptor it has is its own.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::vector<std::string> all = {program.string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ASSERT_EQ(posix_spawn(&process.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  process.reader = std::thread([&process, out = outPipe[0], err = errPipe[0]] {
    for (int fd : {out, err}) {
      char buffer[4096];
      for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        std::lock_guard<std::mutex> lock(process.mutex);
        (fd == out ? process.out : process.err).append(buffer, static_cast<size_t>(got));
      }
      close(fd);
      std::lock_guard<std::mutex> lock(process.mutex);
      if (fd == out) process.outClosed = true;
    }
  });
}

}  // namespace tovrel

#endif  // TOVREL_TESTS_SUPPORT_SPAWNED_PROCESS_H_
