// Outbox entries: a short head of our own ("ticket K", "board B") and the replay after a blank line.
#include "online/outbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "platform/files.h"

namespace {

// Keeps finished runs as files in a folder that serves as a queue, where the order of the names is
// the order of age. Add writes an entry, List finds it, and Read passes its text through Decode to
// get the fields back; Remove or Refuse then takes it out of the queue. The folder is the whole
// state, with no index in memory, so entries outlive the program. Folders are made when first
// needed, open to their owner alone, and one that exists already counts as success.
bool MakeFolder(const std::string& dir, std::string& error) {
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = "cannot make the folder \"" + dir + "\": " + std::strerror(errno);
  return false;
}

// Empty passes, because a run may have no ticket. Blanks and line breaks do not, which keeps a
// value on its own line of the head; capitals are refused too.
bool Token(const std::string& s) {
  return s.size() <= 64 && s.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

}  // namespace

TOutbox::TOutbox(std::string userFolder) : Dir(std::move(userFolder) + "outbox/") {}

bool TOutbox::Add(const std::string& replay, const std::string& ticket, const std::string& board, std::string& path,
                  std::string& error) {
  // Checked before the disk is touched, and by the same rule Decode applies when reading back.
  if (!Token(ticket) || !Token(board)) {
    error = "a ticket or board name of other characters than letters and digits";
    return false;
  }
  if (!MakeFolder(Dir, error)) return false;
  // The time first, so the names sort oldest first; then this program's own count, so two games of one
  // millisecond keep their order; a random tail keeps two copies of the program apart.
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  char name[64];
  // Zero padding gives the parts a fixed width, so sorting as text equals sorting by number. A
  // name looks like "1234567890123-00019f3c2a10": 13 digits of milliseconds, 4 hex digits of the
  // count, which starts again after ffff, and 8 random ones.
  std::snprintf(name, sizeof name, "%013lld-%04x%08x", static_cast<long long>(ms), counter++ & 0xffff, device());
  path = Dir + name + Suffix;
  // The blank line ends the head; the replay follows it unchanged.
  const std::string text = std::string(Magic) + "\nticket " + ticket + "\nboard " + board + "\n\n" + replay;
  if (WriteFileAtomic(path, text, error, 0600)) return true;
  error = "cannot write \"" + path + "\": " + error;
  return false;
}

std::vector<std::string> TOutbox::List() const {
  std::vector<std::string> names;
  for (const TFolderEntry& e : ListFolder(Dir, std::string("*") + Suffix))
    if (!e.IsFolder) names.push_back(e.Name);
  // Sorted as bare names; the shared folder prefix is added afterwards.
  std::sort(names.begin(), names.end());
  for (std::string& n : names) n = Dir + n;
  return names;
}

bool TOutbox::Decode(const std::string& text, TOutboxEntry& entry, std::string& error) {
  // Cleared first, so an entry object used twice cannot carry over the ticket of the earlier file.
  entry.Ticket.clear();
  entry.Board.clear();
  // Without the magic line the whole text is taken as the replay, whatever it holds; only an empty
  // file fails.
  if (!text.starts_with(std::string(Magic) + "\n")) {
    entry.Replay = text;
    if (!text.empty()) return true;
    error = "the file is empty";
    return false;
  }
  size_t at = std::strlen(Magic) + 1;
  for (;;) {
    const size_t end = text.find('\n', at);
    // A head line with no line break means the file was cut off before the blank line.
    if (end == std::string::npos) {
      error = "the head of the outbox entry has no end";
      return false;
    }
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) break;
    if (line.starts_with("ticket ")) entry.Ticket = line.substr(7);
    else if (line.starts_with("board ")) entry.Board = line.substr(6);
    if (!Token(entry.Ticket) || !Token(entry.Board)) {
      error = "the outbox entry's ticket or board is not letters and digits";
      return false;
    }
  }
  // Later blank lines belong to the replay, since only the first one ends the head.
  entry.Replay = text.substr(at);
  if (entry.Replay.empty()) {
    error = "the outbox entry holds no replay";
    return false;
  }
  return true;
}

bool TOutbox::Read(const std::string& path, TOutboxEntry& entry, std::string& error) {
  std::string text;
  // The server takes at most 8 MiB; a bigger file is no replay of ours.
  if (!ReadWholeFile(path, text, error, 16u << 20) || !Decode(text, entry, error)) {
    error = "\"" + path + "\": " + error;
    return false;
  }
  entry.Path = path;
  return true;
}

bool TOutbox::Refuse(const std::string& path, std::string& error) {
  const std::string dir = Dir + "refused/";
  if (!MakeFolder(dir, error)) return false;
  // The file keeps its name. For a path without '/', rfind gives npos, and npos + 1 is 0, so the
  // whole path is the name.
  const std::string target = dir + path.substr(path.rfind('/') + 1);
  if (::rename(path.c_str(), target.c_str()) == 0) return true;
  error = "cannot move \"" + path + "\" to \"" + dir + "\": " + std::strerror(errno);
  return false;
}

bool TOutbox::Remove(const std::string& path, std::string& error) {
  // A file that is already gone counts as removed, for instance when --submit-replay and the
  // running game both finish the same entry.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = "cannot remove \"" + path + "\": " + std::strerror(errno);
  return false;
}
