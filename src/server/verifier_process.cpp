#include "server/verifier_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "server/util.h"

namespace {
constexpr size_t MaxOutput = 4u << 20;

void Limit(int resource, rlim_t value) {
  const rlimit r{value, value};
  setrlimit(resource, &r);
}
} // namespace

TVerifierOutcome RunVerifier(const std::string& program, const std::vector<std::string>& args,
                             const TVerifierLimits& limits) {
  TVerifierOutcome out;
  // Everything the child needs is made before fork: after it, in a process with threads, only calls
  // that are safe there.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  char env0[] = "LC_ALL=C";
  char* envp[] = {env0, nullptr};
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return out;
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return out;
  }
  if (pid == 0) {
    setpgid(0, 0);
    Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.CpuSeconds));
    if (limits.MemoryMb > 0) Limit(RLIMIT_AS, static_cast<rlim_t>(limits.MemoryMb) << 20);
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_FSIZE, 0);
    dup2(pipeFds[1], 1);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 2);
    }
    execve(program.c_str(), argv.data(), envp);
    _exit(127);
  }
  close(pipeFds[1]);
  // Its own process group (set in the child, and here against the race), so a kill takes whatever it started.
  setpgid(pid, pid);
  const int64_t deadline = SteadyMs() + limits.WallMs;
  char buf[65536];
  for (;;) {
    const int64_t left = deadline - SteadyMs();
    if (left <= 0) {
      out.TimedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.Output.size() < MaxOutput) out.Output.append(buf, std::min(static_cast<size_t>(n), MaxOutput - out.Output.size()));
  }
  close(pipeFds[0]);
  int status = 0;
  // The output closed; the process ends at once or is made to within the wall time left.
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) return out;
    if (SteadyMs() > deadline) {
      out.TimedOut = true;
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(1000);
  }
  if (WIFEXITED(status)) {
    out.Finished = !out.TimedOut;
    out.Status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    out.Signal = WTERMSIG(status);
  }
  return out;
}
