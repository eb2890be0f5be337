#pragma once
// Single-line entries for typed values. Each filters the characters typed, and when
// the focus leaves it parses its text, limits the value, converts it into the
// processor's integer and rewrites its text in the display format. The page reads
// the stored value (-1 when the text was no valid number) in its ValueCommitted
// handler and applies its own rules.
//
// An entry left with the text it had when the focus came in (or that the page last wrote)
// commits nothing: an unchanged value is not sent again, and where several codes share a text
// (Q 81.0, a shelf gain above +12 dB) reading it back would move the value. Escape puts the text
// back. A text that is no number raises "error float" first; the page gets the -1 only once the
// box is closed.
#include <QColor>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "model/peq.h"

namespace vemora {

// Message number of an arrow-key step, kept for pages that log or route by it.
constexpr int kEntryStepMessage = 0x2B10;

class CEntryEdit : public QLineEdit {
  Q_OBJECT
 public:
  enum class CharFilter { UnsignedDecimal, SignedDecimal, Hex, Name };
  // Shows the invalid-entry box and returns when the user closed it.
  using ErrorBox = std::function<void(QWidget* owner, const QString& text)>;

  void SetControlId(int id) { m_controlId = id; }
  int ControlId() const { return m_controlId; }

  // Stored value: the code of the last parse, -1 when the text was not a number.
  int Value() const { return m_value; }

  // Idle text colour (white unless the page sets another); the focused colour is fixed.
  void SetIdleTextColour(const QColor& colour);
  bool HasEntryFocus() const { return m_focused; }

  // Enter moves the focus on like Tab, which commits the entry (default on).
  void SetEnterActsAsTab(bool on) { m_enterActsAsTab = on; }

  // Would the filter let this character be typed now (caret and selection as they are)?
  bool AcceptsTypedChar(QChar c) const;

  // The text Escape restores: as the focus came in, or as last committed or set by the page.
  QString RestoreText() const { return m_restoreText; }
  // An invalid text is waiting for its box to be closed before the page hears of it.
  bool ConfirmPending() const { return m_confirmPending; }

  // How every entry without a box of its own shows the invalid-entry box (tests record it);
  // returns the previous one. An empty function restores the default modal box.
  static ErrorBox SetErrorBox(ErrorBox box);
  // This entry's own box, e.g. the page's message service; empty uses the shared one.
  void SetOwnErrorBox(ErrorBox box) { m_ownErrorBox = std::move(box); }

 signals:
  // Arrow-key step (Up/Right = up, Left/Down = down), message 0x2B10 of the page.
  void StepRequested(int controlId, bool up);
  // The focus left and the text was parsed; code is the stored value. For an invalid text (-1)
  // this comes after the error box was closed.
  void ValueCommitted(int code);
  // The focus left (every entry, parsing or not), after ValueCommitted.
  void Left();

 protected:
  enum class CommitResult { NotParsed, Parsed, Invalid };

  CEntryEdit(CharFilter filter, bool stepsOnArrows, int fontPixelHeight, QWidget* parent);

  // Parse the text on leaving: store the value and rewrite the text. Invalid stores -1 and
  // leaves the text as typed; NotParsed for entries that hold no value.
  virtual CommitResult Commit() { return CommitResult::NotParsed; }
  // Shared by the parsing entries: the text check, then parse (given the cleaned text).
  CommitResult CommitChecked(const std::function<void(const QString& cleaned)>& parse);

  void SetStoredValue(int value) { m_value = value; }
  // Band entries: an unchanged text commits nothing (see the top of this file).

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ApplyColours();
  bool Unchanged() const;
  // Box first; the page hears of the -1 (and of the leaving) only once it is closed.
  void ConfirmInvalid();
  void ShowErrorBox(const QString& text);

  CharFilter m_filter;
  bool m_stepsOnArrows;
  int m_controlId = 0;
  int m_value = -1;
  bool m_focused = false;
  bool m_enterActsAsTab = true;
  bool m_confirmPending = false;
  QColor m_idleColour;
  QString m_restoreText;
  ErrorBox m_ownErrorBox;
};

// Text check of the parsing entries: spaces removed, digits only, at most one ".",
// "-" only first. Returns false for text that fails; cleaned gets the text without spaces.
bool CheckDecimalText(const QString& text, QString* cleaned);
// Number at the start of text (leading blanks, sign, digits, one "."); 0 when there is none.
// Never locale dependent.
double LeadingNumber(const QString& text);

// Band and filter frequencies: stores a frequency index.
class CFreqEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CFreqEdit(QWidget* parent = nullptr);
  void SetLimits(int minIndex, int maxIndex);
  int MinIndex() const { return m_min; }
  int MaxIndex() const { return m_max; }
  // Store an index and show it in the frequency format.
  void SetCode(int index);

 protected:
  CommitResult Commit() override;

 private:
  int m_min = kBandFreqMin;
  int m_max = kBandFreqMax;
};

// Band Q: stores a Q index.
class CQEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CQEdit(QWidget* parent = nullptr);
  void SetCode(int index);

 protected:
  CommitResult Commit() override;
};

// Band gain in dB: stores a gain code (may be negative for texts below -12 dB).
class CBoostEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CBoostEdit(QWidget* parent = nullptr);
  void SetCode(int code);

 protected:
  CommitResult Commit() override;
};

// Channel and input volumes in dB: stores a volume code.
class CVolEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CVolEdit(QWidget* parent = nullptr);
  void SetLimits(double minDb, double maxDb);
  double MinDb() const { return m_minDb; }
  double MaxDb() const { return m_maxDb; }
  void SetCode(int code);

 protected:
  CommitResult Commit() override;

 private:
  double m_minDb = -60.0;
  double m_maxDb = 6.0;
};

// Mix levels in whole dB: stores a line level code.
class CLineVolEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CLineVolEdit(QWidget* parent = nullptr);
  void SetLimits(int minDb, int maxDb);
  void SetCode(int code);

 protected:
  CommitResult Commit() override;

 private:
  int m_minDb = -60;
  int m_maxDb = 6;
};

// Raw integers (echo, reverb): stores the integer itself.
class CLumoEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CLumoEdit(QWidget* parent = nullptr);
  void SetLimits(int lower, int upper);
  void SetCode(int value);

 protected:
  CommitResult Commit() override;

 private:
  int m_lower = -60;
  int m_upper = 6;
};

// Output delay in milliseconds: stores a delay code. Parses whatever is there; the -0.02 ms
// that code 0 (one sample early) shows reads back as 0.
class COutDelaymsEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit COutDelaymsEdit(QWidget* parent = nullptr);
  void SetMaxCode(int maxCode) { m_maxCode = maxCode; }
  int MaxCode() const { return m_maxCode; }
  void SetCode(int code);

 protected:
  CommitResult Commit() override;

 private:
  int m_maxCode = 4800;
};

// Delay shown in metres; the page writes its text, nothing is parsed.
class COutDelaymmEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit COutDelaymmEdit(QWidget* parent = nullptr);
};

// Channel and preset names: anything but "@", the separator of the names file.
class CNameEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CNameEdit(QWidget* parent = nullptr);
};

// Password entry of the login dialog: at most 16 hexadecimal digits.
class CHexEdit : public CEntryEdit {
  Q_OBJECT
 public:
  static constexpr int kMaxDigits = 16;
  explicit CHexEdit(QWidget* parent = nullptr);

 protected:
  CommitResult Commit() override;
};

}  // namespace vemora
