// File lookup under the program folder (case-insensitive, as the game's data has always been named
// loosely) and atomic replacement of files.
#pragma once
#include <string>
#include <vector>

// Resolves every component of a path written with '/' or '\' case-insensitively when the exact name
// is missing. Returns the path with '/' separators; components that exist nowhere are kept as given.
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
// The same, and error says why when it fails.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);
// Something (a file, a folder, anything) is at path (after ResolvePath).
bool PathTaken(const std::string& path);

// Writes data to a temporary file beside path, flushes it and renames it over path, so a crash or a
// full disk never leaves a half-written file. On failure the old file is untouched and error says why.
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string& error);
