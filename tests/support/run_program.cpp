/*
 * Runs a program in a forked child whose output goes to files, waits for it to end and reads the
 * files back into a RunResult. RunKora() puts the path of kora in front of the arguments and
 * passes them to Run(), whose child continues in Exec() and never returns from it. Because files
 * take the output and not pipes, the parent can wait first and read afterwards without the child
 * blocking on a full pipe.
 */
#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kora::test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// In the child: the streams, the directory and the limit, then the program;
// a distinct exit status for each step that fails.
[[noreturn]] void Exec(const std::vector<std::string>& command, const RunOptions& options,
                       const std::string& outPath, const std::string& errPath) {
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(97);
  if (!options.inPath.empty()) {
    const int in = ::open(options.inPath.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) ::_exit(97);
  }
  // Comes after the streams are opened, so relative outPath and inPath count from the test's own
  // directory, while a relative command[0] is looked up from workingDir.
  if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) ::_exit(97);
  if (options.fileLimit != 0) {
    // An ignored signal stays ignored across execv, so in the program a write beyond the limit
    // returns an error instead of killing it. The limit covers the files behind stdout and stderr
    // too.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{options.fileLimit, options.fileLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(98);
  }
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

std::string BinDir() {
  const char* dir = std::getenv("KORA_BIN_DIR");
  return dir ? dir : "build/bin";
}

std::string TempDir() {
  // A writable array, because mkdtemp puts the chosen name in place of the X's.
  char pattern[] = "/tmp/kora-test-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

RunResult Run(const std::vector<std::string>& command, const RunOptions& options) {
  const std::string streams = TempDir();
  const std::string outPath = options.outPath.empty() ? streams + "/out" : options.outPath;
  const std::string errPath = streams + "/err";
  const pid_t child = ::fork();
  if (child == 0) Exec(command, options, outPath, errPath);
  int status = 0;
  ::waitpid(child, &status, 0);
  RunResult result;
  // A program ended by a signal has no exit status and gives -1; one that could not be executed
  // gives 127.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (options.outPath.empty()) result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  // An outPath given by the caller is left in place for the test to read.
  if (options.outPath.empty()) ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  ::rmdir(streams.c_str());
  return result;
}

RunResult RunKora(const std::vector<std::string>& arguments, const RunOptions& options) {
  std::vector<std::string> command{BinDir() + "/kora"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Run(command, options);
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry in PATH stands for the current directory.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace kora::test
