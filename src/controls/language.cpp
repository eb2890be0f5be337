#include "controls/language.h"

#include <atomic>

namespace vemora {

namespace {
// The main frame starts out Chinese; start-up replaces it before any page exists.
std::atomic<int> g_language{kLcidChinese};
}  // namespace

LanguageNotifier& LanguageNotifier::Instance() {
  static LanguageNotifier notifier;
  return notifier;
}

void SetInterfaceLanguage(int lcid) {
  if (g_language.exchange(lcid) == lcid) return;
  emit LanguageNotifier::Instance().LanguageChanged(lcid);
}

int InterfaceLanguage() {
  return g_language.load();
}

}  // namespace vemora
