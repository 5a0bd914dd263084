#include "game/save_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "console/numeric.h"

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

// Walks the file line by line. The game ends every line with CR LF; a file
// copied through a tool that turned them into LF alone reads as well, as
// long as all of its lines end the same way. A lone CR, a mixture of the two
// ends, or anything after the last expected line is a fault.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {
    const auto firstEnd = text_.find('\n');
    if (firstEnd != std::string_view::npos && (firstEnd == 0 || text_[firstEnd - 1] != '\r'))
      lineEnd_ = "\n";
  }

  bool next(std::string_view& line) {
    std::string_view::size_type end = text_.find(lineEnd_, pos_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(pos_, end - pos_);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    pos_ = end + lineEnd_.size();
    ++number_;
    return true;
  }
  bool atEnd() const { return pos_ == text_.size(); }
  int lineNumber() const { return number_; }

 private:
  std::string_view text_;
  std::string_view lineEnd_ = kLineEnd;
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

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A real as a reader of numbers takes it: an optional sign, digits with an
// optional decimal point (a digit on at least one side of it), and an
// optional exponent (E, or D as double-precision numbers are written).
// No blanks, and not more characters than any number needs.
bool parseReal(std::string_view item, double& value) {
  if (item.empty() || item.size() > 40) return false;
  std::string text(item);
  std::size_t i = 0;
  if (text[i] == '-' || text[i] == '+') ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    text[i] = 'e';
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;
  const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
  return pc::readDecimal(std::string_view(begin, text.c_str() + text.size() - begin), value);
}

// How an item of a line is read: a plain whole number, or a scrambled
// number, which is a real decoded with its multiplier and addend (an offset
// is a multiplier of 1).
struct Reading {
  bool scrambled;
  Scramble scramble;
};
constexpr Reading kPlain{false, {1, 0}};
constexpr Reading kA{true, kEncodingA};
constexpr Reading kB{true, kEncodingB};
constexpr Reading kSpellFlag{true, {1, kSpellOffset}};
constexpr Reading kKillTally{true, {1, kKillOffset}};
// Most lines hold an A-scrambled, a B-scrambled and a plain number.
constexpr std::array<Reading, 3> kABPlain = {kA, kB, kPlain};

// A decoded value beyond this is refused before it becomes a whole number;
// every field's own range is far inside it.
constexpr double kLargestDecoded = 1e15;

bool readItem(std::string_view item, Reading how, int64_t& value) {
  if (parseNumber(item, value)) {
    if (how.scrambled) value = decode(value, how.scramble);
    return true;
  }
  double real = 0;
  if (!how.scrambled || !parseReal(item, real)) return false;
  // A whole number written as a real ("477.0") decodes exactly as "477";
  // any other is divided out and rounded to the nearest, halves to even.
  if (std::fabs(real) < kLargestDecoded && real == std::trunc(real)) {
    value = decode(static_cast<int64_t>(real), how.scramble);
    return true;
  }
  const double m = static_cast<double>(how.scramble.multiplier);
  const double decoded = std::nearbyint(real / m - static_cast<double>(how.scramble.addend) / m);
  if (!(std::fabs(decoded) < kLargestDecoded)) return false;
  value = static_cast<int64_t>(decoded);
  return true;
}

template <std::size_t N>
bool parseItems(std::string_view line, const std::array<Reading, N>& how,
                std::array<int64_t, N>& values) {
  for (std::size_t i = 0; i < N; ++i) {
    std::string_view::size_type comma = line.find(',');
    bool last = i + 1 == N;
    if (last != (comma == std::string_view::npos)) return false;
    if (!readItem(line.substr(0, comma), how[i], values[i])) return false;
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

  // The next line's items, decoded: scrambled ones as their `how` says.
  template <std::size_t N>
  bool numbers(std::array<int64_t, N>& values, const std::array<Reading, N>& how) {
    std::string_view line;
    if (!lines_.next(line)) return bad("missing or not ended by a line end");
    if (!parseItems(line, how, values)) return badAt("expected " + std::to_string(N) + " numbers");
    return true;
  }
  template <std::size_t N>
  bool numbers(std::array<int64_t, N>& values) {
    std::array<Reading, N> plain;
    plain.fill(kPlain);
    return numbers(values, plain);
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
    if (!lines_.next(line)) return bad("missing or not ended by a line end");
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
    if (!numbers(v, kABPlain) || !store(s_.heroX, v[0], 1, kColumns, "heroX") ||
        !store(s_.heroY, v[1], 1, kRows, "heroY") || !store(s_.move, v[2], -1, 19, "move"))
      return false;
    if (!numbers(v, kABPlain) || !store(s_.health, v[0], 1, kMax16, "health") ||
        !store(s_.level, v[1], 1, kMaxSaveLevel, "level") ||
        !store(s_.spellTaughtThisLevel, v[2], 0, 1, "spellTaughtThisLevel"))
      return false;
    if (!numbers(v, kABPlain) || !store(s_.gold, v[0], kMin16, kMax16, "gold") ||
        !store(s_.magic, v[1], 0, kMax16, "magic") ||
        !store(s_.potions, v[2], 0, kMax16, "potions"))
      return false;
    // Training never takes a skill past level + 1, and the fights' blow caps
    // are only sound for skills of that size.
    std::array<int64_t, 2> skills{};
    return numbers(skills, {kA, kB}) && store(s_.attack, skills[0], 1, s_.level + 1, "attack") &&
           store(s_.defense, skills[1], 1, s_.level + 1, "defense");
  }

  bool spells() {
    for (int i = 1; i <= 9; ++i) {
      std::array<int64_t, 1> v{};
      if (!numbers(v, {kSpellFlag}) || !store(s_.spellLearned[i], v[0], 0, 1, "spell flag"))
        return false;
    }
    return true;
  }

  bool kills() {
    for (int i = 1; i <= 22; ++i) {
      std::array<int64_t, 1> v{};
      if (!numbers(v, {kKillTally}) || !store(s_.kills[i], v[0], kMin16, kMax16, "kill tally"))
        return false;
    }
    return true;
  }

  bool tallies() {
    std::array<int64_t, 3> v{};
    return numbers(v, kABPlain) && store(s_.bladeKills, v[0], kMin16, kMax16, "bladeKills") &&
           store(s_.magicKills, v[1], kMin16, kMax16, "magicKills") &&
           store(s_.damageDealt, v[2], "damageDealt") && numbers(v, kABPlain) &&
           store(s_.damageTaken, v[0], "damageTaken") && store(s_.goldFound, v[1], "goldFound") &&
           store(s_.potionsDrunk, v[2], kMin16, kMax16, "potionsDrunk") && numbers(v, kABPlain) &&
           store(s_.monsterDodges, v[0], kMin16, kMax16, "monsterDodges") &&
           store(s_.monsterAbsorbs, v[1], kMin16, kMax16, "monsterAbsorbs") &&
           store(s_.heroDodges, v[2], kMin16, kMax16, "heroDodges") && numbers(v, kABPlain) &&
           store(s_.heroAbsorbs, v[0], kMin16, kMax16, "heroAbsorbs") &&
           store(s_.lairsDestroyed, v[1], kMin16, kMax16, "lairsDestroyed") &&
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
