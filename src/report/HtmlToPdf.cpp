// Prints the protocol's HTML to PDF with headless Chromium in a folder of its own.
#include "report/HtmlToPdf.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Text.h"
#include "report/ReportFiles.h"

extern char** environ;

namespace {

constexpr auto kLongest = std::chrono::minutes(2);

// A folder of our own under the temporary folder, removed with everything in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern = (TemporaryFolder() / "zelvat-pdf-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_path = pattern;
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The last line the engine wrote that says it failed, for the message. It complains of a missing
// session bus on every start, which is never why a PDF was not made.
std::string LastErrorLine(const std::filesystem::path& log) {
  std::string text;
  try {
    text = platform::ReadWholeFile(log);
  } catch (const platform::FileError&) {
    return {};
  }
  std::string last;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if ((line.find("ERROR") != std::string::npos || line.find("rror:") != std::string::npos) &&
        line.find("dbus") == std::string::npos)
      last = line;
  }
  return last.size() > 300 ? last.substr(0, 300) : last;
}

// Runs the engine in a process group of its own, so that on timeout it goes with its helpers.
// The exit status; a ReportError saying why there is none.
int Run(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The host may ignore or block signals; the engine starts with the defaults.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) throw ReportError(arguments[0] + " does not start: " + std::strerror(started));

  // The engine is looked at without being reaped, so that its process group is still its own
  // when the helpers it may have left behind are stopped with it.
  const auto deadline = std::chrono::steady_clock::now() + kLongest;
  while (true) {
    siginfo_t info{};
    const int looked = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (looked == 0 && info.si_pid == pid) break;
    // A host that ignores SIGCHLD has its children reaped by the system: the engine has ended,
    // its status is gone, and whether a PDF is there tells how it went.
    if (looked < 0 && errno == ECHILD) return 0;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      throw ReportError(arguments[0] + " took longer than two minutes and was stopped");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status))
    throw ReportError(arguments[0] + " ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0));
  return WEXITSTATUS(status);
}

}  // namespace

std::optional<std::filesystem::path> FindPdfEngine() {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  for (const char* name : kPdfEngineNames) {
    std::size_t start = 0;
    while (start <= folders.size()) {
      const std::size_t colon = std::min(folders.find(':', start), folders.size());
      const std::string folder = folders.substr(start, colon - start);
      start = colon + 1;
      // An empty or relative entry would name the current folder, nobody's place for a browser.
      if (folder.empty() || folder.front() != '/') continue;
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      std::error_code ec;
      if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

std::string HtmlToPdf(const std::filesystem::path& engine, const std::string& html) {
  PrivateFolder folder;
  if (folder.Path().empty())
    throw ReportError("no private folder for the PDF can be made in " + TemporaryFolder().string() + ": " +
                      std::strerror(errno));
  const std::filesystem::path page = folder.Path() / "report.html", output = folder.Path() / "report.pdf",
                              log = folder.Path() / "engine.log", profile = folder.Path() / "profile";
  WriteFileAtomically(page, html);
  std::vector<std::string> arguments = {engine.string(),
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--disable-extensions",
                                        "--user-data-dir=" + profile.string(),
                                        "--no-pdf-header-footer",
                                        "--print-to-pdf=" + output.string()};
  // Chromium keeps its sandbox, which refuses to run as root.
  if (::geteuid() == 0) arguments.insert(arguments.begin() + 2, "--no-sandbox");
  arguments.push_back(FileUri(page));

  const int status = Run(arguments, log);
  std::string bytes;
  try {
    if (status == 0) bytes = platform::ReadWholeFile(output);
  } catch (const platform::FileError&) {
    bytes.clear();
  }
  if (status != 0 || bytes.rfind("%PDF-", 0) != 0) {
    const std::string why = LastErrorLine(log);
    throw ReportError(engine.string() + " made no PDF (exit status " + std::to_string(status) + ")" +
                      (why.empty() ? std::string() : ": " + why));
  }
  return bytes;
}

bool IsPdfPath(const std::filesystem::path& path) {
  return platform::EqualsNoCase(platform::FromUtf8(path.extension().string()), u".pdf");
}
