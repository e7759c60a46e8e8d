// Choosing the folder of the configuration and score files.
#include "platform/user_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

bool FolderWritable(const std::string& folder) {
  // The name is joined on directly, so folder must end with '/'. mkostemp replaces the X's in
  // place, which leaves probe holding the real name for unlink.
  std::string probe = folder + ".glintfall-write-probe-XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string UserDataFolderOf(const char* xdgDataHome, const char* home) {
  std::string base;
  if (xdgDataHome && xdgDataHome[0] == '/')
    base = xdgDataHome;
  else if (home && home[0] == '/')
    base = std::string(home) + "/.local/share";
  else
    return "";
  // base is never empty here, since both branches start it with '/'. "/data" and "/data/" both
  // lead to "/data/glintfall/Glintfall/".
  if (base.back() != '/') base += '/';
  return base + "glintfall/Glintfall/";
}

std::string MakeUserDataFolder() {
  const std::string folder = UserDataFolderOf(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) return "";
  // Starting at 1 skips the root, and the closing '/' brings in the last folder: "/a/b/" makes
  // "/a", then "/a/b".
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return "";
  }
  // EEXIST also comes back when a plain file holds the name, so the result still has to be checked
  // as a folder.
  return FolderExists(folder) ? folder : "";
}

std::string ChooseUserFolder(const std::string& appFolder, bool appWritable, const std::string& userDataFolder,
                             const std::string& configName) {
  if (appWritable || userDataFolder.empty()) return appFolder;
  const std::string seed = appFolder + configName;
  const std::string target = userDataFolder + configName;
  std::string text, error;
  // A target already there is never overwritten, so the player's own settings outlive later
  // starts.
  if (PathTaken(target) || !FileExists(seed) || !ReadWholeFile(seed, text)) return userDataFolder;
  if (WriteFileAtomic(target, text, error)) return userDataFolder;
  // Neither folder takes the file: its options are read where they are rather than lost.
  return appFolder;
}
