// Running a program of the build (or any command) through the shell, for the tests that
// drive the real executable: exit code, standard output and standard error apart.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zen::testing {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `command` with /bin/sh; stderr is collected through a scratch file.
inline ProgramRun RunShell(const std::string& command) {
  static int counter = 0;
  std::filesystem::path errFile = std::filesystem::temp_directory_path() /
                                  ("zenthos-test-err-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  ProgramRun run;
  FILE* p = popen((command + " 2>" + errFile.string()).c_str(), "r");
  if (!p) return run;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) run.out.append(buf, n);
  int status = pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadText(errFile);
  std::filesystem::remove(errFile);
  return run;
}

// The game's executable of this build with `args` (already shell words).
inline ProgramRun RunZenthos(const std::string& args) { return RunShell(std::string(ZENTHOS_BINARY) + " " + args); }

// A shell word for `text`.
inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace zen::testing
