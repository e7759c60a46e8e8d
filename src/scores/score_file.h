// The score file: one line "difficulty,name,points,lines,colours" per entry, CRLF after every line,
// read at start-up and written after every name entry and when the player leaves.
#pragma once
#include <string>
#include <string_view>

#include "scores/high_scores.h"

// Appends the entries of text to list in file order. A line that is not five comma-separated fields
// with 32-bit decimal integers in fields 1, 3, 4 and 5 (a blank line too) is skipped, so a damaged file
// still gives every good entry.
void ParseScores(std::string_view text, TScoreList& list);

// Reads one line without its line break; false when it is malformed.
bool ParseScoreLine(std::string_view line, TScore& score);

// The file text of list in list order, every line ended by CRLF. The trailing extra row is left out.
std::string FormatScores(const TScoreList& list);

class TScoreFile {
public:
  explicit TScoreFile(std::string fileName) : FileName(std::move(fileName)) {}

  // Empties list and fills it from the file when it exists. A missing or unreadable file gives an
  // empty table; the result is always true.
  bool LoadScores(TScoreList& list) const;
  // The same; problem names the file and the cause when something is there that cannot be read (it
  // stays empty for a missing file), so the caller can keep such a file from being replaced.
  bool LoadScores(TScoreList& list, std::string& problem) const;

  // Drops the trailing extra row from list and writes the rest, replacing the file as a whole. Entries
  // the file holds that list does not (another copy of the program saved them) are kept: list's new
  // entries are ranked into the file's, under a lock, and list becomes the table written. A file there
  // that cannot be read is left alone (false). An empty list leaves the file as it is. On failure the old
  // file stays and error names the file and the cause.
  bool SaveScores(TScoreList& list, std::string& error) const;

  // Saving a table that started empty because the file could not be read: the entries still in the
  // file are read again and list's entries ranked into them, so neither is lost. While the file still
  // cannot be read it is left alone and error says so.
  bool MergeAndSaveScores(TScoreList& list, std::string& error) const;

  std::string FileName;

private:
  // The file's entries for a save; false (error says so) when something is there that cannot be read.
  bool ReadForSave(TScoreList& file, std::string& error) const;
  bool Write(const TScoreList& list, std::string& error) const;
};
