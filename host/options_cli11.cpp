// The native build's parser: the option table read by CLI11.
#include <CLI/CLI.hpp>
#include <cstring>
#include <memory>

#include "host/option_table.h"

namespace host {

Parsed parseWithCli11(const OptionTable& table, int argc, const char* const* argv) {
  CLI::App app(table.summary, table.program);
  app.set_version_flag("--version", table.version);
  const size_t count = table.options.size();
  std::vector<std::string> values(count);
  const std::unique_ptr<bool[]> flags(new bool[count]());
  for (size_t n = 0; n < count; ++n) {
    const Option& option = table.options[n];
    CLI::Option* added = nullptr;
    if (option.flag) {
      added = app.add_flag(option.name, flags[n], option.help);
    } else {
      added = app.add_option(option.name, values[n], option.help)->type_name(option.typeName);
      if (option.check)
        added->check(
            CLI::Validator([check = option.check](std::string& text) { return check(text); }, ""));
    }
    if (!option.needs.empty()) added->needs(option.needs);
    if (option.help.empty()) added->group("");
  }
  // CLI11 would take the argument after "--dump=" as the value; split in
  // two, the empty value is the option's own and its check refuses it.
  int optionsEnd = 1;
  while (optionsEnd < argc && std::strcmp(argv[optionsEnd], "--") != 0) ++optionsEnd;
  std::vector<std::string> args;  // in reverse, as CLI11 takes them
  for (int i = argc - 1; i > 0; --i) {
    const std::string arg = argv[i];
    if (i < optionsEnd && arg.size() > 3 && arg.starts_with("--") &&
        arg.find('=') == arg.size() - 1) {
      args.emplace_back();
      args.push_back(arg.substr(0, arg.size() - 1));
    } else {
      args.push_back(arg);
    }
  }
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    return {Parsed::Ask::Help, {}};
  } catch (const CLI::CallForVersion&) {
    return {Parsed::Ask::Version, {}};
  } catch (const CLI::ParseError& e) {
    return {Parsed::Ask::Refused, e.what()};
  }
  for (size_t n = 0; n < count; ++n) {
    const Option& option = table.options[n];
    if (option.flag ? flags[n] : app.count(option.name) > 0) option.take(values[n]);
  }
  return {};
}

}  // namespace host
