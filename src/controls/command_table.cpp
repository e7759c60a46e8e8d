// The one-key-one-command rule, the characters one-shot commands type, and the configuration sections.
#include "controls/command_table.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ini_file.h"

namespace {

constexpr const char* ControlsSection = "Controls";
constexpr const char* VolumeSection = "Volume";

// The pad's four directions always steer the piece (with the stick), so no command may take them.
constexpr TButtonCode FirstPadButton = 11, LastPadButton = 14;

constexpr TKeyCode VkF1 = 0x70, VkF10 = 0x79;

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool ValidButton(TButtonCode b) { return b >= 0 && b < ButtonCount && (b < FirstPadButton || b > LastPadButton); }

// A command's value in the file: its keys by name, separated by commas; empty when it has none.
std::string KeysText(const TCommandBinding& binding) {
  std::string text;
  for (TKeyCode key : binding.Keys) {
    if (key == 0) continue;
    if (!text.empty()) text += ", ";
    text += KeyName(key);
  }
  return text;
}

// Keys from a value, or nullopt when any part of it is damaged: an unknown or reserved name, a key
// named twice, more keys than a command holds.
std::optional<TCommandBinding> ParseKeys(const std::string& value) {
  TCommandBinding binding;
  const std::string text = Trim(value);
  if (text.empty()) return binding;
  size_t count = 0, start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::optional<TKeyCode> key = KeyFromName(Trim(text.substr(start, comma - start)));
    if (!key || ReservedKey(*key) || count == binding.Keys.size()) return std::nullopt;
    if (std::find(binding.Keys.begin(), binding.Keys.end(), *key) != binding.Keys.end()) return std::nullopt;
    binding.Keys[count++] = *key;
    start = comma + 1;
  }
  return binding;
}

}  // namespace

bool ReservedKey(TKeyCode key) {
  return (key >= VkF1 && key <= VkF10) || key == 0x1B || key == 0x09 || key == 0x0D;
}

TBindCheck CheckKey(const TCommandTable& table, TCommand command, TKeyCode key) {
  TBindCheck check;
  check.Reserved = ReservedKey(key) || KeyName(key).empty();
  const std::optional<TCommand> owner = table.CommandForKey(key);
  if (owner && *owner != command) check.TakenBy = owner;
  return check;
}

TBindCheck CheckButton(const TCommandTable& table, TCommand command, TButtonCode button) {
  TBindCheck check;
  check.Reserved = !ValidButton(button);
  const std::optional<TCommand> owner = table.CommandForButton(button);
  if (owner && *owner != command) check.TakenBy = owner;
  return check;
}

TCommandTable ReadCommandTable(const TIniFile& ini) {
  const TCommandTable defaults = TCommandTable::Defaults();
  TCommandTable table;
  std::array<bool, CommandCount> keysRead{}, buttonRead{};
  // A value nobody wrote cannot be told from a damaged one by its text alone: ask with a default that
  // no valid value can be.
  const std::string missing = "\x01";
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    const std::string keys = ini.ReadString(ControlsSection, CommandFileKey(c), missing);
    if (keys != missing)
      if (std::optional<TCommandBinding> parsed = ParseKeys(keys)) {
        table.Binding(c).Keys = parsed->Keys;
        keysRead[i] = true;
      }
    const std::string button = Trim(ini.ReadString(ControlsSection, CommandFileKey(c) + "Button", missing));
    if (button.empty()) {
      buttonRead[i] = true;  // written without a button
    } else if (button != missing) {
      const std::optional<TButtonCode> b = ButtonFromName(button);
      if (b && ValidButton(*b)) {
        table.Binding(c).Button = *b;
        buttonRead[i] = true;
      }
    }
  }
  // Two commands claiming one key is damage too: the later one in the list loses it and falls back.
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    for (TKeyCode key : table.Binding(c).Keys)
      if (keysRead[i] && key != 0 && table.CommandForKey(key) != c) keysRead[i] = false;
    const TButtonCode b = table.Binding(c).Button;
    if (buttonRead[i] && b != NoButton && table.CommandForButton(b) != c) buttonRead[i] = false;
    if (!keysRead[i]) table.Binding(c).Keys = {};
    if (!buttonRead[i]) table.Binding(c).Button = NoButton;
  }
  // Defaults go only where nobody else holds them.
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    if (!keysRead[i]) {
      size_t slot = 0;
      for (TKeyCode key : defaults.Binding(c).Keys)
        if (key != 0 && !table.CommandForKey(key)) table.Binding(c).Keys[slot++] = key;
    }
    if (!buttonRead[i]) {
      const TButtonCode b = defaults.Binding(c).Button;
      if (b != NoButton && !table.CommandForButton(b)) table.Binding(c).Button = b;
    }
  }
  return table;
}

TVolume ReadVolume(const TIniFile& ini) {
  auto read = [&ini](const char* key) {
    const int32_t v = ini.ReadInteger(VolumeSection, key, 100);
    return v >= 0 && v <= 100 ? static_cast<int>(v) : 100;
  };
  return TVolume{read("Effects"), read("Music")};
}

bool WriteControls(TIniFile& ini, const TCommandTable& table, const TVolume& volume, std::string& error) {
  ini.BeginUpdate();
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    ini.WriteString(ControlsSection, CommandFileKey(c), KeysText(table.Binding(c)));
    ini.WriteString(ControlsSection, CommandFileKey(c) + "Button", ButtonName(table.Binding(c).Button));
  }
  ini.WriteInteger(VolumeSection, "Effects", volume.Effects);
  ini.WriteInteger(VolumeSection, "Music", volume.Music);
  if (ini.EndUpdate()) return true;
  error = ini.LastError();
  return false;
}


char CommandChar(TCommand c) {
  switch (c) {
    case TCommand::SpendSave: return ' ';
    case TCommand::Pause: return 'p';
    case TCommand::Sound: return 's';
    case TCommand::Music: return 'm';
    case TCommand::FrameRate: return 'f';
    default: return 0;
  }
}

std::optional<TCommand> CommandFromChar(char typed) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(typed)));
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    if (CommandChar(c) != 0 && CommandChar(c) == lower) return c;
  }
  return std::nullopt;
}
