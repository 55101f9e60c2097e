// Prepares AIA files on worker threads ahead of the one thread that writes them in argument order.
#include "host/import/ImportPipeline.h"

#include <system_error>
#include <utility>

ImportPipeline::ImportPipeline(std::size_t count, Prepare prepare, std::size_t threads, std::size_t ahead)
    : m_count(count), m_ahead(ahead > 0 ? ahead : 1), m_prepare(std::move(prepare)) {
  try {
    for (std::size_t t = 0; t < threads; ++t) m_threads.emplace_back([this, t] { Work(t); });
  } catch (const std::system_error&) {
    // The system gives no more threads: those that started do the work, or, with none, Take.
  }
}

ImportPipeline::~ImportPipeline() { Stop(); }

void ImportPipeline::Stop() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  for (std::thread& thread : m_threads)
    if (thread.joinable()) thread.join();
}

PreparedImport ImportPipeline::Take(std::size_t index) {
  if (m_threads.empty()) return m_prepare(index, 0);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] { return m_ready.count(index) != 0 || m_failure; });
  if (m_ready.count(index) == 0) std::rethrow_exception(m_failure);
  PreparedImport prepared = std::move(m_ready.extract(index).mapped());
  ++m_taken;
  lock.unlock();
  m_changed.notify_all();  // room for one more ahead
  return prepared;
}

void ImportPipeline::Work(std::size_t worker) {
  try {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stop || m_next >= m_count || m_next < m_taken + m_ahead; });
        if (m_stop || m_next >= m_count) return;
        index = m_next++;
      }
      PreparedImport prepared = m_prepare(index, worker);
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.emplace(index, std::move(prepared));
      }
      m_changed.notify_all();
    }
  } catch (...) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_failure) m_failure = std::current_exception();
      m_stop = true;
    }
    m_changed.notify_all();
  }
}
