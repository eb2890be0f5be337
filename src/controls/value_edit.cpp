/*
 * Implements the typed entry fields. The base QLineEdit filters each keystroke, remembers the
 * committed text for Escape, and on losing the focus calls a virtual Commit that each subclass
 * overrides. The parsing subclasses go through CommitChecked: CheckDecimalText first, then
 * LeadingNumber and a model conversion, then SetCode, which stores the code and rewrites the text.
 * focusOutEvent emits ValueCommitted and then Left; for an invalid text both wait until a queued
 * error box returns. The box is the entry's own function if set, else the shared slot, else a
 * modal QMessageBox.
 */
#include "controls/value_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QValidator>
#include <cmath>

#include "controls/look.h"
#include "model/values.h"

namespace vemora {

namespace {

// Only ASCII 0–9; QChar::isDigit would also take decimal digits of other scripts, which the number
// parsing could not read.
bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c) {
  return IsDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A key event whose text would be inserted (not a control character).
bool IsTypedText(const QString& text) {
  // Arrow, modifier and function keys carry empty text and pass through unfiltered.
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    // Backspace, Tab, Escape and Enter produce non-printable text, so they are not treated as
    // typed characters.
    if (!c.isPrint()) return false;
  }
  return true;
}

QString FromStd(const std::string& s) {
  return QString::fromStdString(s);
}

// Pasted or composed text must not bring the names file's separator in either.
class NoSeparatorValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // The caret moves back by the number of "@" before it. Example: input "a@b@c" with pos 3:
  // left(3) is "a@b", which holds one "@", so pos becomes 2 and input becomes "abc".
  State validate(QString& input, int& pos) const override {
    const QLatin1Char at('@');
    pos -= static_cast<int>(input.left(pos).count(at));
    input.remove(at);
    return Acceptable;
  }
};

constexpr const char* kInvalidEntryText = "error float";

// A function-local static, shared by all entries and created on first use.
CEntryEdit::ErrorBox& ErrorBoxSlot() {
  static CEntryEdit::ErrorBox box;
  return box;
}

void ShowDefaultErrorBox(QWidget* owner, const QString& text) {
  // Parented to the owner's top-level window so the modal box sits over it; a null owner gives a
  // box without a parent.
  QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok,
                  owner != nullptr ? owner->window() : nullptr);
  box.exec();
}

}  // namespace

// Example: " -1 2.5" gives cleaned "-12.5" and true; "1.2.3" fails at the second dot; "1-2" fails
// because "-" is not at index 0. An empty text has no characters to reject and returns true.
bool CheckDecimalText(const QString& text, QString* cleaned) {
  QString t = text;
  // Only the plain space is removed; a tab stays and fails the check.
  t.remove(QLatin1Char(' '));
  if (cleaned) *cleaned = t;
  int dots = 0;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (IsDigit(c)) continue;
    if (c == QLatin1Char('.')) {
      if (++dots > 1) return false;
      continue;
    }
    // The index is counted in the cleaned text, so " -5" passes because its leading space is gone.
    if (c == QLatin1Char('-') && i == 0) continue;
    return false;
  }
  return true;
}

double LeadingNumber(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && text.at(i).isSpace()) ++i;
  QByteArray number;
  if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
    if (text.at(i) == QLatin1Char('-')) number.append('-');
    ++i;
  }
  bool anyDigit = false;
  while (i < n && IsDigit(text.at(i))) {
    number.append(static_cast<char>(text.at(i).unicode()));
    anyDigit = true;
    ++i;
  }
  if (i < n && text.at(i) == QLatin1Char('.')) {
    ++i;
    QByteArray fraction;
    while (i < n && IsDigit(text.at(i))) {
      fraction.append(static_cast<char>(text.at(i).unicode()));
      ++i;
    }
    if (!fraction.isEmpty()) {
      if (!anyDigit) number.append('0');
      number.append('.').append(fraction);
      anyDigit = true;
    }
  }
  // A sign alone, "." alone or text such as "abc" has no digit and yields 0.
  if (!anyDigit) return 0.0;
  bool ok = false;
  const double value = number.toDouble(&ok);
  if (ok && std::isfinite(value)) return value;
  // Only absurdly long digit strings get here; any limit takes them.
  return number.startsWith('-') ? -1e300 : 1e300;
}

// ---------------------------------------------------------------------------

CEntryEdit::CEntryEdit(CharFilter filter, bool stepsOnArrows, int fontPixelHeight, QWidget* parent)
    : QLineEdit(parent),
      m_filter(filter),
      m_stepsOnArrows(stepsOnArrows),
      m_idleColour(look::TextNormal()) {
  setFont(look::EntryFont(fontPixelHeight));
  setFrame(false);
  QPalette pal = look::DarkPalette();
  pal.setColor(QPalette::Base, look::EntryFill());
  setPalette(pal);
  // Composed text would bypass the character filter of the numeric entries.
  if (filter != CharFilter::Name) setAttribute(Qt::WA_InputMethodEnabled, false);
  ApplyColours();
  // Text the page writes (not the user) is what the entry shows as committed.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!isModified()) m_restoreText = text();
  });
}

// Returning the old function lets a test put it back afterwards.
CEntryEdit::ErrorBox CEntryEdit::SetErrorBox(ErrorBox box) {
  ErrorBox previous = ErrorBoxSlot();
  ErrorBoxSlot() = std::move(box);
  return previous;
}

void CEntryEdit::ShowErrorBox(const QString& text) {
  if (m_ownErrorBox) {
    m_ownErrorBox(this, text);
  } else if (ErrorBoxSlot()) {
    ErrorBoxSlot()(this, text);
  } else {
    ShowDefaultErrorBox(this, text);
  }
}

// Programmatic text is never the user's edit; a retyped text equal to the shown one is none
// either.
bool CEntryEdit::Unchanged() const {
  // Example: the entry showed "5.0", the user typed "5" and then "5.0" again; isModified is true
  // but the texts match, so nothing is committed.
  return !isModified() || text() == m_restoreText;
}

CEntryEdit::CommitResult CEntryEdit::CommitChecked(
    const std::function<void(const QString& cleaned)>& parse) {
  QString cleaned;
  if (!CheckDecimalText(text(), &cleaned)) {
    // Parse is not called: the text stays as typed and only the stored value changes.
    SetStoredValue(-1);
    return CommitResult::Invalid;
  }
  parse(cleaned);
  return CommitResult::Parsed;
}

void CEntryEdit::ConfirmInvalid() {
  m_confirmPending = true;
  // Queued: the box must not run inside the focus change.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // QPointer notices if the entry is deleted during the box's nested event loop.
        QPointer<CEntryEdit> self(this);
        ShowErrorBox(QString::fromLatin1(kInvalidEntryText));
        // The box runs an event loop; the page may have gone with its entries meanwhile.
        if (!self) return;
        m_confirmPending = false;
        emit ValueCommitted(-1);
        // Checked again because a ValueCommitted handler may itself delete the entry.
        if (!self) return;
        emit Left();
      },
      Qt::QueuedConnection);
}

void CEntryEdit::SetIdleTextColour(const QColor& colour) {
  m_idleColour = colour;
  ApplyColours();
}

void CEntryEdit::ApplyColours() {
  QPalette pal = palette();
  const QColor c = m_focused ? look::TextFocused() : m_idleColour;
  // Set for Active and Inactive alike, so the colour holds when the window loses activation.
  pal.setColor(QPalette::Active, QPalette::Text, c);
  pal.setColor(QPalette::Inactive, QPalette::Text, c);
  setPalette(pal);
}

bool CEntryEdit::AcceptsTypedChar(QChar c) const {
  const QString t = text();
  const bool selection = hasSelectedText();
  const int start = selection ? selectionStart() : cursorPosition();
  const int length = selection ? selectionLength() : 0;
  // after and rest describe the text as it would be once the typed character replaces the
  // selection. Example: "1.5" fully selected, typing "." gives rest "" and is accepted.
  const QString after = t.mid(start + length);
  const QString rest = t.left(start) + after;
  const QLatin1Char dot('.');
  const QLatin1Char minus('-');

  switch (m_filter) {
    case CharFilter::Name:
      return c != QLatin1Char('@');
    case CharFilter::Hex:
      // rest below 16 keeps the text at no more than kMaxDigits after the insert; with 16 digits
      // and nothing selected, further digits are refused.
      return IsHexDigit(c) && rest.size() < CHexEdit::kMaxDigits;
    case CharFilter::UnsignedDecimal:
      if (IsDigit(c)) return true;
      return c == dot && !rest.contains(dot);
    case CharFilter::SignedDecimal:
      // Nothing goes in front of the sign unless the sign itself is being replaced.
      if (after.startsWith(minus)) return false;
      if (IsDigit(c)) return true;
      if (c == dot) return !rest.contains(dot);
      // A "-" only at position 0 and only if no other "-" would remain. Example: "-5" with the "-"
      // selected and "3" typed: after is "5", so the digit is accepted.
      if (c == minus) return start == 0 && !rest.contains(minus);
      return false;
  }
  return false;
}

void CEntryEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers();

  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enterActsAsTab) {
    // Moving the focus runs focusOutEvent, which commits the entry exactly as Tab would.
    focusNextChild();
    event->accept();
    return;
  }

  if (m_stepsOnArrows) {
    if (key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Down) {
      // Emitted before QLineEdit handles the key, so Left and Right still move the caret after the
      // page has stepped.
      emit StepRequested(m_controlId, key == Qt::Key_Up || key == Qt::Key_Right);
      QLineEdit::keyPressEvent(event);
      // Up and Down move no caret; keep them from reaching the page a second time.
      event->accept();
      return;
    }
  }

  // Back to the committed text; leaving then commits nothing. With nothing to put back, the
  // key goes on, so a dialog still closes on it.
  if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
    if (text() != m_restoreText) {
      setText(m_restoreText);
      event->accept();
      return;
    }
  }

  if (key == Qt::Key_Backspace) {
    // Deleting is never checked by the character filter.
    QLineEdit::keyPressEvent(event);
    return;
  }

  // Ctrl or Meta without Alt counts as a shortcut, so Ctrl+V or Ctrl+A reach QLineEdit unfiltered;
  // Ctrl+Alt combinations go through the filter.
  const bool shortcut =
      (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
  const QString typed = event->text();
  if (!shortcut && IsTypedText(typed)) {
    // Text longer than one character is accepted only by the name filter, and only without "@".
    const bool accepted = typed.size() == 1
                              ? AcceptsTypedChar(typed.at(0))
                              : (m_filter == CharFilter::Name && !typed.contains(QLatin1Char('@')));
    if (!accepted) {
      // A refused character is accepted here, so it goes neither into the text nor to the parent
      // widget.
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CEntryEdit::focusInEvent(QFocusEvent* event) {
  m_focused = true;
  // Back from a context menu the user is still editing what was there before it.
  if (event->reason() != Qt::PopupFocusReason) {
    // Snapshot for Escape; clearing the modified flag makes Unchanged true until the user edits.
    m_restoreText = text();
    setModified(false);
  }
  ApplyColours();
  QLineEdit::focusInEvent(event);
}

void CEntryEdit::focusOutEvent(QFocusEvent* event) {
  // A context menu takes the focus for a moment; the user is still editing.
  if (event->reason() == Qt::PopupFocusReason) {
    QLineEdit::focusOutEvent(event);
    return;
  }
  m_focused = false;
  CommitResult result = CommitResult::NotParsed;
  // Left as it was shown (or put back with Escape), an entry commits nothing and sends nothing.
  // The password field sends nothing either way and still cleans a text it was given.
  if (!Unchanged() || m_filter == CharFilter::Hex) result = Commit();
  if (result == CommitResult::Parsed) {
    // The reformatted text becomes the new restore text, so a later Escape returns to the
    // committed value.
    m_restoreText = text();
    setModified(false);
  }
  ApplyColours();
  QLineEdit::focusOutEvent(event);
  // The signals follow the base handler, so handlers see the entry already unfocused; for Invalid,
  // ConfirmInvalid sends both signals later.
  switch (result) {
    case CommitResult::Parsed:
      emit ValueCommitted(m_value);
      emit Left();
      break;
    case CommitResult::Invalid:
      ConfirmInvalid();
      break;
    case CommitResult::NotParsed:
      emit Left();
      break;
  }
}

// ---------------------------------------------------------------------------

CFreqEdit::CFreqEdit(QWidget* parent) : CEntryEdit(CharFilter::UnsignedDecimal, true, 14, parent) {}

// The limits apply from the next commit on; the current text is not parsed again.
void CFreqEdit::SetLimits(int minIndex, int maxIndex) {
  m_min = minIndex;
  m_max = maxIndex;
}

void CFreqEdit::SetCode(int index) {
  SetStoredValue(index);
  // setText clears the modified flag, so the textChanged handler also makes this text the restore
  // text.
  setText(FromStd(FormatFreq(index)));
}

CEntryEdit::CommitResult CFreqEdit::Commit() {
  return CommitChecked([this](const QString& cleaned) {
    SetCode(FreqIndexFromHz(LeadingNumber(cleaned), m_min, m_max));
  });
}

CQEdit::CQEdit(QWidget* parent) : CEntryEdit(CharFilter::UnsignedDecimal, true, 14, parent) {}

void CQEdit::SetCode(int index) {
  SetStoredValue(index);
  setText(FromStd(FormatQ(index)));
}

CEntryEdit::CommitResult CQEdit::Commit() {
  return CommitChecked([this](const QString& cleaned) {
    // When QIndexFromValue yields no index, index 0 is stored.
    SetCode(QIndexFromValue(LeadingNumber(cleaned)).value_or(0));
  });
}

CBoostEdit::CBoostEdit(QWidget* parent) : CEntryEdit(CharFilter::SignedDecimal, true, 14, parent) {}

void CBoostEdit::SetCode(int code) {
  SetStoredValue(code);
  setText(FromStd(FormatGainEntry(code)));
}

CEntryEdit::CommitResult CBoostEdit::Commit() {
  return CommitChecked(
      [this](const QString& cleaned) { SetCode(GainCodeFromDb(LeadingNumber(cleaned))); });
}

CVolEdit::CVolEdit(QWidget* parent) : CEntryEdit(CharFilter::SignedDecimal, true, 14, parent) {}

void CVolEdit::SetLimits(double minDb, double maxDb) {
  m_minDb = minDb;
  m_maxDb = maxDb;
}

void CVolEdit::SetCode(int code) {
  SetStoredValue(code);
  setText(FromStd(FormatVolume(code)));
}

CEntryEdit::CommitResult CVolEdit::Commit() {
  return CommitChecked([this](const QString& cleaned) {
    SetCode(VolumeCodeFromDb(LeadingNumber(cleaned), m_minDb, m_maxDb));
  });
}

CLineVolEdit::CLineVolEdit(QWidget* parent)
    : CEntryEdit(CharFilter::SignedDecimal, true, 14, parent) {}

void CLineVolEdit::SetLimits(int minDb, int maxDb) {
  m_minDb = minDb;
  m_maxDb = maxDb;
}

void CLineVolEdit::SetCode(int code) {
  SetStoredValue(code);
  setText(FromStd(FormatLineLevel(code)));
}

CEntryEdit::CommitResult CLineVolEdit::Commit() {
  return CommitChecked([this](const QString& cleaned) {
    // Whole dB: the fraction is dropped; limit in floating point so no huge text overflows.
    double db = std::trunc(LeadingNumber(cleaned));
    db = std::fmax(std::fmin(db, static_cast<double>(m_maxDb)), static_cast<double>(m_minDb));
    SetCode(LineLevelCodeFromDb(static_cast<int>(db), m_minDb, m_maxDb));
  });
}

CLumoEdit::CLumoEdit(QWidget* parent) : CEntryEdit(CharFilter::SignedDecimal, true, 14, parent) {}

void CLumoEdit::SetLimits(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
}

void CLumoEdit::SetCode(int value) {
  SetStoredValue(value);
  setText(FromStd(FormatRaw(value)));
}

CEntryEdit::CommitResult CLumoEdit::Commit() {
  return CommitChecked([this](const QString& cleaned) {
    // Example with the default limits -60 and 6: "7.8" truncates to 7 and is lowered to 6. The
    // comparisons are done in double, so an out-of-range value is limited before the int cast.
    double v = std::trunc(LeadingNumber(cleaned));
    if (v > m_upper) v = m_upper;
    if (v < m_lower) v = m_lower;
    SetCode(static_cast<int>(v));
  });
}

COutDelaymsEdit::COutDelaymsEdit(QWidget* parent)
    : CEntryEdit(CharFilter::UnsignedDecimal, true, 12, parent) {}

void COutDelaymsEdit::SetCode(int code) {
  SetStoredValue(code);
  setText(FromStd(FormatDelayMs(code)));
}

CEntryEdit::CommitResult COutDelaymsEdit::Commit() {
  // There is no text check, so this entry never reports Invalid. It reads the raw text: "1 2"
  // stops at the space and gives 1 ms, and "abc" gives 0 ms.
  SetCode(DelayCodeFromMs(LeadingNumber(text()), m_maxCode));
  return CommitResult::Parsed;
}

COutDelaymmEdit::COutDelaymmEdit(QWidget* parent)
    : CEntryEdit(CharFilter::UnsignedDecimal, false, 12, parent) {}

CNameEdit::CNameEdit(QWidget* parent) : CEntryEdit(CharFilter::Name, false, 14, parent) {
  // The validator is parented to the entry and is deleted with it.
  setValidator(new NoSeparatorValidator(this));
}

CHexEdit::CHexEdit(QWidget* parent) : CEntryEdit(CharFilter::Hex, false, 14, parent) {}

CEntryEdit::CommitResult CHexEdit::Commit() {
  // Cut to 16 characters, with each non-hex character replaced by a space, so the length is kept:
  // "12g4" becomes "12 4". NotParsed means no ValueCommitted, only Left.
  QString t = text().left(kMaxDigits);
  for (QChar& c : t) {
    if (!IsHexDigit(c)) c = QLatin1Char(' ');
  }
  setText(t);
  return CommitResult::NotParsed;
}

}  // namespace vemora
