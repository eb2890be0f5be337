#pragma once
// Single-line entries for typed values. Each filters the characters typed, and when
// the focus leaves it parses its text, limits the value, converts it into the
// processor's integer and rewrites its text in the display format. The page reads
// the stored value (-1 when the text was no valid number) in its ValueCommitted
// handler and applies its own rules.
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

 signals:
  // Arrow-key step (Up/Right = up, Left/Down = down), message 0x2B10 of the page.
  void StepRequested(int controlId, bool up);
  // The focus left and the text was parsed; code is the stored value (-1 invalid).
  void ValueCommitted(int code);
  // The focus left (every entry, parsing or not), after ValueCommitted.
  void Left();

 protected:
  CEntryEdit(CharFilter filter, bool stepsOnArrows, int fontPixelHeight, QWidget* parent);

  // Parse the text on leaving: store the value and rewrite the text. Returns whether
  // the entry parses at all (ValueCommitted is only emitted for those that do).
  virtual bool Commit() { return false; }

  void SetStoredValue(int value) { m_value = value; }

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ApplyColours();

  CharFilter m_filter;
  bool m_stepsOnArrows;
  int m_controlId = 0;
  int m_value = -1;
  bool m_focused = false;
  bool m_enterActsAsTab = true;
  QColor m_idleColour;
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
  bool Commit() override;

 private:
  int m_min = kBandFreqMin;
  int m_max = kBandFreqMax;
};

// Band Q: stores a Q index; an invalid text also raises the "error float" box.
class CQEdit : public CEntryEdit {
  Q_OBJECT
 public:
  using ErrorBox = std::function<void(QWidget* owner, const QString& text)>;
  explicit CQEdit(QWidget* parent = nullptr);
  void SetCode(int index);
  // Replaces how the error box is shown (tests record it); returns the previous one.
  // An empty function restores the default modal box.
  static ErrorBox SetErrorBox(ErrorBox box);

 protected:
  bool Commit() override;
};

// Band gain in dB: stores a gain code (may be negative for texts below -12 dB).
class CBoostEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit CBoostEdit(QWidget* parent = nullptr);
  void SetCode(int code);

 protected:
  bool Commit() override;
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
  bool Commit() override;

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
  bool Commit() override;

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
  bool Commit() override;

 private:
  int m_lower = -60;
  int m_upper = 6;
};

// Output delay in milliseconds: stores a delay code. Parses whatever is there.
class COutDelaymsEdit : public CEntryEdit {
  Q_OBJECT
 public:
  explicit COutDelaymsEdit(QWidget* parent = nullptr);
  void SetMaxCode(int maxCode) { m_maxCode = maxCode; }
  int MaxCode() const { return m_maxCode; }
  void SetCode(int code);

 protected:
  bool Commit() override;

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
  bool Commit() override;
};

}  // namespace vemora
