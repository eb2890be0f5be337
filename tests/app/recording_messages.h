#pragma once
// A message service for widget tests: records every box and returns at once, as the user's
// OK would.
#include <QString>
#include <functional>
#include <vector>

#include "app/message_service.h"

namespace vemora::test {

class RecordingMessages : public MessageService {
 public:
  void ShowMessage(const QString& text) override {
    shown.push_back(text);
    if (onShow) onShow();
  }
  std::vector<QString> shown;
  std::function<void()> onShow;  // runs while the box would show
};

}  // namespace vemora::test
