#include "engine/market/markets.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/number_text.h"

namespace {

// What one visit of the grid gathers: the masses the markets settle on, by
// goal difference, total and each team's goals, and both teams scoring or
// not. Each adds its cells in the grid's visiting order (row by row for the
// last two) in plain double arithmetic, as the market model's masses are
// formed; the other one-way markets are sums of these masses.
struct GridSums {
  MeasureMasses masses;                // by goal difference and by total
  MeasureMasses homeGoals, awayGoals;  // a team's goals, kept where a total is
  double bothScore = 0, notBothScore = 0;
};

// Each cell updates a different entry of the difference, total and home
// goal masses, so no addition waits on the one before; a row's away goals
// and both-score sums stay in registers.
GridSums SumsOf(const ScoreGrid& grid) {
  GridSums sums;
  for (int a = 0; a < GoalCount; ++a) {
    double row = 0, both = 0;
    for (int h = 0; h < GoalCount; ++h) {
      const double q = grid.at(h, a);
      row += q;
      both += h > 0 ? q : 0;
      sums.masses.difference[h - a + GoalLimit] += q;
      sums.masses.total[h + a] += q;
      sums.homeGoals.total[h] += q;
    }
    sums.awayGoals.total[a] = row;
    // Without an away goal every score of the row is one where not both
    // teams scored; with one, only the score without a home goal is.
    sums.bothScore += a > 0 ? both : 0;
    sums.notBothScore += a > 0 ? grid.at(0, a) : row;
  }
  return sums;
}

// The sum of masses[from..to], in index order.
double MassOver(const std::array<double, 2 * GoalLimit + 1>& masses, int from, int to) {
  double sum = 0;
  for (int i = from; i <= to; ++i) sum += masses[i];
  return sum;
}

std::optional<double> PriceOfShare(double share) {
  if (!(share > 0)) return std::nullopt;
  return 1 / share;
}

// SideOf, inlined where hundreds of sides are priced per grid.
SidePrice SideAt(double probability) { return {probability, PriceOfShare(probability)}; }

// floor(x), here without a call into the maths library, which x86-64's
// baseline instructions leave it to: the whole part toward zero, one less
// below a negative fraction, and x itself when whole (so −0 stays −0).
double FloorOf(double x) {
  if (!(std::fabs(x) < 0x1p52)) return std::floor(x);
  const double t = static_cast<double>(static_cast<long long>(x));
  return t > x ? t - 1 : t == x ? x : t;
}

// One measure's masses (goal difference, total, or a team's goals) summed
// from each end, so that the mass on either side of any point is one look-up
// rather than a sum over the measure for every half of every line. Each tail
// is summed from its own end outwards, so a small tail keeps its digits
// instead of being what is left of the whole.
class MeasureTails {
 public:
  using Masses = std::array<double, 2 * GoalLimit + 1>;

  // `offset` is the index of a measure of 0: GoalLimit for the difference.
  MeasureTails(const Masses& masses, int offset) : m_masses(masses), m_offset(offset) {
    m_below[0] = 0;
    for (int i = 0; i < Size; ++i) m_below[i + 1] = m_below[i] + masses[i];
    m_above[Size] = 0;
    for (int i = Size - 1; i >= 0; --i) m_above[i] = m_above[i + 1] + masses[i];
  }

  // The masses above x, at x (0 unless x is whole) and below x, as SplitOf
  // (model_grid.h) finds them.
  MeasureSplit split(double x) const {
    const double at = x + m_offset;
    const double whole = FloorOf(at);
    const int above = static_cast<int>(std::clamp(whole + 1, 0.0, static_cast<double>(Size)));
    const bool onPoint = at == whole && at >= 0 && at < Size;
    const int below = onPoint ? above - 1 : above;
    return {m_above[above], onPoint ? m_masses[below] : 0, m_below[below]};
  }

 private:
  static constexpr int Size = 2 * GoalLimit + 1;
  const Masses& m_masses;
  int m_offset;
  std::array<double, Size + 1> m_below, m_above;  // [i]: the mass under index i, and from i up
};

// One line, settled as every two-way price of rara is (line_shares.h): a
// quarter line is two half stakes on the lines a quarter either side, a
// whole or half line the same line twice; a push returns its stake. The
// side that wins W of the stakes that settle, S, has the fair price S / W.
// `sign` turns a home handicap H into the point −H of the goal difference
// that the home side must beat. A line no score settles either way (every
// score a push) leaves both sides without a price.
LinePrice LineOf(const MeasureTails& tails, double sign, double line) {
  // Quarter lines are the odd multiples of a quarter.
  const double quarters = std::abs(line) * 4;
  const bool quarter = quarters < 1e15 && static_cast<double>(static_cast<long long>(quarters)) == quarters &&
                       static_cast<long long>(quarters) % 2 == 1;
  const MeasureSplit first = tails.split(sign * (quarter ? line - 0.25 : line));
  const MeasureSplit second = quarter ? tails.split(sign * (line + 0.25)) : first;
  const double win = first.above + second.above;
  const double lose = first.below + second.below;
  const double settled = win + lose;
  const auto price = [settled](double side) { return side > 0 ? std::optional<double>(settled / side) : std::nullopt; };
  return {line, price(win), price(lose)};
}

std::vector<LinePrice> LinesOf(const MeasureTails& tails, double sign, const std::vector<double>& lines) {
  std::vector<LinePrice> rows;
  rows.reserve(lines.size());
  for (double line : lines) rows.push_back(LineOf(tails, sign, line));
  return rows;
}

// The order of the correct scores: the likelier first, and of two equally
// likely the one the grid visits first. NaN, which no comparison orders,
// ranks below everything.
double RankKey(double q) { return std::isnan(q) ? -std::numeric_limits<double>::infinity() : q; }

struct ScoreOrder {
  const ScoreGrid& grid;
  bool operator()(int x, int y) const {
    const double p = RankKey(grid.cells[x]), q = RankKey(grid.cells[y]);
    return p > q || (p == q && x < y);
  }
};

// The bits of a double; a positive finite double (0x1 up to
// 0x7fefffffffffffff) has the larger bits the larger it is.
uint64_t BitsOf(double q) { return std::bit_cast<uint64_t>(q); }
bool PositiveFinite(uint64_t bits) { return bits - 1 < 0x7fefffffffffffffULL; }
bool IsZero(uint64_t bits) { return (bits << 1) == 0; }  // +0 or −0

// The binary exponent field of a positive double: one step per halving.
int ExponentField(uint64_t bits) { return static_cast<int>(bits >> 52); }

// Bins by binary exponent below the grid's largest cell; anything further
// down than FarBin binades shares the last of them, then zeros, then the
// cells that are negative or not a number.
constexpr int FarBin = 125, ZeroBin = 126, OtherBin = 127, BinCount = 128;

// Sorts a bin of positive cells, dealt in visiting order, by their bits:
// larger bits first, and equal bits, equal cells, kept in visiting order.
// Bins hold a few cells each, where inserting one at a time does best.
void SortPositiveBin(int* first, int* last, const std::array<uint64_t, GoalCount * GoalCount>& bits) {
  if (last - first > 16) {
    std::sort(first, last, [&](int x, int y) { return bits[x] > bits[y] || (bits[x] == bits[y] && x < y); });
    return;
  }
  for (int* i = first + 1; i < last; ++i) {
    const int cell = *i;
    const uint64_t key = bits[cell];
    int* j = i;
    for (; j > first && bits[*(j - 1)] < key; --j) *j = *(j - 1);
    *j = cell;
  }
}

// Sorting 256 cells by comparison costs more than every other market put
// together, so the cells are first dealt into bins one binade wide, in
// visiting order, which puts the bins in order and leaves each holding a
// few cells, sorted in place. The result is that of one sort by ScoreOrder.
std::array<int, GoalCount * GoalCount> RankedCells(const ScoreGrid& grid) {
  constexpr int Cells = GoalCount * GoalCount;
  std::array<uint64_t, Cells> bits;
  int top = 0;
  for (int i = 0; i < Cells; ++i) {
    bits[i] = BitsOf(grid.cells[i]);
    if (PositiveFinite(bits[i])) top = std::max(top, ExponentField(bits[i]));
  }
  std::array<uint8_t, Cells> bins;
  std::array<int, BinCount + 1> start{};
  for (int i = 0; i < Cells; ++i) {
    const uint64_t b = bits[i];
    bins[i] = PositiveFinite(b) ? std::min(top - ExponentField(b), FarBin) : IsZero(b) ? ZeroBin : OtherBin;
    ++start[bins[i] + 1];
  }
  for (int b = 0; b < BinCount; ++b) start[b + 1] += start[b];
  std::array<int, Cells> order;
  std::array<int, BinCount> next;
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (int i = 0; i < Cells; ++i) order[next[bins[i]]++] = i;
  // Zeros are all equal and already in visiting order.
  for (int b = 0; b <= FarBin; ++b) {
    if (start[b + 1] - start[b] > 1) SortPositiveBin(&order[start[b]], &order[start[b + 1]], bits);
  }
  std::sort(order.begin() + start[OtherBin], order.end(), ScoreOrder{grid});
  return order;
}

std::vector<ScorePrice> CorrectScores(const ScoreGrid& grid) {
  std::vector<ScorePrice> scores(grid.cells.size());
  auto score = scores.begin();
  for (int i : RankedCells(grid)) *score++ = {i % GoalCount, i / GoalCount, SideAt(grid.cells[i])};
  return scores;
}

std::vector<MarginPrice> Margins(const MeasureMasses& masses) {
  std::vector<MarginPrice> margins;
  margins.reserve(masses.difference.size());
  for (int d = -GoalLimit; d <= GoalLimit; ++d) margins.push_back({d, SideAt(masses.difference[d + GoalLimit])});
  return margins;
}

std::vector<double> EveryQuarter(double from, double to) {
  std::vector<double> lines;
  for (double line = from; line <= to; line += 0.25) lines.push_back(line);
  return lines;
}

}  // namespace

SidePrice SideOf(double probability) { return SideAt(probability); }

MarketLines DefaultMarketLines() {
  MarketLines lines;
  // Quarters are exact in binary, so the steps land on the lines themselves.
  lines.totals = EveryQuarter(0.5, 5.5);
  lines.handicaps = EveryQuarter(-3, 3);
  lines.teamTotals = {0.5, 1.5, 2.5, 3.5};
  return lines;
}

MarketPrices PriceMarkets(const ScoreGrid& grid, const MarketLines& lines) {
  const GridSums sums = SumsOf(grid);
  const auto& difference = sums.masses.difference;
  const double home = MassOver(difference, GoalLimit + 1, 2 * GoalLimit);
  const double draw = difference[GoalLimit];
  const double away = MassOver(difference, 0, GoalLimit - 1);
  MarketPrices prices;
  prices.home = SideOf(home);
  prices.draw = SideOf(draw);
  prices.away = SideOf(away);
  prices.homeDraw = SideOf(home + draw);
  prices.homeAway = SideOf(home + away);
  prices.drawAway = SideOf(draw + away);
  // Draw no bet is the level handicap: a draw returns the stake, so each
  // side's share is of the mass that is not a draw.
  const double decided = home + away;
  prices.drawNoBetHome = SideOf(decided > 0 ? home / decided : 0);
  prices.drawNoBetAway = SideOf(decided > 0 ? away / decided : 0);
  prices.bothScoreYes = SideOf(sums.bothScore);
  prices.bothScoreNo = SideOf(sums.notBothScore);
  double odd = 0, even = 0;
  for (int t = 0; t <= 2 * GoalLimit; ++t) (t % 2 == 1 ? odd : even) += sums.masses.total[t];
  prices.oddGoals = SideOf(odd);
  prices.evenGoals = SideOf(even);
  prices.correctScores = CorrectScores(grid);
  prices.margins = Margins(sums.masses);
  prices.totals = LinesOf(MeasureTails(sums.masses.total, 0), 1, lines.totals);
  prices.handicaps = LinesOf(MeasureTails(difference, GoalLimit), -1, lines.handicaps);
  prices.homeTotals = LinesOf(MeasureTails(sums.homeGoals.total, 0), 1, lines.teamTotals);
  prices.awayTotals = LinesOf(MeasureTails(sums.awayGoals.total, 0), 1, lines.teamTotals);
  return prices;
}

ScoreGrid PoissonScoreGrid(double homeExpectation, double awayExpectation) {
  const PoissonColumn home = PoissonColumnOf(homeExpectation);
  const PoissonColumn away = PoissonColumnOf(awayExpectation);
  ScoreGrid grid;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = ScoreCell(home[h], away[a]);
  }
  return grid;
}

std::optional<ScoreGrid> ScoreGridOfRun(const ConversionReport& report) {
  if (!report.completed() || !report.expectations) return std::nullopt;
  if (report.model) return report.model->grid;
  return PoissonScoreGrid(report.expectations->home, report.expectations->away);
}

namespace {

// FloatText of a whole or half number of goals, written from its count of
// halves at `out`: the labels are made for every line of every match, and
// FloatText finds the shortest digits of any number, which these need no
// search for. Returns the end of what it wrote.
char* WriteHalves(char* out, long long halves) {
  if (halves < 0) *out++ = '-';
  const long long size = halves < 0 ? -halves : halves;
  out = std::to_chars(out, out + 20, size / 2).ptr;
  if (size % 2 == 1) {
    *out++ = '.';
    *out++ = '5';
  }
  return out;
}

}  // namespace

std::string LineLabel(double line) {
  const double quarters = std::fabs(line) * 4;
  // Beyond a whole or quarter line of sensible size, the general rule.
  if (quarters != std::floor(quarters) || quarters > 1e15) return FloatText(line);
  const auto count = static_cast<long long>(quarters);
  char text[2 * 24];
  char* end = text;
  if (count % 2 == 0) {
    end = WriteHalves(text, line < 0 ? -count / 2 : count / 2);
  } else {
    // A quarter line: its two halves, the nearer to zero first, one sign for both.
    if (line < 0) *end++ = '-';
    end = WriteHalves(end, (count - 1) / 2);
    *end++ = '/';
    end = WriteHalves(end, (count + 1) / 2);
  }
  return std::string(text, end);
}

namespace {

constexpr std::array<std::string_view, MarketKindCount> KindNames = {
    "match",         "double_chance",  "draw_no_bet", "both_score", "odd_even",
    "correct_score", "winning_margin", "totals",      "handicaps",  "team_totals"};

}  // namespace

std::string_view MarketKindName(MarketKind kind) { return KindNames[static_cast<int>(kind)]; }

std::optional<MarketKind> MarketKindNamed(std::string_view name) {
  for (MarketKind kind : MarketKinds) {
    if (MarketKindName(kind) == name) return kind;
  }
  return std::nullopt;
}
