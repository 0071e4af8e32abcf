#include "platform/posix/answers.h"

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/dialog_state.h"
#include "text/ascii.h"
#include "text/nearest_name.h"
#include "text/read_to_end.h"

namespace qreport {

std::string ReadAnswersFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  std::string bytes = ReadToEnd(f);
  std::fclose(f);
  return bytes;
}

namespace {

// An answer's text as a message quotes it: a long one only by its first characters.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 40;
  return "'" + (text.size() > kShown ? text.substr(0, kShown) + "...' (" + std::to_string(text.size()) + " bytes)"
                                     : text + "'");
}

// `text` without the blanks (or a stray CR) around it.
std::string_view Unpadded(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A control id: decimal digits with optional blanks around them.
bool ParseId(std::string_view text, int& id) {
  text = Unpadded(text);
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  id = value;
  return true;
}

// A control name: a letter, then letters, digits and "_", with optional blanks around them.
bool ParseName(std::string_view text, std::string& name) {
  text = Unpadded(text);
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (text.empty() || !letter(text.front())) return false;
  for (char c : text) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  name = std::string(text);
  return true;
}

// The name of a control of `table` nearest to `name`, or "" when none is near enough to be
// what was meant.
std::string NearestControlName(std::string_view name, const DialogTable& table) {
  std::vector<std::string> names;
  for (const DialogControl& c : table.controls) {
    if (!c.name.empty()) names.emplace_back(c.name);
  }
  return NearestName(name, names);
}

// A money box's text that an answers file may hold: blank (0), or an amount with an optional
// sign, dollar sign and thousands commas: "-$1,234.56", "1234.5", ".75". The dialog's own
// reading is more lenient (it takes the digits it finds); a file is held to what a person means.
bool IsMoneyText(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '$' && c != ',') kept += c;
  }
  if (kept.empty()) return true;
  std::size_t at = kept.front() == '-' ? 1 : 0;
  bool digits = false, point = false;
  for (; at < kept.size(); ++at) {
    if (kept[at] >= '0' && kept[at] <= '9') {
      digits = true;
    } else if (kept[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

std::vector<Answer> ParseAnswers(std::string_view bytes) {
  std::vector<Answer> answers;
  int line_number = 0;
  while (!bytes.empty()) {
    ++line_number;
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    Answer a;
    a.line = line_number;
    std::size_t eq = line.find('=');
    a.known_id = ParseId(line.substr(0, eq), a.id);
    if (!a.known_id) ParseName(line.substr(0, eq), a.name);
    if (eq != std::string_view::npos) {
      a.has_text = true;
      std::string_view text = line.substr(eq + 1);
      a.text_cut = text.size() > kTextBoxLimit;
      a.text = WithinTextBoxLimit(text);
    }
    answers.push_back(std::move(a));
  }
  return answers;
}

const DialogControl* AnswerControl(const Answer& a, const DialogTable& table) {
  return a.known_id ? table.Find(a.id) : table.FindNamed(a.name);
}

void PlayAnswer(const Answer& a, DialogState& dialog, DialogHandler& handler) {
  const DialogControl* control = AnswerControl(a, dialog.table());
  if (control == nullptr) return;
  const int id = control->id;
  switch (control->kind) {
    case ControlKind::kTextBox:
      if (a.has_text) {
        dialog.SetText(id, a.text);
        handler.Notify(id, dialog);
      } else {
        handler.Notify(id, dialog);  // focus in
        if (!dialog.ended()) handler.Notify(id, dialog);  // focus out
      }
      break;
    case ControlKind::kCheckBox:
      dialog.SetChecked(id, a.has_text ? a.text == "1" : !dialog.IsChecked(id));
      handler.Notify(id, dialog);
      break;
    case ControlKind::kPushButton:
      handler.Notify(id, dialog);
      break;
    case ControlKind::kLabel:
    case ControlKind::kFrame:
      break;
  }
}

int PlayAnswers(const DialogTable& table, DialogHandler& handler, const std::vector<Answer>& answers,
                std::size_t& next) {
  DialogState dialog(table);
  while (next < answers.size() && !dialog.ended()) PlayAnswer(answers[next++], dialog, handler);
  return dialog.ended() ? dialog.result() : kDialogClosed;
}

std::optional<std::string> LastAnsweredText(std::string_view bytes, const DialogTable& table, int id) {
  std::optional<std::string> text;
  for (const Answer& a : ParseAnswers(bytes)) {
    const DialogControl* control = AnswerControl(a, table);
    if (control != nullptr && control->id == id && a.has_text) text = a.text;
  }
  return text;
}

std::vector<AnswersProblem> CheckAnswers(std::string_view bytes, const DialogTable& table,
                                         const std::vector<int>& money_boxes) {
  std::vector<AnswersProblem> problems;
  auto error = [&](int line, std::string message) { problems.push_back({line, false, std::move(message)}); };
  for (const Answer& a : ParseAnswers(bytes)) {
    if (!a.known_id && a.name.empty()) {
      error(a.line, "a line is NAME or NAME=TEXT, with NAME a box's name or number (deposits=9758.41)");
      continue;
    }
    const DialogControl* control = AnswerControl(a, table);
    if (control == nullptr && !a.known_id) {
      std::string message = "'" + a.name + "' names no box of this client's dialog";
      const std::string nearest = NearestControlName(a.name, table);
      message += nearest.empty() ? std::string(" ('qreport answers DATADIR' lists its names)")
                                 : "; did you mean " + nearest + "?";
      error(a.line, message);
      continue;
    }
    if (control == nullptr) {
      error(a.line, std::to_string(a.id) + " is not a control of the dialog '" + table.title + "'");
      continue;
    }
    // The control as the line calls it: "211", or "deposits (211)".
    const std::string id =
        a.known_id ? std::to_string(a.id) : std::string(control->name) + " (" + std::to_string(control->id) + ")";
    switch (control->kind) {
      case ControlKind::kLabel:
      case ControlKind::kFrame:
        error(a.line, id + " is a label ('" + CaptionWithoutMnemonic(control->text) + "'), which takes no answer");
        break;
      case ControlKind::kCheckBox:
        if (a.has_text && a.text != "0" && a.text != "1") {
          error(a.line, "check box " + id + " takes 0 or 1, not " + Quoted(a.text));
        }
        break;
      case ControlKind::kTextBox: {
        bool money = std::find(money_boxes.begin(), money_boxes.end(), control->id) != money_boxes.end();
        if (money && a.has_text && !IsMoneyText(a.text)) {
          error(a.line, Quoted(a.text) + " in money box " + id + " is not an amount such as 1234.56, $1,234.56 or -5 (blank is 0)");
        }
        if (a.text_cut) {
          problems.push_back({a.line, true,
                              "box " + id + " holds " + std::to_string(kTextBoxLimit) +
                                  " characters; the rest of the line is dropped"});
        }
        break;
      }
      case ControlKind::kPushButton:
        break;
    }
  }
  return problems;
}

}  // namespace qreport
