/*
 * Tests the entry widgets derived from CEntryEdit by acting as a user would. Text is replaced
 * through selectAll followed by insert or del, focus loss is a FocusOut event sent directly to the
 * widget, and keys go through QTest. On leaving, a parsing entry turns its text into an integer
 * code, rewrites the text in that code's display form, and emits ValueCommitted before Left. For
 * text it cannot read, it defers both signals behind an error box drawn through a static,
 * replaceable hook. Character filters, arrow stepping, Enter, Escape, focus colours and a round
 * trip of every displayable code are also covered.
 */
#include "controls/value_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <ostream>

#include "controls/look.h"

namespace vemora {
namespace {

// Leaving the entry the way the focus does when the user tabs away.
void Leave(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
  // sendEvent delivers synchronously, so anything the entry posts while handling the focus loss,
  // such as the error box, runs only when the test later calls sendPostedEvents.
  QFocusEvent out(QEvent::FocusOut, reason);
  QApplication::sendEvent(w, &out);
}

// The user's edit replacing the whole text (a paste over a selection), as opposed to the
// page's setText.
void Retype(QLineEdit* edit, const QString& text) {
  // Selecting everything first makes insert or del replace the whole text as an edit, which marks
  // the line edit modified, unlike setText.
  edit->selectAll();
  if (text.isEmpty()) {
    edit->del();
  } else {
    edit->insert(text);
  }
}

// Describes one parse case. text is what the user types; code is the expected Value() and
// committed argument, -1 when the text cannot be read; shown is the text expected after leaving.
struct ParseCase {
  const char* name;
  std::function<CEntryEdit*()> make;
  const char* text;
  int code;
  const char* shown;
};

// Returns a factory rather than an entry so that every test case builds a fresh widget; the caller
// owns the pointer it returns. setup, when given, applies page limits before the text is typed.
template <typename T>
std::function<CEntryEdit*()> Make(std::function<void(T&)> setup = {}) {
  return [setup] {
    auto* e = new T;
    if (setup) setup(*e);
    return e;
  };
}

// By name: printed as raw bytes, the padding would be uninitialised memory.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseOnLeave : public ::testing::TestWithParam<ParseCase> {};

// The spy is made after typing, so the only commit it can see is the one caused by leaving.
TEST_P(ParseOnLeave, StoresCodeAndRewritesText) {
  const ParseCase& c = GetParam();
  std::unique_ptr<CEntryEdit> edit(c.make());
  // A no-op shared box keeps the invalid cases from opening a real dialog; the previous hook is
  // put back once the posted box has run.
  auto previous = CEntryEdit::SetErrorBox([](QWidget*, const QString&) {});
  edit->setText("#");  // what the page showed
  Retype(edit.get(), QString::fromUtf8(c.text));
  QSignalSpy committed(edit.get(), &CEntryEdit::ValueCommitted);
  Leave(edit.get());
  QApplication::sendPostedEvents();  // an invalid text's box
  CEntryEdit::SetErrorBox(previous);
  EXPECT_EQ(edit->Value(), c.code);
  EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
  // Invalid text still commits exactly once, carrying -1, after its box is handled.
  ASSERT_EQ(committed.count(), 1);
  EXPECT_EQ(committed.at(0).at(0).toInt(), c.code);
}

// Worked rows: gain 5.55 is truncated to 5.5, which is code 175 on a 0.1 dB scale where code 120
// reads 0.0. Empty text reads as zero and is then clamped, so an empty frequency becomes code 70,
// shown as 19.93. A text with no readable number yields -1 and is left exactly as typed. The delay
// entry, by contrast, reads any text and stores 1 for no number.
const ParseCase kParseCases[] = {
    // Frequency: nearest entry, midpoint goes down, limits.
    {"FreqMidpointDown", Make<CFreqEdit>(), "1000", 467, "996.9"},
    {"FreqAboveMidpoint", Make<CFreqEdit>(), "1002", 468, "1007"},
    {"FreqBelowRange", Make<CFreqEdit>(), "5", 70, "19.93"},
    {"FreqAboveRange", Make<CFreqEdit>(), "25000", 772, "20137"},
    {"FreqSpacesRemoved", Make<CFreqEdit>(), " 1 002 ", 468, "1007"},
    {"FreqPastedMinus", Make<CFreqEdit>(), "-5", 70, "19.93"},
    {"FreqEmptyIsZero", Make<CFreqEdit>(), "", 70, "19.93"},
    {"FreqLetterInvalid", Make<CFreqEdit>(), "1k", -1, "1k"},
    {"FreqTwoDotsInvalid", Make<CFreqEdit>(), "1.2.3", -1, "1.2.3"},
    {"FreqMinusInsideInvalid", Make<CFreqEdit>(), "10-0", -1, "10-0"},
    {"FreqPageLimits", Make<CFreqEdit>([](CFreqEdit& e) { e.SetLimits(118, 771); }), "10", 118,
     "31.99"},
    // Q: outside 0.25..102 gives index 0; entry 104 holds 81.0.
    {"QTooHigh", Make<CQEdit>(), "200", 0, "0.25"},
    {"QTooLow", Make<CQEdit>(), "0.1", 0, "0.25"},
    {"QNear104", Make<CQEdit>(), "91.2", 104, "81.0"},
    {"QNear105", Make<CQEdit>(), "95", 105, "102.0"},
    {"QTwoDecimalsBelow56", Make<CQEdit>(), "2.1", 38, "2.10"},
    {"QEmpty", Make<CQEdit>(), "", 0, "0.25"},
    // Gain: -18..+12 dB, truncated toward zero.
    {"GainTruncates", Make<CBoostEdit>(), "5.55", 175, "5.5"},
    {"GainBelowLimit", Make<CBoostEdit>(), "-20", 0, "-12.0"},
    {"GainJustBelowLimit", Make<CBoostEdit>(), "-12.5", 0, "-12.0"},
    {"GainAboveLimit", Make<CBoostEdit>(), "12.5", 240, "12.0"},
    {"GainNegativeTruncatesUp", Make<CBoostEdit>(), "-3.05", 90, "-3.0"},
    {"GainEmpty", Make<CBoostEdit>(), "", 120, "0.0"},
    {"GainDoubleMinusInvalid", Make<CBoostEdit>(), "--1", -1, "--1"},
    {"GainTrailingMinusInvalid", Make<CBoostEdit>(), "1-", -1, "1-"},
    // Volume: default -60..+6 dB, page limits.
    {"VolTruncates", Make<CVolEdit>(), "3.333", 1033, "3.3"},
    {"VolBelowDefault", Make<CVolEdit>(), "-70", 400, "-60.0"},
    {"VolAboveDefault", Make<CVolEdit>(), "9", 1060, "6.0"},
    {"VolPageLimit", Make<CVolEdit>([](CVolEdit& e) { e.SetLimits(-60, 15); }), "20", 1150, "15.0"},
    {"VolEmpty", Make<CVolEdit>(), "", 1000, "0.0"},
    {"VolInvalid", Make<CVolEdit>(), "3,3", -1, "3,3"},
    // Line level: whole dB.
    {"LineDropsFraction", Make<CLineVolEdit>(), "-7.9", 93, "-7"},
    {"LineAbove", Make<CLineVolEdit>(), "9", 106, "6"},
    {"LineBelow", Make<CLineVolEdit>(), "-99", 40, "-60"},
    {"LineHugeText", Make<CLineVolEdit>(), "99999999999999999999999", 106, "6"},
    {"LineEmpty", Make<CLineVolEdit>(), "", 100, "0"},
    // Raw integers: upper limit first, then lower.
    {"RawDropsFraction", Make<CLumoEdit>([](CLumoEdit& e) { e.SetLimits(0, 30); }), "12.7", 12,
     "12"},
    {"RawAbove", Make<CLumoEdit>([](CLumoEdit& e) { e.SetLimits(0, 30); }), "45", 30, "30"},
    {"RawBelow", Make<CLumoEdit>([](CLumoEdit& e) { e.SetLimits(0, 30); }), "-3", 0, "0"},
    {"RawCrossedLimitsTakeLower", Make<CLumoEdit>([](CLumoEdit& e) { e.SetLimits(10, 5); }), "7",
     10, "10"},
    {"RawEmpty", Make<CLumoEdit>(), "", 0, "0"},
    // Delay: rounds the dropped fraction only above one half; parses any text.
    {"DelayFractionNotAboveHalf", Make<COutDelaymsEdit>(), "10.01", 481, " 10.00ms"},
    {"DelayZero", Make<COutDelaymsEdit>(), "0", 1, "  0.00ms"},
    {"DelayEmpty", Make<COutDelaymsEdit>(), "", 1, "  0.00ms"},
    {"DelayMaxCode", Make<COutDelaymsEdit>(), "100", 4800, " 99.98ms"},
    {"DelayPageMax", Make<COutDelaymsEdit>([](COutDelaymsEdit& e) { e.SetMaxCode(2000); }), "100",
     2000, " 41.65ms"},
    {"DelayReparsesOwnText", Make<COutDelaymsEdit>(), " 10.00ms", 481, " 10.00ms"},
    {"DelayNoNumberIsZero", Make<COutDelaymsEdit>(), "abc", 1, "  0.00ms"},
    {"DelayRoundsUp", Make<COutDelaymsEdit>(), "0.02", 2, "  0.02ms"},
};

// Each case's name becomes the test name, so the names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Entries, ParseOnLeave, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An invalid text: the box first; the page hears of the -1, and of the leaving, only once the
// box is closed, so nothing is applied behind it.
TEST(Entries, InvalidTextRaisesTheBoxBeforeThePageHearsOfIt) {
  // Covers the six parsing entry kinds; the delay entry is left out because it reads any text
  // rather than rejecting it.
  const std::pair<const char*, std::function<CEntryEdit*()>> kinds[] = {
      {"freq", Make<CFreqEdit>()},  {"q", Make<CQEdit>()},          {"gain", Make<CBoostEdit>()},
      {"volume", Make<CVolEdit>()}, {"line", Make<CLineVolEdit>()}, {"raw", Make<CLumoEdit>()},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    std::unique_ptr<CEntryEdit> edit(make());
    QStringList order;
    // The hook records the entry's text at the moment the box is drawn, proving the invalid text
    // is still showing behind it.
    auto previous = CEntryEdit::SetErrorBox([&](QWidget* owner, const QString& t) {
      order << QString("box %1 over %2").arg(t, static_cast<QLineEdit*>(owner)->text());
    });
    QObject::connect(edit.get(), &CEntryEdit::ValueCommitted,
                     [&](int code) { order << QString("commit %1").arg(code); });
    QObject::connect(edit.get(), &CEntryEdit::Left, [&] { order << "left"; });
    edit->setText("5");
    Retype(edit.get(), "1k");
    Leave(edit.get());
    // Nothing is reported synchronously on leaving with invalid text; the box, the commit and Left
    // all wait for the posted event.
    EXPECT_TRUE(order.isEmpty());
    // Value() is already -1 while the confirmation is pending, so a page reading it early sees no
    // stale code.
    EXPECT_TRUE(edit->ConfirmPending());
    EXPECT_EQ(edit->Value(), -1);
    QApplication::sendPostedEvents();
    EXPECT_EQ(order, (QStringList{"box error float over 1k", "commit -1", "left"}));
    EXPECT_FALSE(edit->ConfirmPending());

    // A valid text raises no box.
    order.clear();
    // Second pass through the same entry, now with readable text.
    Retype(edit.get(), "2");
    Leave(edit.get());
    QApplication::sendPostedEvents();
    // Exactly the commit and Left, with no box entry between them.
    ASSERT_EQ(order.size(), 2);
    EXPECT_TRUE(order[0].startsWith("commit"));
    // The hook is reset inside the loop because each iteration installs a new one capturing that
    // iteration's order list.
    CEntryEdit::SetErrorBox(previous);
  }
}

// An entry's own error box takes precedence over the shared hook, and a box posted for an entry
// that is destroyed before the posted events run is never drawn.
TEST(Entries, OwnErrorBoxComesBeforeTheSharedOneAndAGoneEntryHearsNothing) {
  int shared = 0;
  int own = 0;
  auto previous = CEntryEdit::SetErrorBox([&](QWidget*, const QString&) { ++shared; });
  {
    CQEdit edit;
    edit.SetOwnErrorBox([&](QWidget*, const QString&) { ++own; });
    // Text the Q entry cannot read, so leaving posts a box request.
    Retype(&edit, "1/2");
    Leave(&edit);
    QApplication::sendPostedEvents();
  }
  EXPECT_EQ(own, 1);
  EXPECT_EQ(shared, 0);
  {
    auto edit = std::make_unique<CFreqEdit>();
    Retype(edit.get(), "1k");
    Leave(edit.get());
    edit.reset();  // the page went before the box could be shown
  }
  // The request posted by the destroyed frequency entry is processed here, and the shared hook
  // must stay untouched.
  QApplication::sendPostedEvents();
  EXPECT_EQ(shared, 0);
  CEntryEdit::SetErrorBox(previous);
}

// A focus loss caused by a popup, such as the context menu, neither commits nor rewrites the text,
// even though the text "7" disagrees with the stored code 150.
TEST(Entries, ContextMenuFocusLossDoesNotCommit) {
  CBoostEdit edit;
  edit.SetCode(150);
  edit.setText("7");
  QSignalSpy committed(&edit, &CEntryEdit::ValueCommitted);
  Leave(&edit, Qt::PopupFocusReason);
  EXPECT_EQ(committed.count(), 0);
  EXPECT_EQ(edit.Value(), 150);
  EXPECT_EQ(edit.text(), "7");
}

// The commit handler reads the text and already sees "3.3", so the text is rewritten before
// ValueCommitted, and Left comes after it.
TEST(Entries, CommitsBeforeLeftWithTextAlreadyRewritten) {
  CVolEdit edit;
  Retype(&edit, "3.333");
  QStringList order;
  QObject::connect(&edit, &CEntryEdit::ValueCommitted,
                   [&](int code) { order << QString("commit %1 %2").arg(code).arg(edit.text()); });
  QObject::connect(&edit, &CEntryEdit::Left, [&] { order << "left"; });
  Leave(&edit);
  EXPECT_EQ(order, (QStringList{"commit 1033 3.3", "left"}));
}

// The name and metre entries do not parse: leaving emits only Left, leaves the text as it was, and
// Value() stays -1.
TEST(Entries, NonParsingEntriesOnlyReportLeaving) {
  CNameEdit name;
  COutDelaymmEdit metres;
  for (CEntryEdit* e : std::initializer_list<CEntryEdit*>{&name, &metres}) {
    e->setText("  1.23mt");
    QSignalSpy committed(e, &CEntryEdit::ValueCommitted);
    QSignalSpy left(e, &CEntryEdit::Left);
    Leave(e);
    EXPECT_EQ(committed.count(), 0);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(e->text(), "  1.23mt");
    EXPECT_EQ(e->Value(), -1);
  }
}

// On leaving, each non-hex character becomes a space ("12zz" to "12  ") and text beyond sixteen
// characters is cut off.
TEST(HexEdit, LeavingKeepsSixteenCharsAndBlanksNonHex) {
  CHexEdit edit;
  edit.setText("12zz");
  Leave(&edit);
  EXPECT_EQ(edit.text(), "12  ");
  edit.setText("0123456789ABCDEF0123");
  Leave(&edit);
  EXPECT_EQ(edit.text(), "0123456789ABCDEF");
}

// ---------------------------------------------------------------------------
// Character filters: type one key into a prepared text and caret.

enum class Kind { Freq, Boost, Delay, DelayMetres, Name, Hex };

// Maps a Kind to a new entry; the return after the switch covers a value outside the enum.
std::unique_ptr<CEntryEdit> MakeKind(Kind k) {
  switch (k) {
    case Kind::Freq:
      return std::make_unique<CFreqEdit>();
    case Kind::Boost:
      return std::make_unique<CBoostEdit>();
    case Kind::Delay:
      return std::make_unique<COutDelaymsEdit>();
    case Kind::DelayMetres:
      return std::make_unique<COutDelaymmEdit>();
    case Kind::Name:
      return std::make_unique<CNameEdit>();
    case Kind::Hex:
      return std::make_unique<CHexEdit>();
  }
  return nullptr;
}

// One keystroke case; a key of '\b' is sent as Backspace rather than as a character.
struct TypeCase {
  const char* name;
  Kind kind;
  const char* before;
  int selStart;  // caret position when selLen is 0
  int selLen;
  char key;
  const char* after;
};

void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.name;
}

class TypeFilter : public ::testing::TestWithParam<TypeCase> {};

// The text and caret or selection are prepared with setText and setSelection, which the filters do
// not see, and then a single key is typed.
TEST_P(TypeFilter, AppliesCharacterRules) {
  const TypeCase& c = GetParam();
  auto edit = MakeKind(c.kind);
  edit->setText(QString::fromUtf8(c.before));
  if (c.selLen > 0) {
    edit->setSelection(c.selStart, c.selLen);
  } else {
    edit->setCursorPosition(c.selStart);
  }
  if (c.key == '\b') {
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
  } else {
    QTest::keyClick(edit.get(), c.key);
  }
  EXPECT_EQ(edit->text(), QString::fromUtf8(c.after));
}

// Notable rows: a dot typed over a selected dot is still refused, so the one-dot rule counts the
// dot being replaced. A minus is accepted only at position 0 and only when none exists or the
// existing one is selected. A full sixteen-character hex text refuses insertion but accepts
// replacement of a selection.
const TypeCase kTypeCases[] = {
    // Unsigned decimals.
    {"UnsignedDigit", Kind::Freq, "10", 2, 0, '0', "100"},
    {"UnsignedFirstDot", Kind::Freq, "10", 2, 0, '.', "10."},
    {"UnsignedSecondDot", Kind::Freq, "1.5", 3, 0, '.', "1.5"},
    {"UnsignedDotOverSelectedDot", Kind::Freq, "1.5", 1, 1, '.', "1.5"},
    {"UnsignedNoMinus", Kind::Freq, "10", 0, 0, '-', "10"},
    {"UnsignedNoLetter", Kind::Freq, "10", 2, 0, 'k', "10"},
    {"UnsignedNoSpace", Kind::Freq, "10", 2, 0, ' ', "10"},
    {"UnsignedBackspace", Kind::Freq, "10", 2, 0, '\b', "1"},
    {"DelayNoMinus", Kind::Delay, "5", 0, 0, '-', "5"},
    {"MetresDigit", Kind::DelayMetres, "5", 1, 0, '7', "57"},
    // Signed decimals and the caret rule.
    {"SignedMinusFirst", Kind::Boost, "5", 0, 0, '-', "-5"},
    {"SignedMinusNotFirst", Kind::Boost, "5", 1, 0, '-', "5"},
    {"SignedSecondMinus", Kind::Boost, "-5", 2, 0, '-', "-5"},
    {"SignedDigitInFrontOfMinus", Kind::Boost, "-5", 0, 0, '3', "-5"},
    {"SignedDotInFrontOfMinus", Kind::Boost, "-5", 0, 0, '.', "-5"},
    {"SignedReplaceSelectionFromStart", Kind::Boost, "-5", 0, 2, '3', "3"},
    {"SignedReplaceMinusWithMinus", Kind::Boost, "-5", 0, 1, '-', "-5"},
    {"SignedDigitAfterMinus", Kind::Boost, "-5", 1, 0, '3', "-35"},
    {"SignedSecondDot", Kind::Boost, "-1.5", 4, 0, '.', "-1.5"},
    {"SignedNoLetter", Kind::Boost, "1", 1, 0, 'e', "1"},
    // Hexadecimal.
    {"HexLower", Kind::Hex, "ab", 2, 0, 'f', "abf"},
    {"HexUpper", Kind::Hex, "ab", 2, 0, 'C', "abC"},
    {"HexNoG", Kind::Hex, "ab", 2, 0, 'g', "ab"},
    {"HexFull", Kind::Hex, "0123456789abcdef", 16, 0, '1', "0123456789abcdef"},
    {"HexFullBackspace", Kind::Hex, "0123456789abcdef", 16, 0, '\b', "0123456789abcde"},
    {"HexFullReplaceSelection", Kind::Hex, "0123456789abcdef", 0, 1, 'f', "f123456789abcdef"},
    // Names.
    {"NameNoSeparator", Kind::Name, "CH", 2, 0, '@', "CH"},
    {"NameAnything", Kind::Name, "CH", 2, 0, '#', "CH#"},
};

// Test names are taken from each case's name field.
INSTANTIATE_TEST_SUITE_P(Entries, TypeFilter, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The separator is also stripped from text inserted programmatically, not only from typed keys.
TEST(NameEdit, InsertedTextLosesTheSeparator) {
  CNameEdit edit;
  edit.insert("Sub@woofer@");
  EXPECT_EQ(edit.text(), "Subwoofer");
}

// Ctrl+A is not refused as the letter A, so the line edit's own select-all still runs.
TEST(Entries, ShortcutsAreNotFiltered) {
  CFreqEdit edit;
  edit.setText("123");
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);  // select all
  EXPECT_EQ(edit.selectedText(), "123");
}

// ---------------------------------------------------------------------------

TEST(Entries, ArrowKeysAskThePageToStep) {
  // Up and Right ask for a step up and Left and Down for a step down, each carrying the control
  // id; the final check proves each key emits only one request.
  CFreqEdit edit;
  edit.SetControlId(1234);
  QSignalSpy steps(&edit, &CEntryEdit::StepRequested);
  const std::pair<Qt::Key, bool> keys[] = {
      {Qt::Key_Up, true}, {Qt::Key_Right, true}, {Qt::Key_Left, false}, {Qt::Key_Down, false}};
  for (const auto& [key, up] : keys) {
    QTest::keyClick(&edit, key);
    ASSERT_FALSE(steps.isEmpty());
    const QList<QVariant> args = steps.takeFirst();
    EXPECT_EQ(args.at(0).toInt(), 1234);
    EXPECT_EQ(args.at(1).toBool(), up) << key;
  }
  EXPECT_TRUE(steps.isEmpty());
}

// Stepping does not consume the arrow: the caret still moves from 2 to 1.
TEST(Entries, ArrowKeysStillMoveTheCaret) {
  CBoostEdit edit;
  edit.setText("12");
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, Qt::Key_Left);
  EXPECT_EQ(edit.cursorPosition(), 1);
}

// Name, hex and metre entries emit no step request for any arrow.
TEST(Entries, EntriesWithoutStepIgnoreArrows) {
  CNameEdit name;
  CHexEdit hex;
  COutDelaymmEdit metres;
  for (CEntryEdit* e : std::initializer_list<CEntryEdit*>{&name, &hex, &metres}) {
    QSignalSpy steps(e, &CEntryEdit::StepRequested);
    QTest::keyClick(e, Qt::Key_Up);
    QTest::keyClick(e, Qt::Key_Left);
    EXPECT_EQ(steps.count(), 0);
  }
}

// The window is shown and made active so that setFocus and Tab or Enter really move focus; SetUp
// fails the test if first does not end up focused.
class EntryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    first = new CVolEdit;
    second = new CFreqEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(first->hasFocus());
  }
  QWidget window;
  CVolEdit* first = nullptr;
  CFreqEdit* second = nullptr;
};

// Enter commits the typed 3.333 as code 1033 and moves focus to second.
TEST_F(EntryWindow, EnterMovesOnAndCommits) {
  QSignalSpy committed(first, &CEntryEdit::ValueCommitted);
  Retype(first, "3.333");
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(second->hasFocus());
  ASSERT_EQ(committed.count(), 1);
  EXPECT_EQ(committed.at(0).at(0).toInt(), 1033);
}

// The focused entry uses look::TextFocused. An idle entry uses look::TextNormal until
// SetIdleTextColour is called, and the new colour shows once that entry loses focus again.
TEST_F(EntryWindow, FocusedTextIsOrangeIdleIsPageColour) {
  EXPECT_EQ(first->palette().color(QPalette::Text), look::TextFocused());
  EXPECT_EQ(second->palette().color(QPalette::Text), look::TextNormal());
  second->SetIdleTextColour(Qt::cyan);
  second->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(first->palette().color(QPalette::Text), look::TextNormal());
  EXPECT_EQ(second->palette().color(QPalette::Text), look::TextFocused());
  first->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(second->palette().color(QPalette::Text), QColor(Qt::cyan));
}

// Every code an entry can show: left untouched or retyped as shown it commits nothing, so the
// page sends nothing; typed over another value, the text reads back as that code.
struct RoundTripKind {
  const char* name;
  std::function<CEntryEdit*()> make;
  // A typed setter is needed because SetCode is reached through the concrete class, not through
  // CEntryEdit.
  std::function<void(CEntryEdit*, int)> setCode;
  int lo, hi;                                    // codes the page can hold
  int typedHi;                                   // highest code a typed text reaches
  std::vector<std::pair<int, int>> sharedTexts;  // code, the code its text reads as
};

// The static_cast assumes the entry really is a T; it is always paired with Make<T> for the same
// T.
template <typename T>
std::function<void(CEntryEdit*, int)> SetCodeOf() {
  return [](CEntryEdit* e, int code) { static_cast<T*>(e)->SetCode(code); };
}

// For each code, leaving with the text untouched, and then retyping the same text, must commit
// nothing. Starting from another code, typing that code's text must commit it, with the text
// unchanged. For example, q code 104 shows 81.0, which is expected to read back as 101.
TEST(Entries, EveryShownCodeReadsBackAsItself) {
  const RoundTripKind kinds[] = {
      {"freq",
       Make<CFreqEdit>([](CFreqEdit& e) { e.SetLimits(0, 820); }),
       SetCodeOf<CFreqEdit>(),
       0,
       820,
       820,
       {}},
      // Entry 104 holds 81.0, as 101 does.
      {"q", Make<CQEdit>(), SetCodeOf<CQEdit>(), 0, 105, 105, {{104, 101}}},
      // Shelf gains reach +18 dB by steps; typing stops at +12.
      {"gain", Make<CBoostEdit>(), SetCodeOf<CBoostEdit>(), 0, 300, 240, {}},
      {"volume",
       Make<CVolEdit>([](CVolEdit& e) { e.SetLimits(-60, 15); }),
       SetCodeOf<CVolEdit>(),
       400,
       1150,
       1150,
       {}},
      {"line", Make<CLineVolEdit>(), SetCodeOf<CLineVolEdit>(), 40, 106, 106, {}},
      {"raw",
       Make<CLumoEdit>([](CLumoEdit& e) { e.SetLimits(-60, 127); }),
       SetCodeOf<CLumoEdit>(),
       -60,
       127,
       127,
       {}},
      // Code 1 is no delay, the lowest the processor takes.
      {"delay", Make<COutDelaymsEdit>(), SetCodeOf<COutDelaymsEdit>(), 1, 4800, 4800, {}},
  };
  for (const RoundTripKind& k : kinds) {
    std::unique_ptr<CEntryEdit> edit(k.make());
    QSignalSpy committed(edit.get(), &CEntryEdit::ValueCommitted);
    for (int code = k.lo; code <= k.hi; ++code) {
      k.setCode(edit.get(), code);
      const QString shown = edit->text();

      Leave(edit.get());
      Retype(edit.get(), shown);
      Leave(edit.get());
      ASSERT_EQ(committed.count(), 0) << k.name << " " << code;
      EXPECT_EQ(edit->Value(), code) << k.name;
      EXPECT_EQ(edit->text(), shown) << k.name;

      // Codes above typedHi can be shown but not typed, because typing clamps. Gain codes 241 to
      // 300 are set only by steps.
      if (code > k.typedHi) continue;
      int expected = code;
      for (const auto& [from, to] : k.sharedTexts) {
        if (from == code) expected = to;
      }
      // The other end of the range is chosen so the typed text is a real change; the lowest code
      // uses the highest instead of itself.
      k.setCode(edit.get(), code == k.lo ? k.hi : k.lo);
      Retype(edit.get(), shown);
      Leave(edit.get());
      ASSERT_EQ(committed.count(), 1) << k.name << " " << code;
      EXPECT_EQ(committed.takeFirst().at(0).toInt(), expected)
          << k.name << " " << shown.toStdString();
      EXPECT_EQ(edit->text(), shown) << k.name;
    }
  }
}

// Escape puts back the text the entry had when the focus came in or it last committed, and
// leaving then commits nothing; with nothing to put back the key reaches the dialog.
TEST(Entries, EscapeRestoresTheCommittedTextForEveryClass) {
  struct EscapeCase {
    const char* name;
    std::function<CEntryEdit*()> make;
    const char* typed;
  };
  const EscapeCase cases[] = {
      {"freq", Make<CFreqEdit>(), "5"},        {"q", Make<CQEdit>(), "5"},
      {"gain", Make<CBoostEdit>(), "5"},       {"volume", Make<CVolEdit>(), "5"},
      {"line", Make<CLineVolEdit>(), "5"},     {"raw", Make<CLumoEdit>(), "5"},
      {"delay", Make<COutDelaymsEdit>(), "5"}, {"metres", Make<COutDelaymmEdit>(), "5"},
      {"name", Make<CNameEdit>(), "x"},        {"hex", Make<CHexEdit>(), "a"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    CEntryEdit* edit = c.make();
    layout->addWidget(edit);
    // A second focusable widget gives Tab somewhere to go when it leaves the entry.
    layout->addWidget(new QLineEdit);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The text is set before focus comes in, so "12" is what Escape restores to.
    edit->setText("12");  // the page's text
    edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(edit->hasFocus());
    const int stored = edit->Value();
    QSignalSpy committed(edit, &CEntryEdit::ValueCommitted);

    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    ASSERT_NE(edit->text(), "12");
    // Escape restores the text, clears the modified flag and is consumed, so the dialog is not
    // rejected.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_FALSE(edit->isModified());
    EXPECT_EQ(rejected.count(), 0);
    // Leaving after Escape commits nothing and keeps the stored code.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(committed.count(), 0);
    EXPECT_EQ(edit->Value(), stored);
    EXPECT_EQ(edit->text(), "12");

    // With nothing changed since focus came in, Escape is not consumed and reaches the dialog,
    // which rejects.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
  }
}

// After 3.333 is committed and shown as "3.3", Escape over a later edit goes back to "3.3", and
// the stored code stays 1033.
TEST_F(EntryWindow, EscapeAfterACommitRestoresTheCommittedText) {
  QTest::keyClicks(first, "3.333");
  QTest::keyClick(first, Qt::Key_Tab);
  first->setFocus(Qt::TabFocusReason);
  QSignalSpy committed(first, &CEntryEdit::ValueCommitted);
  QTest::keyClicks(first, "9");
  QTest::keyClick(first, Qt::Key_Escape);
  EXPECT_EQ(first->text(), "3.3");
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(committed.count(), 0);
  EXPECT_EQ(first->Value(), 1033);
}

// LeadingNumber reads an optional sign, digits and one dot from the start, after leading spaces,
// and stops at the first other character. "7-3" gives 7, and text with no number, including "."
// alone, gives 0.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  const std::pair<const char*, double> cases[] = {
      {" 10.00ms", 10.0}, {"-5", -5.0}, {"+3", 3.0},     {"abc", 0.0}, {"", 0.0},
      {".5", 0.5},        {"5.", 5.0},  {"-.25", -0.25}, {".", 0.0},   {"7-3", 7.0},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
  }
}

}  // namespace
}  // namespace vemora
