// INI ("profile") files read and written key by key: sections and keys match without regard to case, and
// a write changes only its own line, leaving comments, unknown keys and their order alone. The file is
// parsed once for a run of reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TIniFile {
public:
  explicit TIniFile(std::string fileName);
  const std::string& FileName() const { return Path; }

  // A missing file, section or key gives def. A value comes back without the blanks around it and
  // without one pair of enclosing quotes (" or '). Reading never creates the file.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // A decimal integer with an optional sign; anything else (empty, "12abc", "1.5", beyond 32 bits)
  // gives def.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;

  // Sets one key as "Key=Value": the key's first line in the file is rewritten, or a new line goes
  // after the last key of the section, or a new section goes at the end; the file is created when
  // missing. Outside an update the file is replaced at once (atomically). False means the file was
  // not changed; LastError() then names the file and the reason.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int32_t value);

  // Collects the writes that follow into one replacement of the file. EndUpdate writes all of them or,
  // when any write or the replacement fails, none (false, LastError()). Reads in between see the
  // collected values.
  void BeginUpdate();
  bool EndUpdate();

  const std::string& LastError() const { return Error; }
  // Empty while the file is missing or was read; otherwise what kept it from being read (it is not a
  // regular file, or it is larger than MaxIniBytes), naming the file. Reads then give their defaults.
  std::string ReadProblem() const;

  // No configuration file of the game comes near this; a larger one is damaged or something else.
  static constexpr size_t MaxIniBytes = 1u << 20;

private:
  std::string Path;
  std::optional<std::string> Pending; // the file's text with the collected writes, during an update
  bool PendingFailed = false;  // a collected write failed: EndUpdate writes nothing
  bool PendingChanged = false;
  std::string Error;

  // The file is read and parsed once for all the reads that follow, until a write changes it.
  struct TParsed;
  mutable std::shared_ptr<TParsed> Parsed;
  mutable std::string Problem;

  std::string CurrentText() const;
  const TParsed& Current() const;
  bool LoadForWrite(std::string& text);
  bool Fail(const std::string& reason);
};
