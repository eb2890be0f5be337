#pragma once
// A named pipe (FIFO) in a file's place. Opening it to read blocks until a writer comes, so
// while it lives a helper thread plays that writer: code that wrongly opens the pipe gets
// four bytes and returns, and the test sees it in Opened() instead of hanging.
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace vemora::test {

class NamedPipe {
 public:
  explicit NamedPipe(std::string path) : m_path(std::move(path)) {
    m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
    if (m_made) m_writer = std::thread([this] { PlayWriter(); });
  }
  ~NamedPipe() {
    m_stop = true;
    if (m_writer.joinable()) m_writer.join();
    if (m_made) ::unlink(m_path.c_str());
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool Made() const { return m_made; }
  // How often someone held the pipe open for reading.
  int Opened() const { return m_opened; }
  // Whether the path still names a pipe (it was not replaced by a file).
  bool StillAPipe() const {
    struct stat st {};
    return ::lstat(m_path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }

 private:
  void PlayWriter() {
    while (!m_stop) {
      // Succeeds only while a reader has the pipe open.
      const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++m_opened;
        const char bytes[4] = {0x04, 0x08, 0x00, 0x00};
        [[maybe_unused]] const ssize_t n = ::write(fd, bytes, sizeof bytes);
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string m_path;
  bool m_made = false;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_opened{0};
  std::thread m_writer;
};

}  // namespace vemora::test
#endif
