// Case-insensitive path resolution, folder listing and atomic file replacement on POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <time.h>

namespace {

bool PathExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// Finds an entry of folder whose name equals name without regard to case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

bool WildMatch(const char* pat, const char* s) {
  for (; *pat; ++pat, ++s) {
    if (*pat == '*') {
      while (pat[1] == '*') ++pat;
      if (!pat[1]) return true;
      for (const char* t = s; *t; ++t)
        if (WildMatch(pat + 1, t)) return true;
      return false;
    }
    if (!*s) return false;
    if (*pat != '?' && std::tolower(static_cast<unsigned char>(*pat)) != std::tolower(static_cast<unsigned char>(*s)))
      return false;
  }
  return *s == 0;
}

} // namespace

std::string ResolvePath(const std::string& path) {
  // A backslash is an ordinary character of a name here, never a separator: turning it into one would
  // open another file than the one named.
  const std::string& p = path;
  if (p.empty() || PathExists(p)) return p;
  std::string out;
  size_t pos = 0;
  if (p[0] == '/') {
    out = "/";
    pos = 1;
  }
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string part = p.substr(pos, next - pos);
    if (!part.empty()) {
      std::string folder = out.empty() ? std::string(".") : out;
      std::string candidate = out + part;
      if (!PathExists(candidate)) {
        std::string found;
        if (FindNoCase(folder, part, found)) candidate = out + found;
      }
      out = candidate;
      if (next < p.size()) out += '/';
    } else if (next < p.size() && !out.empty() && out.back() != '/') {
      out += '/';
    }
    pos = next + 1;
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<TFolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<TFolderEntry> out;
  std::string dir = ResolvePath(folder);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    if (!WildMatch(pattern.c_str(), e->d_name)) continue;
    // The entry's own type where the folder's file system gives it; a link (which counts as what it
    // points to) or an unknown type is looked at.
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      std::string full = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + e->d_name;
      struct stat st {};
      isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back({e->d_name, isDir});
  }
  ::closedir(d);
  return out;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::string error;
  return ReadWholeFile(path, out, error);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
  return ReadWholeFile(path, out, error, SIZE_MAX);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
  const std::string resolved = ResolvePath(path);
  // Without blocking: a pipe put in a file's place would otherwise hold the program in open() until
  // someone writes to it.
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    error = folder ? "it is a folder, not a file" : "it is not a regular file (a device, a pipe or a socket)";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = "it is larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return false;
  }
  // Read to the end in one buffer: the size is only a hint (the file may grow while it is read), and the
  // limit holds whatever it grows to.
  std::string text;
  text.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (text.size() > maxBytes) break;
      text.resize(std::min(maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1, text.size() * 2 + 4096));
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("reading it failed: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    error = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  text.resize(got);
  out = std::move(text);
  return true;
}

bool PathTaken(const std::string& path) {
  struct stat st {};
  return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string& error, unsigned mode) {
  std::string target = ResolvePath(path);
  // A fresh name made exclusively: a file or link planted at a fixed temporary name is never written
  // through, and two copies of the program writing at once never share one.
  std::string tmp = target + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkostemp makes the file for its owner alone; the files were always readable by others.
  ::fchmod(fd, static_cast<mode_t>(mode));
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  bool synced = ::fsync(fd) == 0;
  if (!synced) error = std::strerror(errno);
  if (::close(fd) != 0 && synced) {
    synced = false;
    error = std::strerror(errno);
  }
  if (!synced) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::string DataFolderOf(const std::string& programFolder, const std::string& relative) {
  std::string base = programFolder.empty() ? std::string("./") : programFolder;
  if (base.back() != '/') base += '/';
  if (relative.empty()) return base;
  std::string apart =
      std::filesystem::path(relative[0] == '/' ? relative : base + relative).lexically_normal().string();
  if (apart.back() != '/') apart += '/';
  return FolderExists(apart) ? apart : base;
}

namespace {
timespec Now() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}
// Taken as the program is loaded, before anything of it runs.
const timespec LoadedAt = Now();

// "<base>.tmp-" and the six letters or digits mkostemp puts in place of its X's.
bool TemporaryNameOf(const std::string& name, const std::vector<std::string>& bases) {
  constexpr std::string_view mark = ".tmp-";
  constexpr size_t unique = 6;
  if (name.size() < mark.size() + unique + 1) return false;
  const size_t at = name.size() - unique - mark.size();
  if (std::string_view(name).substr(at, mark.size()) != mark) return false;
  for (size_t i = name.size() - unique; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  const std::string_view base = std::string_view(name).substr(0, at);
  for (const std::string& b : bases) {
    if (b.starts_with('*') ? base.size() > b.size() - 1 && base.ends_with(std::string_view(b).substr(1)) : base == b)
      return true;
  }
  return false;
}

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}
} // namespace

timespec ProgramStartTime() { return LoadedAt; }

std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& bases,
                                                   timespec before) {
  std::vector<std::string> removed;
  const std::string dir = folder.empty() ? "." : folder;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return removed;
  const int dirFd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!TemporaryNameOf(name, bases)) continue;
    struct stat st {};
    // Looked at and removed relative to the open folder, the link itself and never what it points to.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!Earlier(st.st_mtim, before)) continue;
    if (::unlinkat(dirFd, name.c_str(), 0) == 0) removed.push_back(name);
  }
  ::closedir(d);
  return removed;
}
