#pragma once
// A request budget per client address: a bucket of kRateBurst requests, refilled at kRatePerSecond.
// A request beyond it is answered 429 and does nothing.
#include <QHash>
#include <QString>
#include <cstdint>

namespace vemora {

constexpr double kRateBurst = 100.0;
constexpr double kRatePerSecond = 50.0;

class RateLimit {
 public:
  explicit RateLimit(double burst = kRateBurst, double perSecond = kRatePerSecond)
      : m_burst(burst), m_perSecond(perSecond) {}

  // Takes one request from the client's budget at `nowMs` (a monotonic clock); false when
  // the budget is spent.
  bool Take(const QString& client, int64_t nowMs);
  qsizetype Clients() const { return m_buckets.size(); }

 private:
  struct Bucket {
    double tokens = 0;
    int64_t lastMs = 0;
  };
  // Clients whose budget is whole again are forgotten once this many are kept.
  static constexpr qsizetype kMaxClients = 1024;

  double m_burst;
  double m_perSecond;
  QHash<QString, Bucket> m_buckets;
};

}  // namespace vemora
