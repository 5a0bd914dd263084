#include "game/save_format.h"

#include <array>
#include <cstdint>
#include <set>
#include <utility>

namespace game {

namespace {

// Most numbers in a save are lightly scrambled so that the file is not
// plainly editable. The constants were chosen once and must never change, or
// older saves would no longer load:
//
//   encoding A:   v * 3 + 27
//   encoding B:   v * 7 + 42
//   spell flags:  v + 5
//   kill tallies: v + 13
//
// Each addend is a multiple of its multiplier, so decoding is exact. The
// 16-bit fields are encoded in wider arithmetic, where no value of theirs can
// overflow; the two scrambled 32-bit tallies (damage taken, gold found) in
// 32-bit arithmetic, which would wrap only beyond 700 million, far past
// anything a game reaches.
struct Scramble {
  int64_t multiplier;
  int64_t addend;
};
constexpr Scramble kEncodingA{3, 27};
constexpr Scramble kEncodingB{7, 42};
constexpr int64_t kSpellOffset = 5;
constexpr int64_t kKillOffset = 13;

constexpr int kColumns = kMapWidth;
constexpr int kRows = kMapHeight;
constexpr int kNameLength = kHeroNameLength;
constexpr std::string_view kLineEnd = "\r\n";

int64_t encode(int64_t v, Scramble s) {
  return v * s.multiplier + s.addend;
}

int64_t encode32(int32_t v, Scramble s) {
  uint32_t wrapped = static_cast<uint32_t>(v) * static_cast<uint32_t>(s.multiplier) +
                     static_cast<uint32_t>(s.addend);
  return static_cast<int32_t>(wrapped);
}

// The number divided by the multiplier, less the addend divided by it,
// rounded to the nearest whole number. The multipliers are odd, so the exact
// quotient never lies half-way and integer arithmetic gives the same result
// as the real division.
int64_t decode(int64_t n, Scramble s) {
  int64_t m = s.multiplier;
  int64_t q = n / m;
  int64_t r = n % m;
  if (r < 0) {
    r += m;
    q -= 1;
  }
  if (2 * r > m) q += 1;
  return q - s.addend / m;
}

void appendLine(std::string& out, std::initializer_list<int64_t> items) {
  bool first = true;
  for (int64_t v : items) {
    if (!first) out += ',';
    first = false;
    out += std::to_string(v);
  }
  out += kLineEnd;
}

// The file holds exactly `count` entries, as the level says; an entry the
// list lacks is written as (0, 0) rather than read past the list's end.
void appendPositions(std::string& out, const std::vector<GridPos>& list, int count) {
  for (int i = 1; i <= count; ++i) {
    std::size_t at = static_cast<std::size_t>(i);
    GridPos p = at < list.size() ? list[at] : GridPos{};
    appendLine(out, {p.x, p.y});
  }
}

// Walks the file line by line. Every line must end in CR LF; a lone CR or LF
// anywhere is a fault, and so is anything after the last expected line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool next(std::string_view& line) {
    std::string_view::size_type end = text_.find(kLineEnd, pos_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(pos_, end - pos_);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    pos_ = end + kLineEnd.size();
    ++number_;
    return true;
  }
  bool atEnd() const { return pos_ == text_.size(); }
  int lineNumber() const { return number_; }

 private:
  std::string_view text_;
  std::string_view::size_type pos_ = 0;
  int number_ = 0;
};

// One decimal number: an optional minus sign and 1 to 10 digits, nothing
// else. Ten digits hold every 32-bit value and cannot overflow 64 bits.
bool parseNumber(std::string_view item, int64_t& value) {
  bool negative = !item.empty() && item.front() == '-';
  if (negative) item.remove_prefix(1);
  if (item.empty() || item.size() > 10) return false;
  int64_t v = 0;
  for (char c : item) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return true;
}

template <std::size_t N>
bool parseItems(std::string_view line, std::array<int64_t, N>& values) {
  for (std::size_t i = 0; i < N; ++i) {
    std::string_view::size_type comma = line.find(',');
    bool last = i + 1 == N;
    if (last != (comma == std::string_view::npos)) return false;
    if (!parseNumber(line.substr(0, comma), values[i])) return false;
    if (!last) line.remove_prefix(comma + 1);
  }
  return true;
}

bool inRange(int64_t v, int64_t lo, int64_t hi) {
  return v >= lo && v <= hi;
}

constexpr int64_t kMax16 = INT16_MAX;
// Gold and the 16-bit tallies are summed in 16 bits, and such sums wrap: a
// hoard past 32767 gold turns negative in play, and that game must load as
// it was saved. So any 16-bit value is one of theirs.
constexpr int64_t kMin16 = INT16_MIN;
constexpr int64_t kMax32 = INT32_MAX;

// Fills a fresh state from the file; the caller sees it only if every line
// and every value passed.
class SaveParser {
 public:
  SaveParser(std::string_view text, std::string* problem) : lines_(text), problem_(problem) {}

  std::optional<GameState> run() {
    if (!name() || !hero() || !spells() || !kills() || !tallies() || !world() || !lists())
      return std::nullopt;
    if (!lines_.atEnd()) return fail("text after the last line");
    return std::move(s_);
  }

 private:
  std::nullopt_t fail(const std::string& why) {
    if (problem_) *problem_ = "line " + std::to_string(lines_.lineNumber() + 1) + ": " + why;
    return std::nullopt;
  }
  bool bad(const std::string& why) {
    fail(why);
    return false;
  }

  template <std::size_t N>
  bool numbers(std::array<int64_t, N>& values) {
    std::string_view line;
    if (!lines_.next(line)) return bad("missing or not ended by CR LF");
    if (!parseItems(line, values)) return badAt("expected " + std::to_string(N) + " whole numbers");
    return true;
  }

  // Stores v into a 16-bit field after checking it against lo..hi.
  bool store(int16_t& field, int64_t v, int64_t lo, int64_t hi, const char* what) {
    if (!inRange(v, lo, hi)) return badAt(std::string(what) + " out of range");
    field = static_cast<int16_t>(v);
    return true;
  }
  bool store(int32_t& field, int64_t v, const char* what) {
    if (!inRange(v, 0, kMax32)) return badAt(std::string(what) + " out of range");
    field = static_cast<int32_t>(v);
    return true;
  }
  // A fault in the line just read (the reader has moved past it).
  bool badAt(const std::string& why) {
    if (problem_) *problem_ = "line " + std::to_string(lines_.lineNumber()) + ": " + why;
    return false;
  }

  bool name() {
    std::string_view line;
    if (!lines_.next(line)) return bad("missing or not ended by CR LF");
    if (line.size() != kNameLength + 2 || line.front() != '"' || line.back() != '"')
      return badAt("the name is not 20 characters in quotes");
    std::string_view inside = line.substr(1, kNameLength);
    for (char c : inside) {
      // Printable characters only: a control code in the name would move the
      // cursor or clear the screen each time the name is shown.
      if (c < ' ' || c > '~' || c == '"') return badAt("the name holds a character it cannot");
    }
    s_.heroName = std::string(inside);
    return true;
  }

  bool hero() {
    std::array<int64_t, 3> v{};
    if (!numbers(v) || !store(s_.heroX, decode(v[0], kEncodingA), 1, kColumns, "heroX") ||
        !store(s_.heroY, decode(v[1], kEncodingB), 1, kRows, "heroY") ||
        !store(s_.move, v[2], -1, 19, "move"))
      return false;
    if (!numbers(v) || !store(s_.health, decode(v[0], kEncodingA), 1, kMax16, "health") ||
        !store(s_.level, decode(v[1], kEncodingB), 1, kMaxSaveLevel, "level") ||
        !store(s_.spellTaughtThisLevel, v[2], 0, 1, "spellTaughtThisLevel"))
      return false;
    if (!numbers(v) || !store(s_.gold, decode(v[0], kEncodingA), kMin16, kMax16, "gold") ||
        !store(s_.magic, decode(v[1], kEncodingB), 0, kMax16, "magic") ||
        !store(s_.potions, v[2], 0, kMax16, "potions"))
      return false;
    // Training never takes a skill past level + 1, and the fights' blow caps
    // are only sound for skills of that size.
    std::array<int64_t, 2> skills{};
    return numbers(skills) &&
           store(s_.attack, decode(skills[0], kEncodingA), 1, s_.level + 1, "attack") &&
           store(s_.defense, decode(skills[1], kEncodingB), 1, s_.level + 1, "defense");
  }

  bool spells() {
    for (int i = 1; i <= 9; ++i) {
      std::array<int64_t, 1> v{};
      if (!numbers(v) || !store(s_.spellLearned[i], v[0] - kSpellOffset, 0, 1, "spell flag"))
        return false;
    }
    return true;
  }

  bool kills() {
    for (int i = 1; i <= 22; ++i) {
      std::array<int64_t, 1> v{};
      if (!numbers(v) || !store(s_.kills[i], v[0] - kKillOffset, kMin16, kMax16, "kill tally"))
        return false;
    }
    return true;
  }

  bool tallies() {
    std::array<int64_t, 3> v{};
    return numbers(v) &&
           store(s_.bladeKills, decode(v[0], kEncodingA), kMin16, kMax16, "bladeKills") &&
           store(s_.magicKills, decode(v[1], kEncodingB), kMin16, kMax16, "magicKills") &&
           store(s_.damageDealt, v[2], "damageDealt") && numbers(v) &&
           store(s_.damageTaken, decode(v[0], kEncodingA), "damageTaken") &&
           store(s_.goldFound, decode(v[1], kEncodingB), "goldFound") &&
           store(s_.potionsDrunk, v[2], kMin16, kMax16, "potionsDrunk") && numbers(v) &&
           store(s_.monsterDodges, decode(v[0], kEncodingA), kMin16, kMax16, "monsterDodges") &&
           store(s_.monsterAbsorbs, decode(v[1], kEncodingB), kMin16, kMax16, "monsterAbsorbs") &&
           store(s_.heroDodges, v[2], kMin16, kMax16, "heroDodges") && numbers(v) &&
           store(s_.heroAbsorbs, decode(v[0], kEncodingA), kMin16, kMax16, "heroAbsorbs") &&
           store(s_.lairsDestroyed, decode(v[1], kEncodingB), kMin16, kMax16, "lairsDestroyed") &&
           store(s_.timesFled, v[2], kMin16, kMax16, "timesFled");
  }

  bool world() {
    int standingLairs = 0;
    int openCells = 0;
    int townCells = 0;
    for (int x = 1; x <= kColumns; ++x) {
      for (int y = 1; y <= kRows; ++y) {
        std::array<int64_t, 1> v{};
        if (!numbers(v)) return false;
        if (!inRange(v[0], -1, 19)) return badAt("tile code out of range");
        s_.tile(x, y) = static_cast<int16_t>(v[0]);
        if (v[0] == TILE_LAIR) ++standingLairs;
        if (v[0] <= 9) ++openCells;
        if (v[0] >= TILE_TOWN) ++townCells;
      }
    }
    int code = s_.heroTile();
    if (code > 10 && code < 15) return badAt("the hero stands on water or scenery");
    // The game searches the map for such cells until it finds one: for a town
    // cell when the Town Gate is cast, for a free open cell whenever a monster
    // is placed anew. A world laid out for this level always has both, and
    // open cells only grow afterwards.
    if (townCells == 0) return badAt("no town on the map");
    if (openCells < monsterCount(s_.level)) return badAt("too few open cells for the monsters");

    // Torching a lair moves cache number lairsLeft onto it, so the count must
    // match the standing lairs exactly, and it can never exceed what world
    // generation lays out for this level.
    std::array<int64_t, 1> v{};
    if (!numbers(v)) return false;
    if (!store(s_.lairsLeft, v[0], 0, s_.level / 2 + 1, "lairsLeft")) return false;
    if (s_.lairsLeft != standingLairs)
      return badAt("lairsLeft does not match the lairs on the map");
    return true;
  }

  // A found cache is (0, 0); a monster is always somewhere on the map, and
  // one off it would wander out of the grid.
  bool position(GridPos& pos, bool mayBeNone) {
    std::array<int64_t, 2> v{};
    if (!numbers(v)) return false;
    bool none = mayBeNone && v[0] == 0 && v[1] == 0;
    if (!none && (!inRange(v[0], 1, kColumns) || !inRange(v[1], 1, kRows)))
      return badAt("a position outside the map");
    pos.x = static_cast<int16_t>(v[0]);
    pos.y = static_cast<int16_t>(v[1]);
    return true;
  }

  bool lists() {
    const int monsters = monsterCount(s_.level);
    const int caches = cacheCount(s_.level);
    s_.monsters.assign(static_cast<std::size_t>(monsters) + 1, GridPos{});
    s_.caches.assign(static_cast<std::size_t>(caches) + 1, GridPos{});
    // Every way a monster is placed keeps one monster per cell, save the
    // last-resort drop on (1, 1); the encounter relies on that.
    std::set<std::pair<int, int>> taken;
    for (int i = 1; i <= monsters; ++i) {
      GridPos& pos = s_.monsters[static_cast<std::size_t>(i)];
      if (!position(pos, false)) return false;
      bool shareable = pos.x == 1 && pos.y == 1;
      if (!taken.insert({pos.x, pos.y}).second && !shareable)
        return badAt("two monsters on one cell");
    }
    for (int i = 1; i <= caches; ++i) {
      if (!position(s_.caches[static_cast<std::size_t>(i)], true)) return false;
    }
    return true;
  }

  LineReader lines_;
  std::string* problem_;
  GameState s_{};
};

}  // namespace

std::string formatSave(const GameState& s) {
  std::string out;
  out.reserve(16 * 1024);
  std::string name = s.heroName.substr(0, kNameLength);
  name.resize(kNameLength, ' ');
  out += '"' + name + '"';
  out += kLineEnd;
  appendLine(out, {encode(s.heroX, kEncodingA), encode(s.heroY, kEncodingB), s.move});
  appendLine(out,
             {encode(s.health, kEncodingA), encode(s.level, kEncodingB), s.spellTaughtThisLevel});
  appendLine(out, {encode(s.gold, kEncodingA), encode(s.magic, kEncodingB), s.potions});
  appendLine(out, {encode(s.attack, kEncodingA), encode(s.defense, kEncodingB)});
  for (int i = 1; i <= 9; ++i) appendLine(out, {s.spellLearned[i] + kSpellOffset});
  for (int i = 1; i <= 22; ++i) appendLine(out, {s.kills[i] + kKillOffset});
  appendLine(out,
             {encode(s.bladeKills, kEncodingA), encode(s.magicKills, kEncodingB), s.damageDealt});
  appendLine(out, {encode32(s.damageTaken, kEncodingA), encode32(s.goldFound, kEncodingB),
                   s.potionsDrunk});
  appendLine(out, {encode(s.monsterDodges, kEncodingA), encode(s.monsterAbsorbs, kEncodingB),
                   s.heroDodges});
  appendLine(
      out, {encode(s.heroAbsorbs, kEncodingA), encode(s.lairsDestroyed, kEncodingB), s.timesFled});
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) appendLine(out, {s.tile(x, y)});
  }
  appendLine(out, {s.lairsLeft});
  appendPositions(out, s.monsters, monsterCount(s.level));
  appendPositions(out, s.caches, cacheCount(s.level));
  return out;
}

std::optional<GameState> parseSave(std::string_view text, std::string* problem) {
  if (text.size() > kMaxSaveBytes) {
    if (problem) *problem = "larger than any save";
    return std::nullopt;
  }
  return SaveParser(text, problem).run();
}

std::optional<std::string> saveFileName(std::string_view typedName) {
  if (typedName.empty() || typedName.size() > 8) return std::nullopt;
  std::string file;
  for (char c : typedName) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return std::nullopt;
    file += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return file + ".sav";
}

}  // namespace game
