// The controls of a dialog as plain state, free of any toolkit: where each sits, what it shows, whether
// it is enabled, and the change events that a view, a preset or the program's own filling all trigger.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TControlKind : uint8_t { GroupBox, Label, Button, CheckBox, ComboBox, TrackBar };

// Left, top, width, height in pixels.
struct TControlPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TControl {
public:
  TControl(TControlKind kind, std::string name, TControlPlace place, const TControl* parent)
      : Kind(kind), Name(std::move(name)), Place(place), Parent(parent) {}
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Place is relative to the enclosing group box, or to the dialog's client area without one.
  TControlPlace ClientPlace() const {
    TControlPlace p = Place;
    for (const TControl* box = Parent; box; box = box->Parent) {
      p.Left += box->Place.Left;
      p.Top += box->Place.Top;
    }
    return p;
  }

  const TControlKind Kind;
  const std::string Name;
  const TControlPlace Place;
  const TControl* const Parent;
  std::string Caption;
  bool Enabled = true;
};

class TGroupBox : public TControl {
public:
  TGroupBox(std::string name, TControlPlace place) : TControl(TControlKind::GroupBox, std::move(name), place, nullptr) {}
};

class TLabel : public TControl {
public:
  TLabel(std::string name, TControlPlace place, const TControl* parent, bool rightAligned)
      : TControl(TControlKind::Label, std::move(name), place, parent), RightAligned(rightAligned) {}
  // A right-aligned label ends at its right edge and grows to the left when its text is longer.
  const bool RightAligned;
};

class TButton : public TControl {
public:
  TButton(std::string name, TControlPlace place, const TControl* parent)
      : TControl(TControlKind::Button, std::move(name), place, parent) {}
  bool Default = false;  // Enter presses it unless another button has the focus
  std::function<void()> OnClick;
  void Click() {
    if (Enabled && OnClick) OnClick();
  }
};

class TCheckBox : public TControl {
public:
  TCheckBox(std::string name, TControlPlace place, const TControl* parent)
      : TControl(TControlKind::CheckBox, std::move(name), place, parent) {}
  bool Checked() const { return State; }
  // Whoever changes the state (the player, a preset, the filling), the handler runs only on a change.
  void SetChecked(bool on) {
    if (on == State) return;
    State = on;
    if (OnClick) OnClick();
  }
  std::function<void()> OnClick;

private:
  bool State = false;
};

class TTrackBar : public TControl {
public:
  TTrackBar(std::string name, TControlPlace place, const TControl* parent, int min, int max)
      : TControl(TControlKind::TrackBar, std::move(name), place, parent), Min(min), Max(max) {}
  int Position() const { return Pos; }
  // Limited to Min..Max; the handler runs only when the position really moves.
  void SetPosition(int position) {
    if (position < Min) position = Min;
    if (position > Max) position = Max;
    if (position == Pos) return;
    Pos = position;
    if (OnChange) OnChange();
  }
  const int Min, Max;  // a tick at every whole position in between
  std::function<void()> OnChange;

private:
  int Pos = 0;
};

// An editable drop-down list: the text is what counts, whether typed or picked from the items.
class TComboBox : public TControl {
public:
  TComboBox(std::string name, TControlPlace place, const TControl* parent)
      : TControl(TControlKind::ComboBox, std::move(name), place, parent) {}
  const std::string& Text() const { return Value; }
  int ItemIndex() const { return Index; }
  // Picking item index shows its text; an index outside the items selects nothing and empties the text.
  void SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(Items.size())) {
      Index = -1;
      Value.clear();
      return;
    }
    Index = index;
    Value = Items[static_cast<size_t>(index)];
  }
  // Typing: the list marks the item spelt exactly so, if any.
  void SetText(const std::string& text) {
    Value = text;
    Index = -1;
    for (size_t i = 0; i < Items.size(); ++i)
      if (Items[i] == text) {
        Index = static_cast<int>(i);
        break;
      }
  }
  void Clear() {
    Items.clear();
    Index = -1;
    Value.clear();
  }
  std::vector<std::string> Items;

private:
  std::string Value;
  int Index = -1;
};
