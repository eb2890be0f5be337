#pragma once
// The editor's plain message boxes with fixed texts. One service for the process, like the
// interface language; tests put a recording one in its place.
#include <QString>

class QWidget;

namespace vemora {

class CEntryEdit;

// Shown when a page or the view acts while the document window is missing.
inline constexpr const char* kNoFrameText = "pFrame == NULL";

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual void ShowMessage(const QString& text) = 0;
};

// Modal boxes in the editor's look, over the active window. A message given while no window
// shows yet (start-up) waits for the event loop.
class BoxMessageService : public MessageService {
 public:
  void ShowMessage(const QString& text) override;
};

// The current service (a BoxMessageService unless replaced).
MessageService& Messages();
// Replaces the service for the life of the object, then puts the previous one back.
class ScopedMessageService {
 public:
  explicit ScopedMessageService(MessageService& service);
  ~ScopedMessageService();
  ScopedMessageService(const ScopedMessageService&) = delete;
  ScopedMessageService& operator=(const ScopedMessageService&) = delete;

 private:
  MessageService* m_previous;
};

// An invalid text in the entry raises its box through the editor's message service.
void RouteEntryErrors(CEntryEdit* entry);

}  // namespace vemora
