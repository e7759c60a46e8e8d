// The command table's defaults, names, the one-key-one-command rule and the configuration sections.
#include "controls/command_table.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ini_file.h"
#include "platform/interfaces.h"

namespace {

constexpr const char* ControlsSection = "Controls";
constexpr const char* VolumeSection = "Volume";

struct TCommandInfo {
  const char* Name;
  const char* FileKey;
};

constexpr std::array<TCommandInfo, CommandCount> Commands{{
    {"Slide left", "SlideLeft"},
    {"Slide right", "SlideRight"},
    {"Rotate", "Rotate"},
    {"Fast fall", "FastFall"},
    {"Spend a save", "SpendSave"},
    {"Pause", "Pause"},
    {"Sound", "Sound"},
    {"Music", "Music"},
    {"Frame rate", "FrameRate"},
}};

struct TKeyInfo {
  TKeyCode Code;
  const char* Name;
  const char* Short;  // at most five characters the bitmap fonts can draw
};

// Keys outside the letter, digit and function-key runs; the codes are the ones the SDL side maps to.
constexpr TKeyInfo NamedKeys[] = {
    {0x08, "Backspace", "BkSp"},    {0x09, "Tab", "Tab"},
    {0x0D, "Enter", "Enter"},       {0x10, "Shift", "Shift"},
    {0x11, "Ctrl", "Ctrl"},         {0x12, "Alt", "Alt"},
    {0x13, "Pause Break", "Break"}, {0x14, "Caps Lock", "Caps"},
    {0x1B, "Escape", "Esc"},        {0x20, "Space", "Space"},
    {0x21, "Page Up", "PgUp"},      {0x22, "Page Down", "PgDn"},
    {0x23, "End", "End"},           {0x24, "Home", "Home"},
    {0x25, "Left", "Left"},         {0x26, "Up", "Up"},
    {0x27, "Right", "Right"},       {0x28, "Down", "Down"},
    {0x2C, "Print Screen", "PrtSc"}, {0x2D, "Insert", "Ins"},
    {0x2E, "Delete", "Del"},        {0x5B, "Left Super", "LSupr"},
    {0x5C, "Right Super", "RSupr"}, {0x5D, "Menu", "Menu"},
    {0x60, "Keypad 0", "Kp0"},      {0x61, "Keypad 1", "Kp1"},
    {0x62, "Keypad 2", "Kp2"},      {0x63, "Keypad 3", "Kp3"},
    {0x64, "Keypad 4", "Kp4"},      {0x65, "Keypad 5", "Kp5"},
    {0x66, "Keypad 6", "Kp6"},      {0x67, "Keypad 7", "Kp7"},
    {0x68, "Keypad 8", "Kp8"},      {0x69, "Keypad 9", "Kp9"},
    {0x6A, "Keypad *", "KpMul"},    {0x6B, "Keypad +", "KpAdd"},
    {0x6D, "Keypad -", "KpSub"},    {0x6E, "Keypad .", "KpDot"},
    {0x6F, "Keypad /", "KpDiv"},    {0x90, "Num Lock", "NumLk"},
    {0x91, "Scroll Lock", "ScrLk"}, {0xBA, "Semicolon", "Semi"},
    {0xBB, "Equals", "Equal"},      {0xBC, "Comma", "Comma"},
    {0xBD, "Minus", "Minus"},       {0xBE, "Period", "Dot"},
    {0xBF, "Slash", "Slash"},       {0xC0, "Backquote", "Grave"},
    {0xDB, "Left Bracket", "LBrkt"}, {0xDC, "Backslash", "BkSl"},
    {0xDD, "Right Bracket", "RBrkt"}, {0xDE, "Quote", "Quote"},
};

constexpr std::array<const char*, ButtonCount> ButtonNames{
    "A",          "B",           "X",        "Y",          "Back",        "Guide",         "Start",
    "Left stick", "Right stick", "Left shoulder", "Right shoulder", "Pad up", "Pad down", "Pad left",
    "Pad right",  "Misc",        "Paddle 1", "Paddle 2",   "Paddle 3",    "Paddle 4",      "Touchpad"};
// The pad's four directions always steer the piece (with the stick), so no command may take them.
constexpr TButtonCode FirstPadButton = 11, LastPadButton = 14;

constexpr TKeyCode VkF1 = 0x70, VkF10 = 0x79, VkF24 = 0x87;

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

const TKeyInfo* FindNamed(TKeyCode key) {
  for (const TKeyInfo& k : NamedKeys)
    if (k.Code == key) return &k;
  return nullptr;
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

TCommandTable TCommandTable::Defaults() {
  TCommandTable t;
  t.Binding(TCommand::SlideLeft).Keys = {'H', 0x25, 0x64};
  t.Binding(TCommand::SlideRight).Keys = {'L', 0x27, 0x66};
  t.Binding(TCommand::Rotate).Keys = {'K', 0x26, 0x68};
  t.Binding(TCommand::FastFall).Keys = {'J', 0x28, 0x62};
  t.Binding(TCommand::SpendSave).Keys = {0x20, 0, 0};
  t.Binding(TCommand::Pause).Keys = {'P', 0, 0};
  t.Binding(TCommand::Sound).Keys = {'S', 0, 0};
  t.Binding(TCommand::Music).Keys = {'M', 0, 0};
  t.Binding(TCommand::FrameRate).Keys = {'F', 0, 0};
  t.Binding(TCommand::Rotate).Button = 0;     // A
  t.Binding(TCommand::SpendSave).Button = 1;  // B
  t.Binding(TCommand::Pause).Button = 6;      // Start
  return t;
}

bool TCommandTable::HasKey(TCommand c, TKeyCode key) const {
  const auto& keys = Binding(c).Keys;
  return key != 0 && std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool TCommandTable::HasButton(TCommand c, TButtonCode button) const {
  return button != NoButton && Binding(c).Button == button;
}

std::optional<TCommand> TCommandTable::CommandForKey(TKeyCode key) const {
  for (int i = 0; i < CommandCount; ++i)
    if (HasKey(static_cast<TCommand>(i), key)) return static_cast<TCommand>(i);
  return std::nullopt;
}

std::optional<TCommand> TCommandTable::CommandForButton(TButtonCode button) const {
  for (int i = 0; i < CommandCount; ++i)
    if (HasButton(static_cast<TCommand>(i), button)) return static_cast<TCommand>(i);
  return std::nullopt;
}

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

std::string CommandName(TCommand c) { return Commands[static_cast<size_t>(c)].Name; }
std::string CommandFileKey(TCommand c) { return Commands[static_cast<size_t>(c)].FileKey; }

std::string KeyName(TKeyCode key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= VkF1 && key <= VkF24) {
    // Appended rather than "F" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on a literal + string.
    std::string name = "F";
    name += std::to_string(key - VkF1 + 1);
    return name;
  }
  const TKeyInfo* named = FindNamed(key);
  return named ? named->Name : "";
}

std::string KeyShortName(TKeyCode key) {
  const TKeyInfo* named = FindNamed(key);
  return named ? named->Short : KeyName(key);
}

std::string ButtonName(TButtonCode button) {
  return button >= 0 && button < ButtonCount ? ButtonNames[static_cast<size_t>(button)] : "";
}

std::optional<TKeyCode> KeyFromName(const std::string& name) {
  if (name.size() == 1) {
    const int c = std::toupper(static_cast<unsigned char>(name[0]));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<TKeyCode>(c);
  }
  for (TKeyCode f = VkF1; f <= VkF24; ++f)
    if (SameText(name, KeyName(f))) return f;
  for (const TKeyInfo& k : NamedKeys)
    if (SameText(name, k.Name)) return k.Code;
  return std::nullopt;
}

std::optional<TButtonCode> ButtonFromName(const std::string& name) {
  for (TButtonCode b = 0; b < ButtonCount; ++b)
    if (SameText(name, ButtonNames[static_cast<size_t>(b)])) return b;
  return std::nullopt;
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

// Platforms and doubles without a table of their own keep today's keys.
void IInput::SetCommands(const TCommandTable&) {}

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
