#pragma once
// Prepares AIA files on worker threads, a bounded number ahead of the one thread that takes them
// in argument order and writes them. Only this object's queue is shared, under its mutex. The
// destructor stops the workers and joins them, whichever way the caller leaves.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "host/import/PreparedImport.h"

class ImportPipeline {
 public:
  // `prepare(i, worker)` makes file i ready on worker number `worker` (0 … threads − 1; 0 when
  // Take prepares it); a failure belongs in its outcome. `threads` workers (fewer when the
  // system refuses more; none = Take prepares the file itself); at most `ahead` files are being
  // prepared or wait to be taken.
  using Prepare = std::function<PreparedImport(std::size_t index, std::size_t worker)>;
  ImportPipeline(std::size_t count, Prepare prepare, std::size_t threads, std::size_t ahead);
  ImportPipeline(const ImportPipeline&) = delete;
  ImportPipeline& operator=(const ImportPipeline&) = delete;
  // Files prepared ahead and not taken are dropped.
  ~ImportPipeline();

  // File `index`'s preparation, once a worker has it; indices are taken 0, 1, 2, … in turn.
  // Rethrows what escaped a worker (only a failure outside any file's outcome, such as memory).
  PreparedImport Take(std::size_t index);

 private:
  void Work(std::size_t worker);
  void Stop();

  const std::size_t m_count;
  const std::size_t m_ahead;
  const Prepare m_prepare;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::size_t, PreparedImport> m_ready;
  std::size_t m_next = 0;   // the next file a worker takes up
  std::size_t m_taken = 0;  // files handed to the caller
  bool m_stop = false;
  std::exception_ptr m_failure;
  std::vector<std::thread> m_threads;
};
