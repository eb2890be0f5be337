/*
 * Limits each client with a token bucket that starts full at m_burst, refills at m_perSecond per
 * second up to m_burst, and costs one token per Take. When kMaxClients buckets exist and a new
 * client arrives, buckets that would already be full again are dropped.
 */
#include "remote/rate_limit.h"

#include <algorithm>

namespace vemora {

bool RateLimit::Take(const QString& client, int64_t nowMs) {
  if (m_buckets.size() >= kMaxClients && !m_buckets.contains(client)) {
    m_buckets.removeIf([&](const QHash<QString, Bucket>::iterator& it) {
      return it->tokens + static_cast<double>(nowMs - it->lastMs) * m_perSecond / 1000.0 >= m_burst;
    });
  }
  const bool fresh = !m_buckets.contains(client);
  if (fresh) m_buckets.insert(client, Bucket{m_burst, nowMs});
  Bucket& b = m_buckets[client];
  // Time that has not moved forward adds nothing; a fresh bucket starts full.
  if (!fresh && nowMs > b.lastMs) {
    b.tokens =
        std::min(m_burst, b.tokens + static_cast<double>(nowMs - b.lastMs) * m_perSecond / 1000.0);
    b.lastMs = nowMs;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace vemora
