/*
 * Runs a child with posix_spawn and reads its output from a pipe. waitForChild stores the exit
 * status once it has reaped the child, and killChild and ChildCloser go by it: a reaped child must
 * be neither signalled nor waited for again, as the system may have given its number to another
 * process.
 */
#include "system/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "system/child_process_internal.h"

extern char** environ;

namespace tovrel {

struct Child {
  pid_t pid = -1;
  int output = -1;
  std::string buffered;
  std::optional<int> status;
};

void ChildCloser::operator()(Child* child) const {
  if (child->output >= 0) close(child->output);
  if (!child->status) {
    // Reaped by a thread of its own, so that no zombie is left.
    std::thread([pid = child->pid] { waitpid(pid, nullptr, 0); }).detach();
  }
  delete child;
}

Status startChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  ChildProcess& child) {
  int pipeEnds[2];
  // Close-on-exec keeps both ends from staying open in a started program; the copies that dup2
  // makes as 1 and 2 do not carry the flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return pathlessFault("cannot start " + program.string(), std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not change or go away until posix_spawn has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies. Were this end left open here, reading would never come to an end
  // when the child exits.
  close(pipeEnds[1]);
  if (error != 0) {
    close(pipeEnds[0]);
    return fault("cannot start", program.string(), std::strerror(error));
  }
  child.reset(new Child{pid, pipeEnds[0], {}, {}});
  return {};
}

int childId(const Child& child) { return child.pid; }

std::string& childBuffer(Child& child) { return child.buffered; }

size_t readChildOutput(Child& child, char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = read(child.output, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
}

std::optional<int> waitForChild(Child& child, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!child.status) {
    int status = 0;
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      // A child ended by a signal reports 128 plus the signal's number, as shells do: SIGKILL, 9,
      // gives 137.
      child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (done < 0 && errno != EINTR) {
      child.status = -1;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return child.status;
}

void killChild(Child& child) {
  if (!child.status) kill(child.pid, SIGKILL);
}

}  // namespace tovrel
