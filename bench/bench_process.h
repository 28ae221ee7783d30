#pragma once
// A program run to its end as a child process, with what the kernel counted for it alone: its CPU
// time (user and system) and its peak resident memory, so that the figures do not depend on how
// busy the machine is.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

struct ProcessCost {
  double cpuSeconds = -1;  // -1: it could not be run or did not exit with 0
  double peakMiB = 0;
};

// Runs argv[0] with those arguments, its standard output into `output`.
inline ProcessCost RunMeasured(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, STDOUT_FILENO);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ProcessCost cost;
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return cost;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
  return cost;
}
