// The key and button vocabulary: the command table's lookups and today's keys, and the names of
// commands, keys and buttons that the dialog and the configuration file use.
#include "platform/key_bindings.h"

#include <algorithm>
#include <cctype>

namespace {

// Translates key, button and command codes into text and back, and answers which command a code
// drives. Command and button names are read by index and the named keys by a linear search, while
// letters, digits and function keys are computed instead of stored. KeyFromName and ButtonFromName
// go through the same names that KeyName and ButtonName give out, so a name made here leads back
// to its code. CommandForKey and CommandForButton build on HasKey and HasButton, which refuse the
// empty codes, so an unused slot matches nothing.
struct TCommandInfo {
  const char* Name;
  const char* FileKey;
};

// The rows follow the values of TCommand, because the name functions index by them:
// TCommand::Pause is 5 and reads row 5. A row left out would leave null pointers at the end, which
// must not become a std::string.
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

// KeyFromName knows only Name; Short is for display, so "PgUp" does not lead back to a code where
// "Page Up" does.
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

// The index is the button number: 0 is "A", 6 "Start", 20 "Touchpad".
constexpr std::array<const char*, ButtonCount> ButtonNames{
    "A",          "B",           "X",        "Y",          "Back",        "Guide",         "Start",
    "Left stick", "Right stick", "Left shoulder", "Right shoulder", "Pad up", "Pad down", "Pad left",
    "Pad right",  "Misc",        "Paddle 1", "Paddle 2",   "Paddle 3",    "Paddle 4",      "Touchpad"};

// The codes run without a gap, so a key's number is its code minus VkF1 plus 1.
constexpr TKeyCode VkF1 = 0x70, VkF24 = 0x87;

// The sizes are compared first, so std::equal cannot run past b. The casts are needed because
// tolower is undefined for a negative char.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The pointer leads into the constant table and stays valid; null also comes back for letters,
// digits and function keys, which have no row.
const TKeyInfo* FindNamed(TKeyCode key) {
  for (const TKeyInfo& k : NamedKeys)
    if (k.Code == key) return &k;
  return nullptr;
}

}  // namespace

// Letters are written as capitals because their key codes equal the capital's ASCII code.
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
  // Commands not set here keep NoButton from the binding's initial value.
  t.Binding(TCommand::Rotate).Button = 0;     // A
  t.Binding(TCommand::SpendSave).Button = 1;  // B
  t.Binding(TCommand::Pause).Button = 6;      // Start
  return t;
}

// The test against 0 comes first because unused slots hold 0: without it, Pause with its two empty
// slots would claim to have key 0.
bool TCommandTable::HasKey(TCommand c, TKeyCode key) const {
  const auto& keys = Binding(c).Keys;
  return key != 0 && std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool TCommandTable::HasButton(TCommand c, TButtonCode button) const {
  return button != NoButton && Binding(c).Button == button;
}

// The lowest command wins when two share a key: one bound to both Rotate (2) and Pause (5) gives
// Rotate.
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

// There is no range check: c must be one of the declared commands.
std::string CommandName(TCommand c) { return Commands[static_cast<size_t>(c)].Name; }
std::string CommandFileKey(TCommand c) { return Commands[static_cast<size_t>(c)].FileKey; }

std::string KeyName(TKeyCode key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= VkF1 && key <= VkF24) {
    // Appended rather than "F" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on a literal + string.
    std::string name = "F";
    // Code 0x7B gives 0x7B - 0x70 + 1 = 12, hence "F12".
    name += std::to_string(key - VkF1 + 1);
    return name;
  }
  const TKeyInfo* named = FindNamed(key);
  return named ? named->Name : "";
}

// The table is asked first because only its rows have a short form; other keys fall back to their
// full name, such as "H" or "F12".
std::string KeyShortName(TKeyCode key) {
  const TKeyInfo* named = FindNamed(key);
  return named ? named->Short : KeyName(key);
}

// The range check also catches NoButton, which is -1 and would index before the array.
std::string ButtonName(TButtonCode button) {
  return button >= 0 && button < ButtonCount ? ButtonNames[static_cast<size_t>(button)] : "";
}

std::optional<TKeyCode> KeyFromName(const std::string& name) {
  if (name.size() == 1) {
    // Raised to a capital because that is the key code: "h" gives 'H'. A lone "f" is therefore the
    // letter, and function keys need their number.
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
