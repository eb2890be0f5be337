/*
 * Simulates the processor behind HidTransport. WriteReport checks and decodes each command frame,
 * Handle acts on it against the ProcessorStore and builds replies, and Emit packs the replies into
 * input reports held in a queue. Each queued item gets an id and, unless it is held for
 * PumpPending, a delivery job posted through m_context or handed to the scheduler. DeliverOne
 * hands over the front item only when its id matches, so jobs for dropped items do nothing.
 * Counters record received, rejected, ignored and out-of-range commands.
 */
#include "simulator/virtual_processor.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <utility>

namespace vemora {

namespace {

// A report carries at most this many bytes after the report ID.
constexpr std::size_t kMaxFrameReport = kOutputReportSize - 1;

// Reads a big-endian 16-bit word, the inverse of PutWord in the reply builders.
int Word(const uint8_t* at) {
  return (at[0] << 8) | at[1];
}

}  // namespace

// Starts from the demo store; the device is present but stays closed until Open.
VirtualProcessor::VirtualProcessor() : VirtualProcessor(DemoProcessorStore()) {}

// m_alive exists only to hand weak copies to queued jobs. When the processor is destroyed those
// copies expire, and the jobs skip DeliverOne.
VirtualProcessor::VirtualProcessor(ProcessorStore store)
    : m_store(std::move(store)),
      m_context(std::make_unique<QObject>()),
      m_alive(std::make_shared<bool>(true)) {}

VirtualProcessor::~VirtualProcessor() = default;

// Fails only while unplugged; calling it again on an open device succeeds.
int VirtualProcessor::Open() {
  if (!m_present) return kOpenNoDevice;
  m_open = true;
  // A gone notice of an earlier connection must not close this one.
  m_pending.clear();
  return kOpenOk;
}

void VirtualProcessor::Close() {
  m_open = false;
  DropPendingReports();
}

std::string VirtualProcessor::DevicePath() const {
  return "virtual:vemora-0405-a0c0-0300";
}

// Returns kWriteOk even for rejected or ignored frames. It fails only when the device is closed or
// the buffer is null, empty or longer than a report can carry.
int VirtualProcessor::WriteReport(const uint8_t* frame, std::size_t size) {
  if (!m_open) return kWriteNotOpen;
  if (frame == nullptr || size == 0 || size > kMaxFrameReport) return kWriteFailed;

  // The processor's own checks: marks, a length it knows, the editor's frame type.
  const std::size_t length = size >= 3 ? frame[2] : 0;
  // length is checked against size before frame[length - 1] is read. So a frame that declares 18
  // but sends only 10 bytes fails instead of reading past the buffer.
  const bool wellFormed = size >= 10 && frame[0] == 0xFC && frame[1] == 0xFD &&
                          (length == 10 || length == 18) && length <= size && frame[3] == 0x01 &&
                          frame[length - 2] == 0xFE && frame[length - 1] == 0xFF;
  if (!wellFormed) {
    ++m_rejectedFrames;
    return kWriteOk;
  }

  ProcessorCommand command;
  LongCommand& f = command.frame;
  f.code = Word(&frame[4]);
  // A 10-byte frame carries only word1 at bytes 6 and 7; the other fields keep LongCommand's
  // initial values.
  command.isLong = length == 18;
  if (command.isLong) {
    f.flag = frame[6];
    f.extra = frame[7];
    f.word1 = Word(&frame[8]);
    f.word2 = Word(&frame[10]);
    f.word3 = Word(&frame[12]);
    f.word4 = Word(&frame[14]);
  } else {
    f.word1 = Word(&frame[6]);
  }
  // Counted before handling, so CommandCount includes frames that Handle later ignores.
  ++m_commandCount;
  ++m_commandsByCode[f.code];
  // Runs on every well-formed frame, before Handle's lock check.
  NoteRange(command);
  Handle(command);
  return kWriteOk;
}

int VirtualProcessor::CommandCount(int code) const {
  const auto it = m_commandsByCode.find(code);
  return it == m_commandsByCode.end() ? 0 : it->second;
}

void VirtualProcessor::NoteRange(const ProcessorCommand& command) {
  const std::optional<ParameterCommand> read = ReadParameterCommand(command);
  if (!read || InRange(read->ref, read->value)) return;
  ++m_outOfRangeCommands;
  m_lastOutOfRange = read->ref;
}

void VirtualProcessor::Handle(const ProcessorCommand& received) {
  std::vector<ProcessorReply> replies;
  const int code = received.frame.code;
  const bool isLong = received.isLong;
  const LongCommand& command = received.frame;

  // A sync must be a short frame carrying the agreed value, and it is answered even while locked.
  if (code == kSyncRequestCode) {
    if (isLong || command.word1 != kSyncRequestValue) {
      ++m_ignoredCommands;
      return;
    }
    AppendSync(replies);
    Emit(replies);
    return;
  }

  // A login needs a long frame with four password words. A wrong password changes nothing, but the
  // lock state is still reported and the command is not counted as ignored.
  if (code == kLoginUserCode || code == kLoginSupervisorCode) {
    if (!isLong) {
      ++m_ignoredCommands;
      return;
    }
    const Password given = {command.word1, command.word2, command.word3, command.word4};
    const bool user = code == kLoginUserCode;
    if (given == (user ? m_store.userPassword : m_store.supervisorPassword)) {
      m_store.loggedIn = user ? kLoginUser : kLoginSupervisor;
    }
    replies.push_back(
        ProcessorReply::Words(kDeviceLockCode, m_store.Locked() ? 1 : 0, m_store.loggedIn, 0, 0));
    Emit(replies);
    return;
  }

  // A locked processor takes nothing but a sync and a login.
  if (m_store.Locked()) {
    ++m_ignoredCommands;
    return;
  }

  // Starts true, so cases that only store something, such as the rename halves and kGangCloseCode,
  // are acknowledged.
  bool applied = true;
  switch (code) {
    case kStoreMemoryCode:
      // Memories are 1..7 on the wire and stored at index word1 - 1. Storing replaces that memory
      // with the running setup.
      if (command.word1 >= 1 && command.word1 <= kUserMemories) {
        m_store.memories[command.word1 - 1] = m_store.current;
      } else {
        applied = false;
      }
      break;
    case kRecallMemoryCode:
      if (command.word1 >= 1 && command.word1 <= kUserMemories) {
        m_store.current = m_store.memories[command.word1 - 1];
      } else if (command.word1 == kFactoryMemory) {
        m_store.current = FactoryParameters();
      } else {
        applied = false;
        break;
      }
      // The editor learns the recalled set as after a sync and refreshes on 8435.
      AppendParameterReplies(m_store.current, replies);
      replies.push_back(ProcessorReply::Plain(kSyncFinishedCode, 0));
      break;
    case kRenameFirstHalfCode:
    case kRenameSecondHalfCode: {
      if (!isLong) {
        applied = false;
        break;
      }
      // First character of each pair in the low byte.
      const int words[4] = {command.word1, command.word2, command.word3, command.word4};
      // Word w fills bytes offset + 2w (its low byte) and offset + 2w + 1 (its high byte). For
      // example, 0x4241 in word1 of the first half gives 'A', 'B'.
      const int offset = code == kRenameFirstHalfCode ? 0 : 8;
      for (int w = 0; w < 4; ++w) {
        m_store.pendingName[offset + 2 * w] = static_cast<uint8_t>(words[w] & 0xFF);
        m_store.pendingName[offset + 2 * w + 1] = static_cast<uint8_t>((words[w] >> 8) & 0xFF);
      }
      break;
    }
    case kRenameApplyCode:
      // Only the seven user names can change. pendingName is not cleared, so a second apply writes
      // the same name again.
      if (command.word1 >= 1 && command.word1 <= kUserMemories) {
        const int entry = command.word1 - 1;
        m_store.names[entry] = m_store.pendingName;
        AppendNameReplies(m_store.names[entry], entry, replies);
      } else {
        applied = false;
      }
      break;
    case kGangCloseCode:
      break;  // the rows and the enable came before it
    default:
      // Any other code is treated as a parameter command. Unknown codes, and composite parameters
      // sent as short frames, count as ignored.
      applied = ApplyGangedCommand(m_store.current, received).has_value();
      break;
  }
  if (!applied) {
    ++m_ignoredCommands;
    return;
  }
  // The acknowledgement follows any replies the command produced, for example after a recall's
  // parameter replies.
  if (m_acknowledge) replies.push_back(ProcessorReply::Plain(kCommandCompletedCode, code));
  Emit(replies);
}

void VirtualProcessor::AppendSync(std::vector<ProcessorReply>& out) const {
  // A sync echoes the request, then sends every parameter, the lock state and the eight name
  // entries, then the finished marker.
  out.push_back(ProcessorReply::Plain(kSyncRequestCode, kSyncRequestValue));
  AppendParameterReplies(m_store.current, out);
  out.push_back(
      ProcessorReply::Words(kDeviceLockCode, m_store.Locked() ? 1 : 0, m_store.loggedIn, 0, 0));
  for (int n = 0; n < kPresetNames; ++n) AppendNameReplies(m_store.names[n], n, out);
  out.push_back(ProcessorReply::Plain(kSyncFinishedCode, 0));
}

void VirtualProcessor::Emit(const std::vector<ProcessorReply>& replies) {
  // Replies made while closed are thrown away, not held.
  if (!m_open || replies.empty()) return;
  // Cuts one assembled report into pieces of at most m_maxReportSize bytes, each queued on its
  // own; 100 bytes at size 64 become 64, then 36.
  auto push = [this](const std::vector<uint8_t>& report) {
    const std::size_t step = static_cast<std::size_t>(m_maxReportSize);
    for (std::size_t at = 0; at < report.size(); at += step) {
      Pending pending;
      pending.bytes.assign(report.begin() + at,
                           report.begin() + std::min(report.size(), at + step));
      Enqueue(std::move(pending));
    }
  };

  std::vector<uint8_t> carry;
  const std::size_t perReport = static_cast<std::size_t>(m_framesPerReport);
  // Groups m_framesPerReport replies per report. With split on, each group's last frame is cut at
  // half its size and the rest opens the next report, so a 10-byte reply sends 5 bytes now and 5
  // later.
  for (std::size_t first = 0; first < replies.size(); first += perReport) {
    std::vector<uint8_t> report = std::move(carry);
    carry.clear();
    const std::size_t end = std::min(replies.size(), first + perReport);
    for (std::size_t i = first; i < end; ++i) {
      // Garbage goes before each frame, after any carried half frame.
      report.insert(report.end(), m_garbage.begin(), m_garbage.end());
      const ProcessorReply& reply = replies[i];
      const std::size_t cut = (m_splitFrames && i + 1 == end) ? reply.size / 2 : reply.size;
      report.insert(report.end(), reply.bytes.begin(), reply.bytes.begin() + cut);
      carry.assign(reply.bytes.begin() + cut, reply.bytes.begin() + reply.size);
    }
    push(report);
  }
  // The last group's second half goes out as a report of its own.
  if (!carry.empty()) push(carry);
}

// Ids rise from 1 for every queued item, gone notices included. With manual delivery and no
// scheduler, no job is made and PumpPending drains the queue.
void VirtualProcessor::Enqueue(Pending pending) {
  pending.id = m_nextId++;
  const uint64_t id = pending.id;
  m_pending.push_back(std::move(pending));
  if (m_delivery == Delivery::kManual && !m_scheduler) return;

  std::weak_ptr<bool> alive = m_alive;
  // this is captured raw, so alive guards it: a job that runs after destruction finds the weak
  // pointer expired and does nothing.
  auto job = [this, alive, id] {
    if (alive.lock()) DeliverOne(id);
  };
  // A scheduler, once set, overrides both delivery modes.
  if (m_scheduler) {
    m_scheduler(job);
  } else {
    QMetaObject::invokeMethod(m_context.get(), job, Qt::QueuedConnection);
  }
}

void VirtualProcessor::DeliverOne(uint64_t id) {
  // A job whose report was dropped (close, unplug) finds another one in front.
  if (m_pending.empty() || m_pending.front().id != id) return;
  Pending pending = std::move(m_pending.front());
  m_pending.pop_front();
  // A gone notice goes only to the gone handler. A report with no bytes handler set is discarded.
  if (pending.gone) {
    if (m_goneHandler) m_goneHandler();
  } else if (m_bytesHandler) {
    m_bytesHandler(pending.bytes.data(), pending.bytes.size());
  }
}

int VirtualProcessor::PumpPending() {
  // m_pumping stops a nested call made from a handler. The loop keeps going while handlers write
  // commands, so their replies arrive in this same call. Jobs already posted for these items later
  // find other ids at the front. Gone notices are handed over but not counted.
  if (m_pumping) return 0;
  m_pumping = true;
  int delivered = 0;
  while (!m_pending.empty()) {
    const bool report = !m_pending.front().gone;
    DeliverOne(m_pending.front().id);
    if (report) ++delivered;
  }
  m_pumping = false;
  return delivered;
}

std::size_t VirtualProcessor::PendingReports() const {
  // Counts reports only, not gone notices.
  return static_cast<std::size_t>(
      std::count_if(m_pending.begin(), m_pending.end(), [](const Pending& p) { return !p.gone; }));
}

void VirtualProcessor::DropPendingReports() {
  // Keeps gone notices, so an unplug that came before a close or reopen is still reported.
  m_pending.erase(
      std::remove_if(m_pending.begin(), m_pending.end(), [](const Pending& p) { return !p.gone; }),
      m_pending.end());
}

void VirtualProcessor::SetDelivery(Delivery delivery) {
  m_delivery = delivery;
}

void VirtualProcessor::SetScheduler(Scheduler scheduler) {
  m_scheduler = std::move(scheduler);
}

void VirtualProcessor::SetFramesPerReport(int frames) {
  // Clamps the value into 1..6, so 0 becomes 1 and 10 becomes 6.
  m_framesPerReport = std::clamp(frames, 1, 6);
}

void VirtualProcessor::SetMaxReportSize(int bytes) {
  // Clamps the value into 1..256, so 0 becomes 1 and 1000 becomes 256.
  m_maxReportSize = std::clamp(bytes, 1, 256);
}

void VirtualProcessor::SetPresent(bool present) {
  // A repeated call with the same state does nothing, so the arrival handler runs only when the
  // device becomes present again.
  if (present == m_present) return;
  m_present = present;
  if (!present) {
    // Power is gone with the cable: the login and a half-sent name are lost.
    m_store.loggedIn = kLoginNone;
    m_store.pendingName.fill(0);
    // While open, queued replies are replaced by a single gone notice. An unplug while closed
    // queues nothing.
    if (m_open) {
      m_open = false;
      DropPendingReports();
      Pending gone;
      gone.gone = true;
      Enqueue(std::move(gone));
    }
    return;
  }
  if (m_arrivalHandler) m_arrivalHandler();
}

void VirtualProcessor::SetLocked(bool locked) {
  m_store.lockEnabled = locked;
  // Changing the lock also logs out. With the lock on, only syncs and logins are taken until
  // someone logs in again.
  m_store.loggedIn = kLoginNone;
}

void VirtualProcessor::SetPassword(LoginRole role, const Password& password) {
  // Roles other than user and supervisor change nothing.
  if (role == kLoginUser) m_store.userPassword = password;
  if (role == kLoginSupervisor) m_store.supervisorPassword = password;
}

}  // namespace vemora
