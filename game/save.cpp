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

// The file for a typed name, in the game's save folder.
std::optional<std::string> savePath(const Game& g, std::string_view typedName) {
  std::optional<std::string> file = saveFileName(typedName);
  if (!file || g.saveDir.empty()) return file;
  return g.saveDir + "/" + *file;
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
  std::optional<std::string> file = savePath(g, *name);
  if (!file || !replaceFile(*file, formatSave(g.state))) {
    reportFailure(g, "Save failed. Try another name.");
    return;
  }
  showFinalStats(g);
}

void loadGame(Game& g) {
  std::optional<std::string> name = askFileName(g);
  if (!name) return;
  std::optional<std::string> file = savePath(g, *name);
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
  // A game is resumed once, so the file goes before the game comes in. One
  // that cannot be removed (a read-only folder) is kept and not loaded, or it
  // could be loaded again and again; one that is gone already was taken by
  // another game at the same moment.
  switch (removeFile(*file)) {
    case RemoveStatus::Removed:
      break;
    case RemoveStatus::Missing:
      reportFailure(g, "No such save.");
      return;
    case RemoveStatus::Refused:
      reportFailure(g, "Save not loaded: it cannot be removed.");
      return;
  }
  g.state = std::move(*loaded);
  drawMap(g);
  drawHero(g);
  drawStatusLine(g);
}

}  // namespace game
