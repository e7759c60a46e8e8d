// glintfall-scores: the shared score tables, ranking only the runs it replayed itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "server/service.h"

namespace {

// Returns the code it is given, so a caller can print the text and leave main in one statement:
// help that was asked for goes to stdout with 0, a mistake on the command line to stderr with 2.
int Usage(FILE* to, int code) {
  std::fputs(
      "Usage: glintfall-scores [OPTIONS]                 serve the score tables\n"
      "       glintfall-scores --db DB remove run R       remove a run\n"
      "       glintfall-scores --db DB remove player NAME remove a player with all their runs\n"
      "Options:\n"
      "  --db sqlite:PATH        the database (default sqlite:glintfall-scores.db; migrated at start)\n"
      "  --listen HOST:PORT      where to answer (default 127.0.0.1:8080; port 0 picks a free one)\n"
      "  --secret-file PATH      the key of the daily seeds, made (mode 0600) when missing\n"
      "                          (default: the SQLite file's path with .secret)\n"
      "  --verifier PATH         glintfall-verify (default: beside this program, then the installed one)\n"
      "  --open                  also rank runs without a ticket, on their own seed and options\n"
      "  --workers N             verifications at once (default 2; 0 takes runs for other servers to verify)\n"
      "  --threads N             connections served at once (default 64)\n"
      "  --ticket-expiry S       a ticket not started this long after its issue expires (default 60)\n"
      "  --max-replay-bytes N    the largest replay taken (default 8388608)\n"
      "  --max-queue N           runs waiting at most before 503 (default 1000)\n"
      "  --runs-per-minute N     per player (default 30); --address-runs-per-minute N (default 240)\n"
      "  --verify-cpu S --verify-memory MB --verify-wall S   a verifier's bounds (10, 512, 20)\n"
      "  --tls-cert FILE --tls-key FILE                     answer HTTPS\n",
      to);
  return code;
}

// Follows the kernel's link to the running binary, so the answer depends neither on the working
// directory nor on how the program was called. An unreadable link gives an empty string instead of
// an exception, because the error_code overload is used.
std::string SelfFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

// Tries the places from nearest to farthest and returns the first that may be executed; the two
// later ones exist only when the build defines their macros. An empty result means none was found,
// which main reports.
std::string FindVerifier() {
  const std::string beside = SelfFolder() + "/glintfall-verify";
  if (access(beside.c_str(), X_OK) == 0) return beside;
#ifdef GLINTFALL_VERIFIER_FROM_BIN
  // The macro has to be a string literal, since the compiler joins it with its neighbours into one
  // path that starts at this program's folder.
  const std::string relative = SelfFolder() + "/" GLINTFALL_VERIFIER_FROM_BIN "/glintfall-verify";
  if (access(relative.c_str(), X_OK) == 0) return relative;
#endif
#ifdef GLINTFALL_LIBEXECDIR
  const std::string installed = std::string(GLINTFALL_LIBEXECDIR) + "/glintfall/glintfall-verify";
  if (access(installed.c_str(), X_OK) == 0) return installed;
#endif
  return "";
}

// The key is never printed; a file others can read is refused rather than used.
bool LoadSecret(const std::string& path, std::string& secret) {
  // O_EXCL lets this open succeed only when the file does not exist yet, so an existing key is
  // never overwritten. Any failure here falls through to the reading part, which either finds the
  // existing file or reports why it cannot.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string made = RandomHex(32) + "\n";
    // The whole text must be written and flushed to the disk before the key counts as made; a key
    // lost in a crash after use would be replaced by a different one at the next start.
    const bool ok = write(fd, made.data(), made.size()) == static_cast<ssize_t>(made.size()) && fsync(fd) == 0;
    close(fd);
    if (!ok) {
      std::fprintf(stderr, "glintfall-scores: cannot write the secret file \"%s\"\n", path.c_str());
      return false;
    }
    std::fprintf(stderr, "glintfall-scores: made a new secret in \"%s\" (mode 0600)\n", path.c_str());
  }
  struct stat st {};
  // A new file is read back through the same checks as an old one. The checks use fstat on the
  // open descriptor, so they apply to the very file that is read, and O_NOFOLLOW makes the open
  // fail when the last part of the path is a symbolic link.
  const int rfd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (rfd < 0 || fstat(rfd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (rfd >= 0) close(rfd);
    std::fprintf(stderr, "glintfall-scores: cannot read the secret file \"%s\": %s\n", path.c_str(),
                 rfd < 0 ? std::strerror(errno) : "not a regular file");
    return false;
  }
  // Any permission bit for group or others refuses the file: mode 0640 leaves 040 here, mode 0600
  // leaves 0.
  if (st.st_mode & 077) {
    close(rfd);
    std::fprintf(stderr, "glintfall-scores: the secret file \"%s\" can be read by others; chmod 600 it\n", path.c_str());
    return false;
  }
  char buf[512];
  const ssize_t n = read(rfd, buf, sizeof buf);
  close(rfd);
  // A failed read becomes an empty secret, which the length check below turns away.
  secret.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' ')) secret.pop_back();
  // Counted after the line end and trailing blanks are gone, so padding does not help a short key
  // over the limit.
  if (secret.size() < 16) {
    std::fprintf(stderr, "glintfall-scores: the secret file \"%s\" holds fewer than 16 characters\n", path.c_str());
    return false;
  }
  return true;
}

// Splits at the last colon, so an IPv6 address in brackets works: "[::1]:8080" gives host "::1"
// and port 8080. host and port may already be changed when the result is false, so the caller must
// not use them then.
bool ParseListen(const std::string& text, std::string& host, int& port) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string p = text.substr(colon + 1);
  // At most five digits reach stoi, which therefore cannot overflow; 99999 still gets through here
  // and fails the 65535 check.
  if (host.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(p);
  return port <= 65535;
}

// Accepts digits only, without sign or blanks. The limit of 12 digits keeps stoll from throwing,
// and it also caps every number at 999999999999 whatever hi says. out is set even when the range
// check fails.
bool Number(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(text);
  return out >= lo && out <= hi;
}

} // namespace

// Reads the options, then either carries out one removal or checks the setup and serves until
// stopped. Exit codes: 0 for success, 1 when something fails while running, 2 for a wrong command
// line.
int main(int argc, char** argv) {
  TServerConfig c;
#ifdef GLINTFALL_SANITIZED
  // A sanitizer's shadow memory is terabytes of address space: no address-space bound fits it.
  c.Limits.MemoryMb = 0;
#endif
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not see
    // it as an option. False when the option was the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // Prints its own message with the allowed range, which is why its callers return 2 without
    // showing the usage text.
    auto number = [&](int64_t lo, int64_t hi, int64_t& out) {
      std::string v;
      if (value(v) && Number(v, lo, hi, out)) return true;
      std::fprintf(stderr, "glintfall-scores: %s takes a number from %lld to %lld\n", a.c_str(),
                   static_cast<long long>(lo), static_cast<long long>(hi));
      return false;
    };
    int64_t n = 0;
    std::string v;
    if (a == "-h" || a == "--help") return Usage(stdout, 0);
    if (a == "--db") {
      if (!value(c.Db)) return Usage(stderr, 2);
    } else if (a == "--listen") {
      if (!value(v) || !ParseListen(v, c.Host, c.Port)) {
        std::fprintf(stderr, "glintfall-scores: --listen takes HOST:PORT\n");
        return 2;
      }
    } else if (a == "--secret-file") {
      if (!value(c.SecretFile)) return Usage(stderr, 2);
    } else if (a == "--verifier") {
      if (!value(c.Verifier)) return Usage(stderr, 2);
    } else if (a == "--tls-cert") {
      if (!value(c.TlsCert)) return Usage(stderr, 2);
    } else if (a == "--tls-key") {
      if (!value(c.TlsKey)) return Usage(stderr, 2);
    } else if (a == "--open") {
      c.Open = true;
    } else if (a == "--workers") {
      if (!number(0, 64, n)) return 2;
      c.Workers = static_cast<int>(n);
    } else if (a == "--max-replay-bytes") {
      // The upper bound is 64 MiB, 67108864 bytes.
      if (!number(1024, int64_t{64} << 20, n)) return 2;
      c.MaxReplayBytes = static_cast<size_t>(n);
    } else if (a == "--max-queue") {
      if (!number(1, 10000000, n)) return 2;
      c.MaxQueue = n;
    } else if (a == "--runs-per-minute") {
      if (!number(1, 1000000, n)) return 2;
      c.RunsPerMinute = static_cast<double>(n);
    } else if (a == "--address-runs-per-minute") {
      if (!number(1, 10000000, n)) return 2;
      c.RunsPerMinuteAddress = static_cast<double>(n);
    } else if (a == "--players-per-minute") {
      if (!number(1, 1000000, n)) return 2;
      c.PlayersPerMinuteAddress = static_cast<double>(n);
    } else if (a == "--threads") {
      if (!number(2, 4096, n)) return 2;
      c.Threads = static_cast<size_t>(n);
    } else if (a == "--ticket-expiry") {
      if (!number(1, 86400, n)) return 2;
      // Given in seconds and kept in milliseconds: 60 becomes 60000.
      c.TicketExpiryMs = n * 1000;
    } else if (a == "--verify-cpu") {
      if (!number(1, 3600, n)) return 2;
      c.Limits.CpuSeconds = static_cast<int>(n);
    } else if (a == "--verify-memory") {
      if (!number(0, 1 << 20, n)) return 2;
      c.Limits.MemoryMb = n;
    } else if (a == "--verify-wall") {
      if (!number(1, 3600, n)) return 2;
      c.Limits.WallMs = static_cast<int>(n * 1000);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "glintfall-scores: unknown option \"%s\"\n", a.c_str());
      return Usage(stderr, 2);
    } else {
      // Words without a leading dash are collected wherever they stand, so options may come before
      // or after "remove run 12".
      rest.push_back(a);
    }
  }
  // Must follow the loop, so that a --verify-wall from the command line counts: 20 seconds give
  // 20000 + 30000 = 50000. The lease thus outlasts the verifier's wall-clock bound by 30 seconds.
  c.LeaseMs = c.Limits.WallMs + 30000;

  // Opened and migrated ahead of the removal commands too, since they work on the same tables as
  // the server.
  std::unique_ptr<IStore> store;
  try {
    store = OpenStore(c.Db);
    store->Migrate();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glintfall-scores: %s\n", e.what());
    return 1;
  }

  // A removal ends the program here, before the verifier, TLS and secret are looked at, so it
  // needs none of them and makes no secret file.
  if (!rest.empty()) {
    if (rest.size() == 3 && rest[0] == "remove" && rest[1] == "run") {
      int64_t id = 0;
      if (!Number(rest[2], 1, INT64_MAX / 2, id)) {
        std::fprintf(stderr, "glintfall-scores: \"%s\" is not a run number\n", rest[2].c_str());
        return 2;
      }
      if (!store->RemoveRun(id)) {
        std::fprintf(stderr, "glintfall-scores: there is no run %lld\n", static_cast<long long>(id));
        return 1;
      }
      std::printf("removed run %lld\n", static_cast<long long>(id));
      return 0;
    }
    if (rest.size() == 3 && rest[0] == "remove" && rest[1] == "player") {
      if (!store->RemovePlayer(rest[2])) {
        std::fprintf(stderr, "glintfall-scores: there is no player \"%s\"\n", rest[2].c_str());
        return 1;
      }
      std::printf("removed player %s and their runs\n", rest[2].c_str());
      return 0;
    }
    return Usage(stderr, 2);
  }

  if (c.Verifier.empty()) c.Verifier = FindVerifier();
  // Checks a path from --verifier as well as one that was found. The message names the path only
  // when there is one.
  if (c.Verifier.empty() || access(c.Verifier.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "glintfall-scores: glintfall-verify not found%s%s; give it with --verifier PATH\n",
                 c.Verifier.empty() ? "" : " at ", c.Verifier.c_str());
    return 1;
  }
  // True when exactly one of the two was given; both or neither pass.
  if (c.TlsCert.empty() != c.TlsKey.empty()) {
    std::fprintf(stderr, "glintfall-scores: --tls-cert and --tls-key go together\n");
    return 2;
  }
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
  if (!c.TlsCert.empty()) {
    std::fprintf(stderr, "glintfall-scores: built without TLS; put it behind a reverse proxy\n");
    return 2;
  }
#endif
  if (c.SecretFile.empty()) {
    // Without its prefix, "sqlite:glintfall-scores.db" puts the key in
    // "glintfall-scores.db.secret", next to the database.
    const std::string db = c.Db.starts_with("sqlite:") ? c.Db.substr(7) : c.Db;
    if (c.Db.find("://") != std::string::npos) {
      std::fprintf(stderr, "glintfall-scores: a shared database needs --secret-file (the same file on every server)\n");
      return 2;
    }
    c.SecretFile = db + ".secret";
  }
  std::string secret;
  // Comes after all checks of the options, so a start refused for a wrong one leaves no new key
  // behind.
  if (!LoadSecret(c.SecretFile, secret)) return 1;

  // SIGINT and SIGTERM end the server in order; a client gone mid-answer is no signal to die of.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Must happen before the server and the waiter exist: new threads inherit this mask. A thread
  // with the signals unblocked could receive one and end the process at once, instead of leaving
  // it to sigwait.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    // The server takes over the store; the local pointer is empty from here on.
    TScoreServer server(c, std::move(store), secret);
    // Uses server and stop by reference, so it has to be joined before either goes out of scope.
    std::thread waiter([&] {
      int sig = 0;
      // Sleeps until one of the two blocked signals is pending, then takes it. As this is an
      // ordinary thread and not a signal handler, it may call Stop like any other code.
      sigwait(&stop, &sig);
      if (sig != 0) server.Stop();
    });
    const bool ok = server.Run();
    // Wakes the waiter when the server ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // Only after the wake-up above, or this would wait for a signal that might never come. When
    // Run ended by itself, the waiter still calls Stop once more, after Run has returned.
    waiter.join();
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glintfall-scores: %s\n", e.what());
    return 1;
  }
}
