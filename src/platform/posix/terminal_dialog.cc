#include "platform/posix/terminal_dialog.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <string>

#include "platform/posix/dialog_keys.h"
#include "platform/posix/terminal_box.h"
#include "platform/posix/terminal_curses.h"
#include "platform/posix/terminal_draw.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminal_layout.h"

namespace qreport {
namespace {

// The keys the dialog's bottom border lists, Escape first so that a narrow box still shows it.
constexpr std::string_view kKeysHint = "Esc cancels  Tab moves  Space/Enter press  Alt+letter";
constexpr std::string_view kCancelQuestion = "Cancel the report? (y/n)";

enum class CancelReply { kYes, kNo, kInputEnded };

// Asks kCancelQuestion in a small box over the dialog: y is yes; n, or Escape again, is no (an
// Alt combination counts as its letter); other keys wait for one of those.
CancelReply AskToCancel() {
  CancelReply answer = CancelReply::kInputEnded;
  CentredBoxLoop loop;
  loop.title = "Cancel";
  loop.place = [](int screen_rows, int screen_cols) {
    const int cols = static_cast<int>(kCancelQuestion.size()) + 4;
    return CentredBox(3, cols, 3, cols, screen_rows, screen_cols);
  };
  loop.draw_inside = [](const BoxArea& box) {
    PutText(box.top + 1, box.left + 2, box.cols - 4, kCancelQuestion, A_BOLD);
  };
  loop.on_key = [&answer](const Key& key) {
    Key typed = key;
    if (key.name == KeyName::kEscape) {
      std::optional<Key> next = KeyAfterEscape();
      if (!next) {
        answer = CancelReply::kNo;
        return true;
      }
      typed = *next;
    }
    if (typed.IsCharacter('y') || typed.IsCharacter('Y')) {
      answer = CancelReply::kYes;
      return true;
    }
    if (typed.IsCharacter('n') || typed.IsCharacter('N')) {
      answer = CancelReply::kNo;
      return true;
    }
    if (typed.name != KeyName::kResize) ::beep();
    return false;
  };
  RunCentredBox(loop);
  return answer;
}

class TerminalDialog {
 public:
  TerminalDialog(const DialogTable& table, DialogHandler& handler)
      : table_(table), keys_(table, handler), smallest_(SmallestWholeScreen(table)) {}

  int Run() {
    keys_.Start();
    while (!keys_.ended()) {
      bool whole = TerminalShowsItWhole();
      if (whole) {
        Draw();
      } else {
        DrawEnlargeNotice();
      }
      Key key;
      if (!ReadKey(key)) return kDialogClosed;
      if (key.name == KeyName::kEscape) {
        std::optional<Key> next = KeyAfterEscape();
        if (next) {
          if (next->name == KeyName::kCharacter && whole) keys_.OnMnemonic(next->character);
          continue;
        }
        // Escape alone: the report is cancelled only when the user says so.
        CancelReply answer = AskToCancel();
        if (answer == CancelReply::kInputEnded) return kDialogClosed;
        if (answer == CancelReply::kYes && !keys_.PressCancel()) return kDialogClosed;
        continue;
      }
      // Keys meant for controls the user cannot see do nothing until the terminal is larger.
      if (whole && !keys_.OnKey(key)) ::beep();
    }
    return keys_.result();
  }

 private:
  bool TerminalShowsItWhole() const { return COLS >= smallest_.cols && LINES >= smallest_.rows; }

  // One centred line in place of a dialog that the terminal is too small to show whole.
  void DrawEnlargeNotice() {
    std::string notice =
        "enlarge the window to at least " + std::to_string(smallest_.cols) + "x" + std::to_string(smallest_.rows);
    ::erase();
    int width = std::min<int>(COLS, static_cast<int>(notice.size()));
    PutText(std::max(0, LINES / 2), std::max(0, (COLS - width) / 2), width, notice, A_BOLD);
    ::curs_set(0);
    ::refresh();
  }

  void Draw() {
    DialogLayout layout = LayOutDialog(table_, LINES, COLS);
    ::erase();
    DrawBox({layout.top, layout.left, layout.rows, layout.cols}, /*fill=*/true);
    DrawTitle({layout.top, layout.left, layout.rows, layout.cols}, table_.title);
    DrawFooter({layout.top, layout.left, layout.rows, layout.cols}, kKeysHint);
    // Frames first, so that the controls inside them are drawn over their borders.
    for (const PlacedControl& p : layout.placed) {
      if (p.control->kind == ControlKind::kFrame) DrawFrame(p);
    }
    const DialogControl* focused_control = keys_.Focused();
    CursorSpot cursor;
    for (const PlacedControl& placed : layout.placed) {
      const DialogControl& control = *placed.control;
      bool focused = &control == focused_control;
      CursorSpot spot;
      switch (control.kind) {
        case ControlKind::kLabel: DrawLabel(placed); break;
        case ControlKind::kTextBox: {
          TextBoxEdit& e = keys_.EditOf(control.id);
          std::string text = keys_.state().Text(control.id);
          KeepCaretInView(e, text.size(), static_cast<std::size_t>(placed.width), focused);
          spot = DrawTextBox(placed, text, e, focused);
          break;
        }
        case ControlKind::kCheckBox: spot = DrawCheckBox(placed, keys_.state().IsChecked(control.id), focused); break;
        case ControlKind::kPushButton: spot = DrawPushButton(placed, focused); break;
        case ControlKind::kFrame: break;
      }
      if (focused) cursor = spot;
    }
    bool show_cursor = focused_control != nullptr && focused_control->kind == ControlKind::kTextBox;
    ::curs_set(show_cursor ? 1 : 0);
    if (cursor.row >= 0) ::move(cursor.row, std::min(cursor.col, COLS - 1));
    ::refresh();
  }

  const DialogTable& table_;
  DialogKeys keys_;
  ScreenSize smallest_;
};

}  // namespace

int RunTerminalDialog(const DialogTable& table, DialogHandler& handler) {
  return TerminalDialog(table, handler).Run();
}

}  // namespace qreport
