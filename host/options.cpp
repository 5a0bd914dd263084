#include "host/options.h"

#include <iostream>

namespace host {

namespace {
constexpr const char* kVersion = "1.0.0";
}

CommandLine::CommandLine(const ProgramInfo& info) : app_(info.summary, info.name) {
  app_.set_version_flag("--version", std::string(info.name) + " " + kVersion);
  app_.add_option_function<std::string>(
          "--display",
          [this](const std::string& name) {
            const std::string lowered = CLI::detail::to_lower(name);
            if (lowered == "window") options_.display = DisplayKind::Window;
            if (lowered == "terminal") options_.display = DisplayKind::Terminal;
            if (lowered == "headless") options_.display = DisplayKind::Headless;
            if (lowered == "auto") options_.display = DisplayKind::Auto;
          },
          "where to show the screen (default auto)")
      ->check(CLI::IsMember({"auto", "window", "terminal", "headless"}, CLI::ignore_case)
                  .description(""))
      ->type_name("auto|window|terminal|headless");
  app_.add_option("--keys", options_.keysFile,
                  "read keys from a key script instead of the keyboard")
      ->check(CLI::ExistingFile)
      ->type_name("FILE");
  app_.add_option("--dump", options_.dumpFile,
                  "write the screen dump to FILE at the end (- = stdout)")
      ->type_name("FILE");
  app_.add_option("--screenshot", options_.screenshotFile, "write the screen as PNG at the end")
      ->type_name("FILE");
  if (info.usesPasses)
    app_.add_option("--passes", options_.passes, "stop after N passes of the main loop")
        ->check(CLI::PositiveNumber);
  if (info.usesFrames)
    app_.add_option("--frames", options_.frames, "stop after N frames")->check(CLI::PositiveNumber);
  if (info.usesSeed)
    app_.add_option("--seed", options_.seed,
                    "seed the random generator with N instead of the clock");
  if (info.usesTime)
    app_.add_option("--time", options_.time, "the clock reads T seconds since midnight, always")
        ->check(CLI::Range(0.0, 86400.0));
  app_.add_option("--scale", options_.scale, "window size as a multiple of the PC's picture")
      ->check(CLI::Range(1, 16));
  app_.add_flag("--fullscreen", options_.fullscreen, "start in full screen");
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app_.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app_.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << app_.get_name() << ": " << e.what() << "\n"
              << "Run with --help for the options.\n";
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace host
