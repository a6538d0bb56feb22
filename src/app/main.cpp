// baghche run | play SCRIPT | check-scenes [FILE...]
#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "checkScenes.hpp"
#include "gameApp.hpp"
#include "online/configRecord.hpp"
#include "playScript.hpp"
#include "windowLoop.hpp"

namespace {

// Startup figures count from here: set up with the program's statics, before main runs.
const auto processStart = std::chrono::steady_clock::now();

// Splits at the first x, so "1280x720" gives 1280 and 720. Text that is not a number or does not
// fit an int makes stoi throw, which becomes false, as do sizes below 1 or above 8192. The outputs
// may already be changed when it returns false.
bool parseScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  try {
    w = std::stoi(s.substr(0, x));
    h = std::stoi(s.substr(x + 1));
  } catch (...) {
    return false;
  }
  return w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a closed connection is an error result, never a dead game
  // Log messages go to stderr, which keeps them out of the trace that play prints on stdout.
  spdlog::set_default_logger(spdlog::stderr_color_mt("baghche"));
  spdlog::set_level(spdlog::level::warn);

  CLI::App cli{"Baghche - a children's garden of games"};
  cli.require_subcommand(1);
  bg::AppOptions opt;
  std::string screen = "1920x1080", script, shots = ".";
  bool traceOn = false, logStartup = false;
  std::vector<std::string> files;
  // Each subcommand binds its options to the same variables. That works because exactly one
  // subcommand is accepted per run, and they must outlive the parse since they are captured by
  // reference.
  auto common = [&](CLI::App* c) {
    // A vector option would otherwise take every value that follows it: in "play --set a=1 demo"
    // the script name would be read as a second setting.
    c->add_option("--set", opt.sets, "KEY=VALUE setting")->allow_extra_args(false);
    c->add_option("--data-dir", opt.dataDir, "data folder");
    c->add_option("--assets", opt.assetsDir, "assets folder");
    c->add_option("--seed", opt.seed, "random seed");
    c->add_flag("--offline", opt.offline, "every web request fails at once");
    c->add_flag("--log-startup", logStartup, "print when each scene is first in place (and on screen), in ms from start");
  };
  auto* run = cli.add_subcommand("run", "play in a window");
  common(run);
  run->add_flag("--trace", traceOn, "print the trace");
  double slowFrameMs = 0;
  run->add_option("--log-frames-over", slowFrameMs, "print each frame that takes longer than this many ms");
  auto* play = cli.add_subcommand("play", "run a play script headless");
  common(play);
  play->add_option("script", script, "play script")->required();
  play->add_option("--screen", screen, "WxH");
  play->add_option("--shots", shots, "folder for shot pictures");
  auto* check = cli.add_subcommand("check-scenes", "load every scene and template, or the files named");
  common(check);
  check->add_option("files", files, "scene or template files");
  auto* record = cli.add_subcommand("check-record", "validate a configuration record file with the game's own parser");
  std::string recordFile;
  record->add_option("file", recordFile, "record file")->required();
  // Returns from main by itself on a bad command line or a request for help.
  CLI11_PARSE(cli, argc, argv);

  // Handled before the app exists, so checking a record needs neither assets nor a data folder.
  if (*record) {
    std::string report;
    int status = bg::checkRecordFile(recordFile, report);
    (status ? std::cerr : std::cout) << report << (report.empty() || report.back() == '\n' ? "" : "\n");
    return status;
  }

  std::string error;
  bg::StartupLog startupLog(processStart);  // before the app, which outlives no watcher
  bg::StartupLog* startup = logStartup ? &startupLog : nullptr;
  bg::GameApp app;
  if (*run) {
    // Must be set before init, which picks sound, background loading and link opening by it.
    opt.window = true;
    if (!app.init(opt, error)) {
      std::cerr << error << "\n";
      return 2;
    }
    return bg::runWindow(app, traceOn, startup, slowFrameMs);
  }
  if (*check) {
    // Forced whatever the command line says, so init makes the offline web client and starts no
    // event uploader.
    opt.offline = true;
    if (!app.init(opt, error)) {
      std::cerr << error << "\n";
      return 2;
    }
    int status = bg::checkScenes(app, files, error);
    if (status) std::cerr << error << "\n";
    else std::cout << "scenes and templates load\n";
    return status;
  }
  // play
  if (!parseScreen(screen, opt.screenWidth, opt.screenHeight)) {
    std::cerr << "--screen takes WxH, such as 1920x1080\n";
    return 2;
  }
  std::ifstream in(script);
  if (!in) {
    std::cerr << script << ": cannot be read\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  bg::PlayScript parsed;
  // The script is parsed before init, so a mistake in it is reported before the data folder is
  // made or a store opened.
  if (!bg::parsePlayScript(text.str(), script, parsed, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  if (!app.init(opt, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  // Sink and startup watcher are in place before start, so the loading of the first scene is
  // covered too.
  bg::trace().sink = [](const std::string& line) { std::cout << line << "\n"; };
  if (startup) startup->watch(app.engine());
  if (!app.start(error)) {
    std::cerr << error << "\n";
    return 2;
  }
  bg::PlayOptions po;
  po.shotsDir = shots;
  int status = bg::runPlayScript(app, parsed, po, error);
  // Pushes the trace out before the error is written to stderr, so the two keep their order when
  // both go to one terminal.
  std::cout << std::flush;
  if (status) std::cerr << error << "\n";
  // 1 means an expected scene was not the current one, 2 that something could not be read, loaded
  // or drawn.
  return status;
}
