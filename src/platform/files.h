// File lookup under the program folder (case-insensitive, as the game's data has always been named
// loosely) and atomic replacement of files.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// Resolves every component of a '/'-separated path case-insensitively when the exact name is missing
// ('\' is part of a name like any other character). Components that exist nowhere are kept as given.
std::string ResolvePath(const std::string& path);

bool FileExists(const std::string& path);   // a regular file (after ResolvePath)
bool FolderExists(const std::string& path); // a folder (after ResolvePath)

struct TFolderEntry {
  std::string Name;
  bool IsFolder = false;
};
// Entries of a folder whose names match a wild-card pattern ('*' and '?', case-insensitive), in the
// order the system lists them (not sorted). "." and ".." are never returned.
std::vector<TFolderEntry> ListFolder(const std::string& folder, const std::string& pattern);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);
// The same, and error says why when it fails. Only a regular file is read, and it is opened without
// blocking (a pipe or a device in its place is refused, never waited on).
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);
// The same for a file of at most maxBytes: a larger one is refused without being held in memory.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes);
// Something (a file, a folder, anything) is at path (after ResolvePath).
bool PathTaken(const std::string& path);

// Writes data to a temporary file of a fresh name beside path (made exclusively, so never through a link),
// flushes it and renames it over path, so a crash or a full disk never leaves a half-written file. On
// failure the old file is untouched and error says why.
// The file gets mode (0644 unless told; 0600 keeps a secret from other users from its first byte on).
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string& error, unsigned mode = 0644);

// The folder that holds Skins/, Sounds/ and Music/ for a program in programFolder (ending with '/'):
// programFolder + relative when the build placed the data apart from the program (a distribution's
// /usr/games and /usr/share/games/glintfall/) and that folder is there, otherwise programFolder itself
// (the relocatable install and the build tree keep the data beside the program). The result ends with '/'.
std::string DataFolderOf(const std::string& programFolder, const std::string& relative);

// When this program started (its code was loaded), by the system clock.
timespec ProgramStartTime();
// Removes from folder the temporary files WriteFileAtomic leaves when the program is killed between
// making one and renaming it: only regular files (never a link or a folder) named "<base>.tmp-" and six
// letters or digits, where base is one of bases or, for a base "*<end>", any name ending in <end>; and
// only those last written before "before" (a copy of the program saving now keeps its own). Returns the
// names removed.
std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& bases,
                                                   timespec before);
