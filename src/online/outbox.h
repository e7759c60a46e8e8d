// The outbox: ranked games waiting to reach the server, one file each in outbox/ of the user folder.
// A game's replay is written there, whole and atomically, before anything is sent, and leaves only when
// the server has taken it, so neither a crash nor a server that is down loses a run.
#pragma once
#include <string>
#include <vector>

struct TOutboxEntry {
  std::string Path;    // the entry's file
  std::string Ticket;  // may be empty (a server that ranks runs without one)
  std::string Board;
  std::string Replay;  // the replay file's text, as the game wrote it
};

class TOutbox {
public:
  explicit TOutbox(std::string userFolder);  // the folder ends with '/'
  const std::string& Folder() const { return Dir; }

  // Writes one entry; false and error when it could not be written (nothing is left half-written).
  bool Add(const std::string& replay, const std::string& ticket, const std::string& board, std::string& path,
           std::string& error);
  // The entries' files, oldest first.
  std::vector<std::string> List() const;
  size_t Count() const { return List().size(); }
  // Reads one entry; false and error (naming the file) when it is not an outbox entry.
  static bool Read(const std::string& path, TOutboxEntry& entry, std::string& error);
  // Decodes an entry's text, or takes a plain replay as one without a ticket.
  static bool Decode(const std::string& text, TOutboxEntry& entry, std::string& error);
  // An entry the server refused for good moves to outbox/refused/, kept for the player to look at.
  bool Refuse(const std::string& path, std::string& error);
  bool Remove(const std::string& path, std::string& error);

  static constexpr const char* Suffix = ".gfrun";
  static constexpr const char* Magic = "glintfall-outbox 1";

private:
  std::string Dir;
};
