#include "engine/market/margin_methods.h"

#include <algorithm>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/conversion_error.h"
#include "engine/number_text.h"

namespace {

constexpr std::string_view Names[] = {"proportional", "additive", "power", "odds-ratio", "shin"};

// Names the method and the odds, so a batch row's error says what to look at.
ConversionError NoAnswer(MarginMethod method, const std::vector<double>& odds, const char* why) {
  std::string text;
  for (double o : odds) text += (text.empty() ? "" : ", ") + FloatText(o);
  return ConversionError(ConversionErrorKind::InvalidOperation,
                         std::string(MarginMethodName(method)) + " margin removal of the odds " + text +
                             ": " + why);
}

std::vector<double> Reciprocals(MarginMethod method, const std::vector<double>& odds) {
  if (odds.size() < 2) throw NoAnswer(method, odds, "needs two odds or more");
  std::vector<double> q;
  q.reserve(odds.size());
  for (double o : odds) {
    if (!(o > 1) || !std::isfinite(o)) throw NoAnswer(method, odds, "every odds must be a number above 1");
    q.push_back(1 / o);
  }
  return q;
}

// How far below 1 the reciprocals of a fair book may add up by rounding.
constexpr double FairBook = 1e-12;

double Sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// The root of a falling function of one parameter, to the last bit of a
// double, between bounds where it changes sign. Boost's TOMS 748 needs no
// derivative and takes about ten evaluations for these smooth sums. Each
// method picks bounds that hold its own root, so a bound is only ever the
// answer when the function is exactly 0 there; bounds that do not change
// sign, or a solver that gives up, end the removal naming the method rather
// than passing an edge off as a root.
template <class F>
double FallingRoot(MarginMethod method, const std::vector<double>& odds, F f, double low, double high) {
  const double fLow = f(low), fHigh = f(high);
  if (fLow == 0) return low;
  if (fHigh == 0) return high;
  if (!(fLow > 0 && fHigh < 0)) throw NoAnswer(method, odds, "the method found no root");
  std::uintmax_t iterations = 200;
  try {
    const auto [a, b] = boost::math::tools::toms748_solve(
        f, low, high, fLow, fHigh, boost::math::tools::eps_tolerance<double>(52), iterations);
    return std::abs(f(a)) <= std::abs(f(b)) ? a : b;
  } catch (const std::exception&) {
    throw NoAnswer(method, odds, "the method found no root");
  }
}

// Sum of q_i^k minus 1 falls from n − 1 at k = 0 to below 0 once the largest
// q_i^k is below 1/n.
std::vector<double> Power(const std::vector<double>& odds, const std::vector<double>& q) {
  const auto excess = [&](double k) {
    double s = 0;
    for (double x : q) s += std::pow(x, k);
    return s - 1;
  };
  const double largest = *std::max_element(q.begin(), q.end());
  const double high = std::log(1.0 / q.size()) / std::log(largest) + 1;
  const double k = FallingRoot(MarginMethod::Power, odds, excess, 0, high);
  std::vector<double> p;
  for (double x : q) p.push_back(std::pow(x, k));
  return p;
}

// p_i = q_i / (c + q_i − c·q_i) = 1 / (1 + c·(o_i − 1)), which falls with c.
// Worked in t = log c + log(max o − 1), with c·(o_i − 1) formed as
// e^(t + ℓ_i), ℓ_i = log of r_i = (o_i − 1) / (max o − 1) ≤ 0: odds near 1 or
// near the top of the double range then neither underflow q_i nor bury the
// root under a logarithm of several hundred, whose rounding alone would move
// the shares in the 14th digit. Every share is above ½ where e^(t + ℓ_i) < 1
// and below 1/n where it is above n − 1, so the root lies between
// −max ℓ = 0 and log(n − 1) − min ℓ; one more either side keeps rounding in
// those logs from moving a bound onto the wrong side.
std::vector<double> OddsRatio(const std::vector<double>& odds) {
  const double widest = *std::max_element(odds.begin(), odds.end()) - 1;
  std::vector<double> logLeads;
  for (double o : odds) {
    const double ratio = (o - 1) / widest;
    // A ratio too small for a normal double keeps its digits as a difference.
    logLeads.push_back(ratio >= std::numeric_limits<double>::min() ? std::log(ratio)
                                                                   : std::log(o - 1) - std::log(widest));
  }
  const auto share = [](double logLead, double t) { return 1 / (1 + std::exp(t + logLead)); };
  const auto excess = [&](double t) {
    double s = 0;
    for (double x : logLeads) s += share(x, t);
    return s - 1;
  };
  const auto [least, most] = std::minmax_element(logLeads.begin(), logLeads.end());
  const double low = -*most - 1, high = std::log(odds.size() - 1.0) - *least + 1;
  const double root = FallingRoot(MarginMethod::OddsRatio, odds, excess, low, high);
  std::vector<double> p;
  for (double x : logLeads) p.push_back(share(x, root));
  return p;
}

// z is the share of insider money, and the model has it in [0, 1): an
// under-round book (S < 1) would need insiders betting against themselves,
// so it is refused. A fair book can add up a few units in the last place
// either side of 1 (2 / 3 / 6 gives 0.9999999999999999); within FairBook of
// 1 it is taken as it is, z = 0. The share is written as
//   p_i = 2q_i²/S / (√(z² + 4(1 − z)q_i²/S) + z),
// the same value as (√(…) − z) / (2(1 − z)) without the difference of two
// near-equal numbers, which near z = 1 cancelled to nothing and made the sum
// hit 1 at the bound. In this form each share falls with z (its denominator
// grows while q_i²/S ≤ 1), the sum is √S ≥ 1 at z = 0 and Σq_i²/S < 1 at
// z = 1, so [0, 1] holds exactly one root: the first from z = 0.
std::vector<double> Shin(const std::vector<double>& odds, const std::vector<double>& q) {
  const double total = Sum(q);
  if (!(total >= 1 - FairBook)) {
    throw NoAnswer(MarginMethod::Shin, odds,
                   "the book is under-round (the reciprocals add up to less than 1), which Shin's model cannot "
                   "take");
  }
  const auto share = [&](double x, double z) {
    const double weight = x * x / total;
    return 2 * weight / (std::sqrt(z * z + 4 * (1 - z) * weight) + z);
  };
  const auto excess = [&](double z) {
    double s = 0;
    for (double x : q) s += share(x, z);
    return s - 1;
  };
  const double z = excess(0) > 0 ? FallingRoot(MarginMethod::Shin, odds, excess, 0, 1) : 0;
  std::vector<double> p;
  for (double x : q) p.push_back(share(x, z));
  return p;
}

std::vector<double> Shares(MarginMethod method, const std::vector<double>& odds, const std::vector<double>& q) {
  const double total = Sum(q);
  std::vector<double> p;
  switch (method) {
    case MarginMethod::Proportional:
      for (double x : q) p.push_back(x / total);
      return p;
    case MarginMethod::Additive:
      for (double x : q) p.push_back(x - (total - 1) / q.size());
      return p;
    case MarginMethod::Power: return Power(odds, q);
    case MarginMethod::OddsRatio: return OddsRatio(odds);
    default: return Shin(odds, q);
  }
}

}  // namespace

std::string_view MarginMethodName(MarginMethod method) { return Names[static_cast<int>(method)]; }

std::optional<MarginMethod> MarginMethodNamed(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(Names)); ++i) {
    if (Names[i] == name) return static_cast<MarginMethod>(i);
  }
  return std::nullopt;
}

std::vector<double> RemoveMargin(MarginMethod method, const std::vector<double>& odds) {
  const std::vector<double> p = Shares(method, odds, Reciprocals(method, odds));
  for (double x : p) {
    if (!(x >= 0 && x <= 1)) throw NoAnswer(method, odds, "a probability would fall outside 0 to 1");
  }
  if (!(std::abs(Sum(p) - 1) < 1e-9)) throw NoAnswer(method, odds, "the method found no root");
  return p;
}
