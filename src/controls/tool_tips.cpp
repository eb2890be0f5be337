/*
 * Holds one fixed table that maps dotted keys to tip texts in both interface languages, searched
 * by a linear string compare. ApplyToolTips stores each widget's key and number as dynamic
 * properties, sets the tip at once and connects the widget to the language notifier once. On each
 * language switch, ShowTip reads those properties back, rebuilds the tip in the current language
 * and renames the widget for screen readers. ToolTipText puts a channel or band number in place of
 * "%1".
 */
#include "controls/tool_tips.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <cstring>

#include "controls/accessibility.h"
#include "controls/language.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// One table row, holding the lookup key and its text in both languages.
struct TipRow {
  const char* key;
  UiText text;
};

// clang-format off
constexpr TipRow kTips[] = {
    // Main page, top bar.
    {"main.system", Tr("tips", "System: switch the interface language, restore the processor's factory settings, open the user guide, about this program")},
    {"main.presets", Tr("tips", "Presets: load or save a preset memory of the processor, or load or save a preset file on this computer")},
    {"main.link", Tr("tips", "Link: choose which output channels move together; a change to one then applies to its whole group")},
    {"main.copy", Tr("tips", "Copy Parm: copy the EQ, delay or crossover of one output channel to others")},
    {"main.autoMode", Tr("tips", "AutoSwiMode (automatic mode switching): ticked, the processor changes its mode by itself; on or off")},
    // Status bar, A/B comparison.
    {"ab.a", Tr("tips", "A: switch to setup A and send only the settings that differ from B; the lit slot takes your edits")},
    {"ab.b", Tr("tips", "B: switch to setup B and send only the settings that differ from A; the lit slot takes your edits")},
    {"ab.copyToB", Tr("tips", "A→B: copy setup A into B, so that both hold the same settings")},
    {"ab.copyToA", Tr("tips", "B→A: copy setup B into A, so that both hold the same settings")},
    {"title.minimise", Tr("tips", "Minimise the window")},
    {"title.quit", Tr("tips", "Quit the editor (channel names being typed are saved)")},
    // Main page, source strips and input list.
    {"source.level", Tr("tips", "Level of this input, -60.0 to +6.0 dB; type a value, or use the wheel or arrow keys")},
    {"source.fader", Tr("tips", "Fader of this input's level, -60.0 (bottom) to +6.0 dB (top)")},
    {"source.mute", Tr("tips", "Mute this input: red is muted, green is sounding")},
    {"source.phase", Tr("tips", "Polarity of this input: p-ph normal, n-ph inverted")},
    {"main.input", Tr("tips", "Audio in: the source the processor plays: analog, digital A or B, mixer or Bluetooth")},
    {"cross.hpfType", Tr("tips", "High-pass filter of the channel named at the bottom: slope and kind, or By pass (off)")},
    {"cross.hpfFreq", Tr("tips", "High-pass corner frequency of the channel named at the bottom, 10.00 Hz to 18069 Hz")},
    {"cross.lpfType", Tr("tips", "Low-pass filter of the channel named at the bottom: slope and kind, or By pass (off)")},
    {"cross.lpfFreq", Tr("tips", "Low-pass corner frequency of the channel named at the bottom, 31.99 Hz to 19940 Hz")},
    // Main page, microphone strip.
    {"mic.select", Tr("tips", "MIC: show the microphone's EQ page; the crossover controls then set the microphone's filters")},
    {"mic.level", Tr("tips", "DC: the microphone's effect level, -60.0 to +15.0 dB")},
    {"mic.fader", Tr("tips", "Fader of the microphone's effect level, -60.0 (bottom) to +15.0 dB (top)")},
    {"mic.noise", Tr("tips", "Noise (noise gate): the microphone is silenced below this level, -60 to -32 dB")},
    {"mic.feedback", Tr("tips", "Feeb (feedback suppressor): how hard howling is suppressed, 0 (off) to 5 (strongest)")},
    {"mic.phase", Tr("tips", "Polarity of the microphone: p-ph normal, n-ph inverted")},
    {"mic.echo", Tr("tips", "Show the microphone's echo page")},
    {"mic.reverb", Tr("tips", "Show the microphone's reverb page")},
    // Main page, output strips.
    {"out.select", Tr("tips", "CH%1: show output %1's EQ page; the crossover controls then set its filters")},
    {"out.name", Tr("tips", "Name of output %1, free text kept on this computer")},
    {"out.delayMs", Tr("tips", "Delay of output %1, 0 to 100 ms")},
    {"out.delayMetres", Tr("tips", "Delay of output %1 as a distance (mt = metres of sound travel), 0 to 34 m; linked channels do not follow")},
    {"out.volume", Tr("tips", "Volume of output %1, -60.0 to +15.0 dB")},
    {"out.fader", Tr("tips", "Fader of output %1's volume, -60.0 (bottom) to +15.0 dB (top)")},
    {"out.mix", Tr("tips", "MIX: show which inputs feed output %1 and at what level")},
    {"out.mute", Tr("tips", "Mute output %1: red is muted, green is sounding")},
    {"out.phase", Tr("tips", "Polarity of output %1: p-ph normal, n-ph inverted")},
    // EQ bands (output, microphone, echo and reverb pages).
    {"band.type", Tr("tips", "Type of band %1: Peak (bell), Losh (low shelf), Hish (high shelf), Pass (all-pass) or Noch (notch)")},
    {"band.freq", Tr("tips", "Fre: centre frequency of band %1, 19.93 Hz to 20137 Hz")},
    {"band.q", Tr("tips", "Qval: width of band %1, 0.25 (wide) to 102.0 (narrow); shelves up to their limit")},
    {"band.gain", Tr("tips", "Gain of band %1, -12.0 to +12.0 dB")},
    {"band.slider", Tr("tips", "Gain of band %1, -12.0 (bottom) to +12.0 dB (top)")},
    {"page.reset", Tr("tips", "RST: set every band of this page back to a flat Peak at 0 dB, switched on")},
    {"effect.lpfType", Tr("tips", "Low-pass filter of the effect return: slope and kind, or By pass (off)")},
    {"effect.lpfFreq", Tr("tips", "Low-pass corner frequency of the effect return, 31.99 Hz to 19940 Hz")},
    // Echo parameters, in the processor's own steps.
    {"echo.leftGain", Tr("tips", "L Echo gain: level of the left echoes, 0 to 160")},
    {"echo.leftTime", Tr("tips", "L Echo times: time between left echoes, 0 to 800")},
    {"echo.leftRepeat", Tr("tips", "L Echo repeat: how long the left echoes go on, 0 to 128")},
    {"echo.rightGain", Tr("tips", "R Echo gain: level of the right echoes, 0 to 160")},
    {"echo.rightTime", Tr("tips", "R Echo times: time between right echoes, 0 to 800")},
    {"echo.rightRepeat", Tr("tips", "R Echo repeat: how long the right echoes go on, 0 to 128")},
    {"echo.leftPreGain", Tr("tips", "L Predelay gain: level of the first left echo, 0 to 160")},
    {"echo.leftPreTime", Tr("tips", "L Predelay time: wait before the first left echo, 0 to 600")},
    {"echo.rightPreGain", Tr("tips", "R Predelay gain: level of the first right echo, 0 to 160")},
    {"echo.rightPreTime", Tr("tips", "R Predelay time: wait before the first right echo, 0 to 600")},
    // Reverb parameters, in the processor's own steps.
    {"reverb.direct", Tr("tips", "DIR: level of the direct (dry) sound, 0 to 250")},
    {"reverb.wet", Tr("tips", "WET: level of the reverb, 0 to 250")},
    {"reverb.leftPreGain", Tr("tips", "L Predelay gain: level of the left early sound, 0 to 128")},
    {"reverb.leftPreTime", Tr("tips", "L Predelay time: wait before the left reverb starts, 0 to 250")},
    {"reverb.rightPreGain", Tr("tips", "R Predelay gain: level of the right early sound, 0 to 128")},
    {"reverb.rightPreTime", Tr("tips", "R Predelay time: wait before the right reverb starts, 0 to 250")},
    {"reverb.decay", Tr("tips", "Decay: how long the reverb lasts, 0 to 250")},
    {"reverb.colour", Tr("tips", "Color: tone of the reverb, 0 to 200")},
    {"reverb.damping", Tr("tips", "Damping: how fast the highs die away, 0 to 200")},
    {"reverb.earlyDiffuser", Tr("tips", "Early diffuser: how dense the early reflections are, 0 to 255 (slider from 20)")},
    {"reverb.decayDiffuser", Tr("tips", "Decay diffuser: how dense the reverb tail is, 0 to 255 (slider from 20)")},
    // Matrix page.
    {"matrix.level", Tr("tips", "Level of this input in the mix of this output, -60 to +6 dB")},
    {"matrix.fader", Tr("tips", "Fader of this input's level in the mix, -60 (bottom) to +6 dB (top)")},
    // Dialogs.
    {"dialog.close", Tr("tips", "Close this dialog without changing anything more")},
    {"dialog.ok", Tr("tips", "Accept and close")},
    {"dialog.cancel", Tr("tips", "Close without changing anything")},
    {"gang.allow", Tr("tips", "Link: ticked, the channels ticked in one row move together")},
    {"gang.cell", Tr("tips", "Tick to put output %1 in this row's group")},
    {"gang.reset", Tr("tips", "Clear every group")},
    {"copy.source", Tr("tips", "Source: the output channel whose settings are copied")},
    {"copy.destination", Tr("tips", "Destination: copy to output %1")},
    {"copy.peq", Tr("tips", "Item: all EQ bands")},
    {"copy.delay", Tr("tips", "Item: the delay")},
    {"copy.filters", Tr("tips", "Item: the high-pass and low-pass crossover filters")},
    {"copy.copy", Tr("tips", "CopyTo: copy the ticked items to the ticked channels and send them to the processor")},
    {"compare.send", Tr("tips", "Send your values of the listed settings to the processor; everything else stays as the processor has it")},
    {"compare.keep", Tr("tips", "Take the processor's values of the listed settings; nothing is sent")},
    {"preset.list", Tr("tips", "The processor's preset memories: pick one")},
    {"preset.recall", Tr("tips", "Recall: load the chosen preset into the processor")},
    {"preset.save", Tr("tips", "Save: store the current settings in the chosen preset memory")},
    {"preset.rename", Tr("tips", "Rename: give the chosen preset memory a new name")},
    {"preset.name", Tr("tips", "Name of the preset, as many characters as the processor keeps")},
    {"preset.id", Tr("tips", "Number of the preset memory")},
    {"login.user", Tr("tips", "Log in as user")},
    {"login.supervisor", Tr("tips", "Log in as supervisor")},
    {"login.password", Tr("tips", "Password: up to 16 hexadecimal digits (0-9, A-F)")},
    {"login.show", Tr("tips", "Show the password as typed")},
};
// clang-format on

const TipRow* Find(const char* key) {
  // A null key matches no row, so ToolTipText returns an empty string for it and HasToolTip
  // returns false.
  if (key == nullptr) return nullptr;
  // Keys are compared by their characters, not by pointer, so a key read back from a widget
  // property still matches its row. If a key appeared twice, the first row would win.
  for (const TipRow& row : kTips) {
    // The pointer refers into the static table and stays valid for the whole run.
    if (std::strcmp(row.key, key) == 0) return &row;
  }
  return nullptr;
}

// These names are the dynamic properties on each widget that carry its key and number from
// ApplyToolTips to each later ShowTip call.
constexpr const char* kKeyProperty = "vemoraToolTipKey";
constexpr const char* kNumberProperty = "vemoraToolTipNumber";

void ShowTip(QWidget* widget) {
  // The byte array is held in a local so that its constData stays valid for both calls below.
  const QByteArray key = widget->property(kKeyProperty).toByteArray();
  // This is -1 when the tip has no number, as stored from ToolTipFor.
  const int number = widget->property(kNumberProperty).toInt();
  // The language is read on every call, so running this again after a switch gives the tip in the
  // new language.
  widget->setToolTip(ToolTipText(key.constData(), IsChineseInterface(), number));
  // A screen reader reads the tip as the description; the name comes with it.
  NameAfterToolTip(widget, key.constData(), number);
}

}  // namespace

// Finds the row, picks its text in the requested language and fills in the number. An unknown key
// gives an empty string, and Qt treats an empty tip as no tip at all.
QString ToolTipText(const char* key, bool chinese, int number) {
  const TipRow* row = Find(key);
  if (row == nullptr) return QString();
  QString text = row->text.Q(chinese);
  // The number is filled in only when it is not negative and the text holds "%1"; with -1 the
  // marker stays as written. QString::arg replaces every "%1", so "out.select" with 2 gives "CH2:
  // show output 2's EQ page; the crossover controls then set its filters".
  if (number >= 0 && text.contains(QStringLiteral("%1"))) text = text.arg(number);
  return text;
}

bool HasToolTip(const char* key) {
  return Find(key) != nullptr;
}

// The keys are returned in table order, as pointers into the static table.
std::vector<const char*> ToolTipKeys() {
  std::vector<const char*> keys;
  for (const TipRow& row : kTips) keys.push_back(row.key);
  return keys;
}

void ApplyToolTips(std::initializer_list<ToolTipFor> tips) {
  // Copies the list into a vector and uses the vector form, so both forms behave the same.
  ApplyToolTips(std::vector<ToolTipFor>(tips));
}

void ApplyToolTips(const std::vector<ToolTipFor>& tips) {
  for (const ToolTipFor& tip : tips) {
    QWidget* widget = tip.widget;
    // Null entries are skipped, so a list may name controls that a given dialog did not create.
    if (widget == nullptr) continue;
    // If the key property already exists, this widget has been through here before and is already
    // connected. Applying again then only replaces its key and number, and a language switch still
    // rebuilds its tip only once.
    const bool followed = widget->property(kKeyProperty).isValid();
    widget->setProperty(kKeyProperty, QByteArray(tip.key));
    widget->setProperty(kNumberProperty, tip.number);
    // The tip is set at once; the connection below only handles later language switches.
    ShowTip(widget);
    if (!followed) {
      // The widget is the context object of the connection, so Qt drops the connection when the
      // widget is destroyed and the lambda never runs with a dead pointer.
      QObject::connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, widget,
                       [widget] { ShowTip(widget); });
    }
  }
}

}  // namespace vemora
