/*
 * Translates captions between English and Chinese by searching fixed arrays of UiText entries.
 * TranslateCaption chooses the array from the CaptionTable and the direction from the language id,
 * then the templated LookUp walks that array and compares the text either with each entry's
 * English source or with its Q(true) form. Static captions going back to English try the main
 * array first and then the array of extra Chinese forms. A text found nowhere comes back
 * unchanged.
 */
#include "controls/translations.h"

#include <cstddef>

#include "controls/language.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// Static texts. To Chinese: each English caption's translation. To English: any Chinese form
// the pages write, these and the further forms below.
constexpr UiText kStatic[] = {
    Tr("captions", "vol"),
    Tr("captions", "delay"),
    Tr("captions", "DC"),
    Tr("captions", "noise"),
    Tr("captions", "feeb"),
    Tr("captions", "Audio in"),
    Tr("captions", "HP filter"),
    Tr("captions", "LP filter"),
    Tr("captions", "MUSIC"),
    Tr("captions", "MIC"),
    Tr("captions", "SPDIF"),
    Tr("captions", "ANALOG"),
    Tr("captions", "BT"),
    Tr("captions", "Type"),
    Tr("captions", "Fre"),
    Tr("captions", "Qval"),
    Tr("captions", "Gain"),
    Tr("captions", "SPDIF input"),
    Tr("captions", "ANALOG input"),
    Tr("captions", "BT input"),
    Tr("captions", "MIC input"),
    Tr("captions", "L Predelay gain:"),
    Tr("captions", "L Predelay time:"),
    Tr("captions", "L Echo gain:"),
    Tr("captions", "L Echo times:"),
    Tr("captions", "L Echo repeat:"),
    Tr("captions", "R Predelay gain:"),
    Tr("captions", "R Predelay time:"),
    Tr("captions", "R Echo gain:"),
    Tr("captions", "R Echo times:"),
    Tr("captions", "R Echo repeat:"),
    Tr("captions", "Decay:"),
    Tr("captions", "DIR:"),
    Tr("captions", "Color:"),
    Tr("captions", "Early diffuser:"),
    Tr("captions", "Decay diffuser:"),
    Tr("captions", "Damping:"),
    Tr("captions", "WET:"),
    Tr("captions", "Link Setup"),
    Tr("captions", "Copy Parm"),
    Tr("captions", "Recall params from memory"),
    Tr("captions", "Store params to memory"),
};

// Chinese forms of static captions beside their usual translation ("直通" for DC, the long
// channel forms of the reverb's predelay captions): read back to English only.
constexpr UiText kStaticChineseForms[] = {
    Tr("captions", "DC", "Chinese layout 1"),
    Tr("captions", "L Predelay time:", "Chinese layout 1"),
    Tr("captions", "L Predelay gain:", "Chinese layout 1"),
    Tr("captions", "R Predelay time:", "Chinese layout 1"),
    Tr("captions", "R Predelay gain:", "Chinese layout 1"),
};

// Buttons, check boxes and group boxes: one pair per row, used in both directions
// (from = English, to = Chinese).
constexpr UiText kButtonPairs[] = {
    Tr("captions.button", "p-ph"),          Tr("captions.button", "n-ph"),
    Tr("captions.button", "Disconnect"),    Tr("captions.button", "Connected"),
    Tr("captions.button", "MIX"),           Tr("captions.button", "RST"),
    Tr("captions.button", "MIC"),           Tr("captions.button", "echo"),
    Tr("captions.button", "reveb"),         Tr("captions.button", "OK"),
    Tr("captions.button", "Quit"),          Tr("captions.button", "Cancel"),
    Tr("captions.button", "Recall"),        Tr("captions.button", "Rename"),
    Tr("captions.button", "Save"),          Tr("captions.button", "Sync,wait"),
    Tr("captions.button", "Device unbind"), Tr("captions.button", "Import,wait"),
    Tr("captions.button", "Exprot,wait"),   Tr("captions.button", "Link"),
    Tr("captions.button", "Copy Parm"),     Tr("captions.button", "CopyTo"),
};

constexpr UiText kCheckBoxPairs[] = {
    Tr("captions.check", "Link"),
    Tr("captions.check", "AutoSwiMode"),
    Tr("captions.check", "Show"),
};

constexpr UiText kGroupBoxPairs[] = {
    Tr("captions.group", "Source"),
    Tr("captions.group", "Destination"),
    Tr("captions.group", "Item"),
};

// To Chinese: the translation of the English caption; to English: the English of a Chinese one.
template <std::size_t N>
bool LookUp(const UiText (&table)[N], const QString& text, bool toChinese, QString* out) {
  // A linear scan that returns on the first hit, so when two entries share a source or a Q(true)
  // text, the earlier entry decides.
  for (const UiText& caption : table) {
    // The source is converted from UTF-8 on every pass, so the arrays stay constexpr and hold no
    // QString.
    const QString english = QString::fromUtf8(caption.source);
    // QString == is exact and case-sensitive: "ok" or "OK " finds nothing and is returned as it
    // came.
    if (toChinese ? text == english : text == caption.Q(true)) {
      *out = toChinese ? caption.Q(true) : english;
      return true;
    }
  }
  return false;
}

// Wraps the four-argument form for callers that only need the result: on a miss the input itself
// is returned, so "not found" and "translates to itself" look the same.
template <std::size_t N>
QString LookUp(const UiText (&table)[N], const QString& text, bool toChinese) {
  QString out;
  return LookUp(table, text, toChinese, &out) ? out : text;
}

}  // namespace

// Example: Button table, text "OK", a Chinese language id: LookUp compares "OK" with each source,
// finds the OK entry and returns its Q(true) text; with any other id it compares with the Q(true)
// texts instead, and the English "OK" matches none, so it comes back unchanged.
QString TranslateCaption(CaptionTable table, const QString& text, int lcid) {
  const bool chinese = IsChineseLanguage(lcid);
  switch (table) {
    case CaptionTable::LumoStatic:
      // English to Chinese uses only kStatic; the extra Chinese forms are never produced, only
      // recognised.
      if (chinese) return LookUp(kStatic, text, true);
      {
        QString english;
        // The main array is searched first, so a Chinese text found in both arrays gets kStatic's
        // English.
        if (LookUp(kStatic, text, false, &english)) return english;
        return LookUp(kStaticChineseForms, text, false);
      }
    case CaptionTable::Button:
      return LookUp(kButtonPairs, text, chinese);
    case CaptionTable::CheckBox:
      return LookUp(kCheckBoxPairs, text, chinese);
    case CaptionTable::GroupBox:
      return LookUp(kGroupBoxPairs, text, chinese);
  }
  // Reached only if the table value is outside the enumerators listed in the switch.
  return text;
}

QString TranslateCaption(CaptionTable table, const QString& text) {
  return TranslateCaption(table, text, InterfaceLanguage());
}

}  // namespace vemora
