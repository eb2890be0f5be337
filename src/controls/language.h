#pragma once
// The process-wide interface language. 2052 shows Simplified Chinese, any other
// value English. Translated controls relabel themselves when it changes.
#include <QObject>

namespace vemora {

constexpr int kLcidChinese = 2052;
constexpr int kLcidEnglishUs = 1033;
constexpr int kLcidEnglishUk = 0x0809;

void SetInterfaceLanguage(int lcid);
int InterfaceLanguage();
inline bool IsChineseLanguage(int lcid) {
  return lcid == kLcidChinese;
}
inline bool IsChineseInterface() {
  return IsChineseLanguage(InterfaceLanguage());
}

// Broadcasts language changes to every control that translates its captions.
class LanguageNotifier : public QObject {
  Q_OBJECT
 public:
  static LanguageNotifier& Instance();

 signals:
  void LanguageChanged(int lcid);

 private:
  LanguageNotifier() = default;
  friend void SetInterfaceLanguage(int lcid);
};

}  // namespace vemora
