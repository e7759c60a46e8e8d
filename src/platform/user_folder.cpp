// Choosing the folder of the configuration and score files.
#include "platform/user_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

bool FolderWritable(const std::string& folder) {
  const std::string probe = folder + ".glintfall-write-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string ChooseUserFolder(const std::string& appFolder, bool appWritable, const std::string& userDataFolder,
                             const std::string& configName) {
  if (appWritable || userDataFolder.empty()) return appFolder;
  const std::string seed = appFolder + configName;
  const std::string target = userDataFolder + configName;
  std::string text, error;
  if (!FileExists(target) && FileExists(seed) && ReadWholeFile(seed, text)) WriteFileAtomic(target, text, error);
  return userDataFolder;
}
