#pragma once
// Fixture for the SQLite store tests: a fresh folder per test, spdlog captured into a string,
// and helpers to damage files and to write from a child process that then dies.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace bg::test {

enum class ChildEnd { Exit, Kill };

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bg-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    previousLogger_ = spdlog::default_logger();
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  }
  void TearDown() override {
    spdlog::set_default_logger(previousLogger_);
    std::filesystem::remove_all(dir_);
  }

  std::string log() const { return log_.str(); }
  void clearLog() { log_.str(""); }

  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string randomBytes(std::size_t n) {
    std::mt19937 gen(1234);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
  }

  // Runs `write` in a forked child that then exits at once or is killed right after the write
  // returned: no destructor, no close, only what the store committed survives.
  static void inChild(ChildEnd end, const std::function<void()>& write) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      write();
      if (end == ChildEnd::Kill) raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (end == ChildEnd::Kill) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  std::filesystem::path dir_;

 private:
  std::ostringstream log_;
  std::shared_ptr<spdlog::logger> previousLogger_;
};

}  // namespace bg::test
