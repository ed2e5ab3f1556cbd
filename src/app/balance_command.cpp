// zenthos balance: the built-in pilot flies every chosen planet over many seeds, one child
// process (and so one engine and one set of process-wide singletons) per run, several at
// once, and the results are summed up per planet: win rate, time to win, what lost the
// other runs, stars. Each run keeps its save files in a scratch folder of its own.
#include <fcntl.h>
#include <fmt/format.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/identity.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace zen::app {
namespace {

namespace fs = std::filesystem;

// Plays planets many times in child processes and prints statistics about the outcomes. RunBalance
// checks the options and builds the list of runs, and PlayAll forks a child for each. RunChild
// sends its result as one text line through a pipe, which ParseResult reads back into the same
// list entry. Summarise then groups the entries by planet, and Json or Table turns the groups into
// text. The report goes to standard output and messages go to standard error, so the report can be
// piped on. A stop signal becomes a Stopped exception, which lets RunBalance clean up before it
// returns.
constexpr const char* kCauses[] = {"fuel", "crash", "enemy", "meteor", "worm", "timeout"};

struct Run {
  int level = 0;  // from 1
  uint64_t seed = 0;
  bool won = false;
  float seconds = 0;
  int stars = 0;
  std::string cause;  // one of kCauses for a run not won
};

struct LevelSummary {
  int level = 0;
  int runs = 0, wins = 0;
  std::optional<double> medianSeconds, worstSeconds, medianStars;
  std::map<std::string, int> losses;
};

// The cores this process may run on: a pinned run (taskset, a container's share) has fewer
// than the machine.
int UsableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the number is unknown, and at least one job is needed.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A stop (Ctrl+C, or a supervisor's SIGTERM) while runs are under way: the runs are ended
// and the scratch folder removed before the command exits as the signal asks.
volatile std::sig_atomic_t stopSignal = 0;
// Only stores the number: a handler may interrupt almost any code, so ending the runs is left to
// the loop in PlayAll.
void OnStop(int signal) { stopSignal = signal; }

// Carries the signal from PlayAll to RunBalance, which derives the exit code from it. It is no
// std::exception, so handlers for that type let it through.
struct Stopped {
  int signal;
};

// Installs the handlers for its lifetime and puts the former ones back on leaving the scope, also
// when an exception leaves it. Copying is ruled out because each copy would restore them again.
class StopSignals {
 public:
  StopSignals() {
    stopSignal = 0;
    Action action{};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the wait for a run returns at once
    ::sigaction(SIGINT, &action, &oldInt_);
    ::sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  using Action = struct sigaction;
  Action oldInt_{};
  Action oldTerm_{};
};

// The number of planets the registry lists, read from the content as every run checks it.
int PlanetCount(const CommonOptions& common) { return ReadContentIndex(MakeConfig(common).assetRoots).planets; }

// "A-B" or "A" (from 1) within 1..count.
std::pair<int, int> ParseLevels(const std::string& text, int count) {
  if (text.empty()) return {1, count};
  int a = 0, b = 0;
  char extra = 0;
  // Nothing may follow the numbers: "1x" is no planet.
  const bool single = text.find('-') == std::string::npos;
  // The trailing %c exposes leftovers through the conversion count: "3" gives 1 and passes, "3x"
  // gives 2 and fails; "1-10" gives 2, "1-10x" gives 3.
  const bool read = single ? std::sscanf(text.c_str(), "%d%c", &a, &extra) == 1
                           : std::sscanf(text.c_str(), "%d-%d%c", &a, &b, &extra) == 2;
  if (!read) throw std::invalid_argument("balance: --levels " + text + ": wants A-B or A, for example 1-10 or 3");
  if (single) b = a;
  if (b < a && a >= 1 && a <= count)
    throw std::invalid_argument(
        fmt::format("balance: --levels {}: the first planet comes after the last; write {}-{}", text, b, a));
  if (a < 1 || b < a || b > count)
    throw std::invalid_argument(fmt::format("balance: --levels {} is outside the planets 1-{}", text, count));
  // From here on 1 <= a <= b <= count holds, which the loops over planets rely on.
  return {a, b};
}

// Takes a copy because it sorts. The list must not be empty, which Summarise checks first. For 3,
// 1, 2 the result is 2; for 1, 2, 3, 4 it is the mean of the middle two, 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// In the child: plays one run and writes "won seconds stars cause" to `fd`.
[[noreturn]] void RunChild(const BalanceOptions& options, const Run& run, const fs::path& dataDir, int fd) {
  // The parent counts a run as failed on any code but 0: 1 stands for an exception, 3 for a result
  // line not written in full.
  int code = 0;
  try {
    // Each run logs to its own scratch folder; only errors reach the terminal.
    LogOptions log;
    log.file = dataDir / kLogFileName;
    log.terminalLevel = LogLevel::Error;
    ConfigureLog(log);
    // The parent's report uses the same standard output, so whatever the run prints there is
    // dropped and the result travels through the pipe.
    if (int null = ::open("/dev/null", O_WRONLY); null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::close(null);
    }
    SimOptions sim;
    sim.common = options.common;
    sim.common.dataDir = dataDir.string();
    sim.common.seed = run.seed;
    // Planets count from 1 in a Run but from 0 here: planet 3 is level 2.
    sim.level = run.level - 1;
    sim.seconds = options.seconds;
    SimResult r = Simulate(sim);
    // The parser wants four fields, so a win sends "-" as its cause, as in "1 42.500 3 -". A run
    // that did not finish is a timeout, and a finished loss without a cause counts as fuel.
    const std::string cause = r.won ? "-" : r.finished ? (r.cause.empty() ? "fuel" : r.cause) : "timeout";
    const std::string line =
        fmt::format("{} {:.3f} {} {}\n", r.won ? 1 : 0, r.seconds, static_cast<int>(r.stars), cause);
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) code = 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zenthos balance: planet %d seed %llu: %s\n", run.level,
                 static_cast<unsigned long long>(run.seed), e.what());
    code = 1;
  }
  ::close(fd);
  // _exit skips the flushing and the exit handlers that belong to the parent's copy of the
  // process, so stderr is flushed by hand.
  std::fflush(stderr);
  ::_exit(code);
}

bool ParseResult(const std::string& text, Run& run) {
  int won = 0, stars = 0;
  float seconds = 0;
  char cause[16] = {};
  // The width of 15 leaves room for the terminator in the 16-byte buffer. Empty or cut-off text
  // converts fewer than four fields and leaves the run unchanged.
  if (std::sscanf(text.c_str(), "%d %f %d %15s", &won, &seconds, &stars, cause) != 4) return false;
  run.won = won == 1;
  run.seconds = seconds;
  run.stars = stars;
  run.cause = run.won ? "" : cause;
  return true;
}

// Plays every run, at most `jobs` child processes at a time. Throws when a run fails.
void PlayAll(const BalanceOptions& options, std::vector<Run>& runs, int jobs, const fs::path& scratch) {
  // What the parent keeps per process: the index of its entry in `runs`, and the read end of its
  // pipe, which the parent has to close.
  struct Child {
    size_t run;
    int fd;
  };
  std::map<pid_t, Child> running;
  size_t next = 0;
  int failures = 0;
  // Text still buffered at a fork is copied into the child and could be printed a second time.
  std::fflush(stdout);
  std::fflush(stderr);
  // Each pass fills the free places, waits for one child and stores its result, until nothing is
  // left to start or to wait for.
  while (next < runs.size() || !running.empty()) {
    while (!stopSignal && next < runs.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (::pipe(fds) != 0) throw std::runtime_error("balance: cannot make a pipe for a run");
      // Planet and seed together are unique within the command, so no two runs share a folder.
      const fs::path dataDir = scratch / fmt::format("{}-{}", runs[next].level, runs[next].seed);
      const pid_t pid = ::fork();
      if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error("balance: cannot start a run process");
      }
      // The child drops the inherited handlers; otherwise the SIGTERM sent below would only set
      // its copy of the flag and the run would play on. RunChild does not return, so the child
      // stays out of this loop.
      if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::close(fds[0]);
        RunChild(options, runs[next], dataDir, fds[1]);
      }
      ::close(fds[1]);
      running.emplace(pid, Child{next, fds[0]});
      ++next;
    }
    int status = 0;
    pid_t done = 0;
    // Polled, so that a stop is seen at once even while every run is still busy.
    while (!stopSignal && (done = ::waitpid(-1, &status, WNOHANG)) == 0) ::usleep(20000);
    // `done` is still 0 when a stop ended the polling, and a process that is not in the map is
    // ignored.
    if (auto it = running.find(done); done > 0 && it != running.end()) {
      // A result line is far shorter than a pipe's buffer, so the child never waits on us.
      std::string text;
      char buf[256];
      // Reads to end of file, which comes because the child has exited and the parent closed its
      // own write end right after the fork. That close must stay ahead of the next fork, or a
      // later child would inherit the write end and hold the pipe open.
      for (ssize_t n; (n = ::read(it->second.fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
      ::close(it->second.fd);
      Run& run = runs[it->second.run];
      // A failed run is reported and counted while the others play on; the exception follows once
      // all are done.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ParseResult(text, run)) {
        std::fprintf(stderr, "zenthos balance: the run of planet %d with seed %llu failed\n", run.level,
                     static_cast<unsigned long long>(run.seed));
        ++failures;
      }
      running.erase(it);
    }
    if (stopSignal) {
      // All are signalled before the first wait, so they end side by side. The waits come before
      // the throw because RunBalance then removes the folder the runs write to.
      for (const auto& [pid, child] : running) ::kill(pid, SIGTERM);
      for (const auto& [pid, child] : running) {
        ::waitpid(pid, &status, 0);
        ::close(child.fd);
      }
      throw Stopped{stopSignal};
    }
    if (done < 0) throw std::runtime_error("balance: lost track of the run processes");
  }
  if (failures) throw std::runtime_error(fmt::format("balance: {} of {} runs failed", failures, runs.size()));
}

// Gives one entry per planet from `first` to `last`, in order. Times and stars come from won runs
// only; lost runs add to their cause.
std::vector<LevelSummary> Summarise(const std::vector<Run>& runs, int first, int last) {
  std::vector<LevelSummary> out;
  for (int level = first; level <= last; ++level) {
    LevelSummary s;
    s.level = level;
    // Each known cause starts at 0 because Json and Table look it up with at(), which throws on a
    // missing key.
    for (const char* c : kCauses) s.losses[c] = 0;
    std::vector<double> times, stars;
    for (const Run& r : runs) {
      if (r.level != level) continue;
      ++s.runs;
      if (r.won) {
        ++s.wins;
        times.push_back(r.seconds);
        stars.push_back(r.stars);
      } else {
        ++s.losses[r.cause];
      }
    }
    // Without a win the three values stay empty, which Json prints as null and Table as "-".
    if (!times.empty()) {
      s.medianSeconds = Median(times);
      s.worstSeconds = *std::max_element(times.begin(), times.end());
      s.medianStars = Median(stars);
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string Json(const std::vector<LevelSummary>& levels) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  // Rounds by scaling: 42.37 with one digit becomes 423.7, then 424, then 42.4.
  auto number = [](const std::optional<double>& v, int digits) -> nlohmann::ordered_json {
    if (!v) return nullptr;
    const double scale = std::pow(10.0, digits);
    return std::round(*v * scale) / scale;
  };
  for (const auto& s : levels) {
    nlohmann::ordered_json losses = nlohmann::ordered_json::object();
    for (const char* c : kCauses) losses[c] = s.losses.at(c);
    // The win rate keeps three decimals: 2 wins in 3 runs give 0.667. A planet without runs gets 0
    // instead of a division by zero.
    out.push_back({{"level", s.level},
                   {"runs", s.runs},
                   {"winRate", s.runs ? std::round(1000.0 * s.wins / s.runs) / 1000.0 : 0.0},
                   {"medianSeconds", number(s.medianSeconds, 1)},
                   {"worstSeconds", number(s.worstSeconds, 1)},
                   {"losses", losses},
                   {"medianStars", number(s.medianStars, 1)}});
  }
  return out.dump(1);
}

std::string Table(const std::vector<LevelSummary>& levels, bool markdown) {
  auto seconds = [](const std::optional<double>& v) { return v ? fmt::format("{:.0f} s", *v) : std::string("-"); };
  auto stars = [](const std::optional<double>& v) { return v ? fmt::format("{:g}", *v) : std::string("-"); };
  std::string out;
  // The cells of each row below must match these headings in number and order, since the widths
  // are computed by column index.
  const char* head[] = {"planet", "won",    "median win", "worst win", "fuel",        "crash",
                        "enemy",  "meteor", "worm",       "timeout",   "median stars"};
  std::vector<std::vector<std::string>> rows;
  for (const auto& s : levels) {
    rows.push_back({std::to_string(s.level),
                    fmt::format("{}/{} ({:.0f} %)", s.wins, s.runs, s.runs ? 100.0 * s.wins / s.runs : 0.0),
                    seconds(s.medianSeconds), seconds(s.worstSeconds), std::to_string(s.losses.at("fuel")),
                    std::to_string(s.losses.at("crash")), std::to_string(s.losses.at("enemy")),
                    std::to_string(s.losses.at("meteor")), std::to_string(s.losses.at("worm")),
                    std::to_string(s.losses.at("timeout")), stars(s.medianStars)});
  }
  if (markdown) {
    out += "|";
    for (const char* h : head) out += fmt::format(" {} |", h);
    out += "\n|";
    // The colon at the end of the dashes aligns a Markdown column to the right.
    for (size_t i = 0; i < std::size(head); ++i) out += " ---: |";
    out += "\n";
    for (const auto& row : rows) {
      out += "|";
      for (const auto& cell : row) out += fmt::format(" {} |", cell);
      out += "\n";
    }
    return out;
  }
  std::vector<size_t> width(std::size(head));
  for (size_t i = 0; i < width.size(); ++i) {
    // A column is as wide as its heading or its longest cell, whichever is larger.
    width[i] = std::string(head[i]).size();
    for (const auto& row : rows) width[i] = std::max(width[i], row[i].size());
  }
  // `cell` maps a column index to its text, so headings and rows share one layout: right-aligned,
  // with two spaces before each column but the first.
  auto line = [&](auto cell) {
    for (size_t i = 0; i < width.size(); ++i) out += fmt::format("{}{:>{}}", i ? "  " : "", cell(i), width[i]);
    out += "\n";
  };
  line([&](size_t i) { return std::string(head[i]); });
  for (const auto& row : rows) line([&](size_t i) { return row[i]; });
  return out;
}

}  // namespace

// Returns 0 after a full report, 2 for options out of range and 128 plus the signal after a stop;
// a failed run leaves as an exception.
int RunBalance(const BalanceOptions& options) {
  if (options.seeds < 1 || options.seeds > 10000) {
    std::fprintf(stderr, "zenthos balance: --seeds must be between 1 and 10000\n");
    return 2;
  }
  if (options.jobs < 0 || options.jobs > 256) {
    std::fprintf(stderr, "zenthos balance: --jobs must be between 0 and 256\n");
    return 2;
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(options.seconds >= 1.0 / 60.0 && options.seconds <= 86400)) {
    std::fprintf(stderr, "zenthos balance: --seconds wants a number of seconds from one frame (1/60) to 86400\n");
    return 2;
  }
  std::pair<int, int> range;
  try {
    range = ParseLevels(options.levels, PlanetCount(options.common));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zenthos %s\n", e.what());
    return 2;
  }
  std::vector<Run> runs;
  for (int level = range.first; level <= range.second; ++level)
    for (int k = 0; k < options.seeds; ++k) {
      Run run;
      run.level = level;
      // Each planet gets the same seeds, so planets are compared on equal terms: a base seed of 5
      // with three seeds gives 6, 7 and 8.
      run.seed = options.common.seed + 1 + static_cast<uint64_t>(k);
      runs.push_back(run);
    }
  const int jobs = options.jobs > 0 ? options.jobs : UsableCores();

  // The process id keeps two balance commands running at the same time out of each other's folder.
  const fs::path scratch = fs::temp_directory_path() / fmt::format("zenthos-balance-{}", ::getpid());
  fs::create_directories(scratch);
  const auto started = std::chrono::steady_clock::now();
  try {
    // Lives inside the try block, so the former handlers are back before a catch block starts to
    // clean up.
    StopSignals stops;
    PlayAll(options, runs, std::min<int>(jobs, static_cast<int>(runs.size())), scratch);
  } catch (const Stopped& stop) {
    // The error_code form does not throw for a file that cannot be removed, so the exit code still
    // tells of the stop.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::fprintf(stderr, "zenthos balance: stopped; the runs under way were ended\n");
    // The shell convention for an end by signal: Ctrl+C, signal 2, gives 130.
    return 128 + stop.signal;
  } catch (...) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
    throw;
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const auto levels = Summarise(runs, range.first, range.second);
  const std::string text = options.json ? Json(levels) : Table(levels, options.markdown);
  std::fputs(text.c_str(), stdout);
  // The JSON text has no line break at its end, while the table already closes each row with one.
  if (options.json) std::fputs("\n", stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "zenthos balance: %zu runs (%d planets x %d seeds) in %.1f s on %d processes\n", runs.size(),
               range.second - range.first + 1, options.seeds, elapsed,
               std::min<int>(jobs, static_cast<int>(runs.size())));
  return 0;
}

}  // namespace zen::app
