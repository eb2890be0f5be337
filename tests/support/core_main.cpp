#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

// Link objects post to the event loop, so tests run inside a QCoreApplication.
int main(int argc, char** argv) {
  // Nothing a test does may reach the user's real configuration folder.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
