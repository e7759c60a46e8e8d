// Case-insensitive path resolution, folder listing and atomic file replacement on POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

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
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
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
    std::string full = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + e->d_name;
    struct stat st {};
    bool isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  const std::string resolved = ResolvePath(path);
  struct stat st {};
  if (::stat(resolved.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a folder, not a file";
    return false;
  }
  errno = 0;
  std::ifstream f(resolved, std::ios::binary);
  if (!f) {
    error = errno ? std::strerror(errno) : "it cannot be opened";
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  if (f.bad()) {
    error = "reading it failed";
    return false;
  }
  out = ss.str();
  return true;
}

bool PathTaken(const std::string& path) {
  struct stat st {};
  return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string& error) {
  std::string target = ResolvePath(path);
  std::string tmp = target + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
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
