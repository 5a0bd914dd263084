#include "console/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstdint>

namespace pc {

namespace {

std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1: not a string capability; null: absent.
  if (!value || reinterpret_cast<std::intptr_t>(value) == -1) return {};
  return value;
}

}  // namespace

std::optional<TerminfoEntry> readTerminfo(const char* term) {
  if (!term || !*term) return std::nullopt;
  int status = 0;
  TERMINAL* const before = cur_term;
  // No descriptor: only the entry is wanted, not the terminal's size.
  if (setupterm(term, -1, &status) != OK || status != 1) {
    set_curterm(before);
    return std::nullopt;
  }
  TerminfoEntry entry;
  const int colours = tigetnum("colors");  // -1: none given, -2: no such number
  entry.colours = colours < 0 ? 0 : colours;
  entry.titleStart = stringCapability("tsl");
  entry.titleEnd = stringCapability("fsl");
  if (entry.titleEnd.empty()) entry.titleStart.clear();
  del_curterm(set_curterm(before));
  return entry;
}

TitleCodes titleCodesFor(const char* term, const std::optional<TerminfoEntry>& entry) {
  if (entry && !entry->titleStart.empty()) return {entry->titleStart, entry->titleEnd};
  if (term && std::string(term).rfind("xterm", 0) == 0) return {"\x1b]2;", "\x07"};
  return {};
}

}  // namespace pc
