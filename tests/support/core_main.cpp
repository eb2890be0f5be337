#include <gtest/gtest.h>
#include <QCoreApplication>

// Link objects post to the event loop, so tests run inside a QCoreApplication.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
