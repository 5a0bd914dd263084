#include "game/save.h"

#include <utility>

#include "console/numeric.h"
#include "game/save_file.h"
#include "game/save_format.h"
#include "game/screen.h"
#include "game/stats.h"

namespace game {

namespace {

constexpr int kNameColumn = 12;
constexpr std::size_t kMaxNameLength = 8;
const std::string kCursor = pc::chr(kCursorGlyph);

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A failure on the message row in red, held until the space bar.
void reportFailure(Game& g, std::string_view text) {
  clearMessageRow(g);
  g.con.setColor(kLightRed);
  g.con.printText(text);
  waitForSpace(g);
}

}  // namespace

std::optional<std::string> askFileName(Game& g) {
  pc::Console& con = g.con;
  con.setColor(kWhite);
  clearMessageRow(g);
  con.printText("File name:");
  con.setColor(kCyan);
  con.locate(kMessageRow, kNameColumn);
  con.printText(kCursor);

  std::string name;
  for (;;) {
    std::string key = readKey(g);
    if (key == kKeyEsc) return std::nullopt;
    // Extended keys are two characters long and never part of a name.
    if (key.size() != 1) continue;
    if (name.empty()) key = pc::upper(key);
    char c = key[0];
    if (isNameCharacter(c)) {
      if (name.size() < kMaxNameLength) name += c;
      con.locate(kMessageRow, kNameColumn);
      con.printText(name + kCursor);
    } else if (key == kKeyBackspace && !name.empty()) {
      name.pop_back();
      con.locate(kMessageRow, kNameColumn);
      con.printText(name + kCursor + " ");
    } else if (key == kKeyEnter && !name.empty()) {
      return name;
    }
  }
}

void saveGame(Game& g) {
  std::optional<std::string> name = askFileName(g);
  if (!name) return;
  // The prompt lets through only names that make a plain file here; the
  // check is repeated where the name becomes a path.
  std::optional<std::string> file = saveFileName(*name);
  if (!file || !replaceFile(*file, formatSave(g.state))) {
    reportFailure(g, "Save failed. Try another name.");
    return;
  }
  showFinalStats(g);
}

void loadGame(Game& g) {
  std::optional<std::string> name = askFileName(g);
  if (!name) return;
  std::optional<std::string> file = saveFileName(*name);
  FileRead read = file ? readFileBounded(*file, kMaxSaveBytes) : FileRead{};
  if (read.status == ReadStatus::Missing) {
    reportFailure(g, "No such save.");
    return;
  }
  // The whole file is read and checked before anything of the running game
  // changes; a damaged file stays where it is.
  std::optional<GameState> loaded;
  if (read.status == ReadStatus::Ok) loaded = parseSave(read.bytes);
  if (!loaded) {
    reportFailure(g, "Bad save file.");
    return;
  }
  // A game is resumed once. Should the file refuse to go, the game is loaded
  // all the same: losing it would be worse than resuming it twice.
  removeFile(*file);
  g.state = std::move(*loaded);
  drawMap(g);
  drawHero(g);
  drawStatusLine(g);
}

}  // namespace game
